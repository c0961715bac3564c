#pragma once
// Whole-text number parsing for options, scripts and settings files: the text must be exactly
// one number, with nothing before or after it.
//
// Integers go through std::from_chars. Floating-point text goes through std::strtod instead,
// because the C++ library of the web build (libc++ 13) has no floating-point from_chars; the
// program never changes the C locale, so the decimal point is always '.'.

#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

template <typename T>
std::optional<T> ParseNumber(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    if constexpr (std::is_integral_v<T>) {
        T value{};
        const char* end = text.data() + text.size();
        const auto [stop, ec] = std::from_chars(text.data(), end, value);
        if (ec != std::errc() || stop != end)
            return std::nullopt;
        return value;
    } else {
        static_assert(std::is_floating_point_v<T>, "ParseNumber reads integers and floats");
        // strtod skips leading blanks and accepts what from_chars would not: refuse those.
        const char first = text.front();
        if (first == ' ' || first == '\t' || first == '\n' || first == '+')
            return std::nullopt;
        const std::string copy(text);  // strtod needs a terminated string
        char* stop = nullptr;
        const double value = std::strtod(copy.c_str(), &stop);
        if (stop != copy.c_str() + copy.size())
            return std::nullopt;
        return static_cast<T>(value);
    }
}

}  // namespace Engine
