#pragma once
// Designer, settings, stored and fetched documents are JSON. One parser for all of them, so every
// reader refuses a bad document the same way and none lets an exception escape.
//
// Depth is bounded while parsing: nlohmann-json parses without recursion, but copying, comparing
// and writing a value out recurse once per level, so a document of a few kilobytes nested
// thousands deep would overflow the stack wherever it is next dumped or copied. No document the
// game reads comes near the bound.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

// At most this many arrays and objects inside one another (the root counts as one).
inline constexpr int kMaxJsonDepth = 64;

// The document, or nullopt when the text is not JSON or nests deeper than kMaxJsonDepth; `error`
// (if given) then says which: "not JSON (<parser message>)" or "nested deeper than 64 levels".
// Nothing deeper than the bound is ever built.
std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error = nullptr);

// As ParseJson, and the root must be an object: else nullopt and "the root is not an object".
std::optional<nlohmann::json> ParseJsonObject(std::string_view text, std::string* error = nullptr);

}  // namespace Engine
