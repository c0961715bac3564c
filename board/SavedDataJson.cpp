/*
 * Turns whatever a stored document holds under a key into a plain value, so loading code can ask
 * for a field without checking types first. Parsing is left to Engine::ParseJsonObject once the
 * length has been checked. The readers look a key up through Find, which gives null both for an
 * absent key and for a node that is not an object, and then test the value's JSON type before
 * using it.
 */
#include "board/SavedDataJson.h"

#include <cmath>
#include <limits>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "engine/platform/JsonDocument.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

const nlohmann::json* Find(const nlohmann::json& node, std::string_view key) {
    if (!node.is_object()) {
        return nullptr;
    }
    const auto it = node.find(key);
    return it == node.end() ? nullptr : &*it;
}

}  // namespace

std::optional<nlohmann::json> ParseSavedDocument(std::string_view text, std::string_view what) {
    if (text.size() > MAX_SAVED_DOCUMENT_BYTES) {
        Logger::w(fmt::format("{}: stored document of {} bytes is too large; treated as absent",
                              what, text.size()));
        return std::nullopt;
    }
    std::string error;
    std::optional<nlohmann::json> root = Engine::ParseJsonObject(text, &error);
    if (!root)
        Logger::w(fmt::format("{}: stored document refused: {}; treated as absent", what, error));
    return root;
}

bool HasSavedNumber(const nlohmann::json& node, std::string_view key) {
    const nlohmann::json* value = Find(node, key);
    return value != nullptr && value->is_number();
}

int64_t ReadSavedInt(const nlohmann::json& node, std::string_view key) {
    const nlohmann::json* value = Find(node, key);
    if (value == nullptr || !value->is_number()) {
        return 0;
    }
    // is_number_integer is also true for unsigned values, so those are excluded here and clamped
    // separately below.
    if (value->is_number_integer() && !value->is_number_unsigned()) {
        return value->get<int64_t>();
    }
    if (value->is_number_unsigned()) {
        const uint64_t u = value->get<uint64_t>();
        constexpr uint64_t kMax = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
        return u > kMax ? std::numeric_limits<int64_t>::max() : static_cast<int64_t>(u);
    }
    // Drops the fraction toward zero: 2.9 becomes 2 and -2.9 becomes -2. An infinity passes the
    // NaN test and is clamped further down.
    const double d = std::trunc(value->get<double>());
    if (std::isnan(d)) {
        return 0;
    }
    // 2^63 is exactly representable; anything at or beyond it clamps.
    constexpr double kLimit = 9223372036854775808.0;
    if (d >= kLimit) {
        return std::numeric_limits<int64_t>::max();
    }
    // -2^63 itself fits int64_t, so only smaller values clamp; casting an out-of-range double
    // would be undefined behaviour.
    if (d < -kLimit) {
        return std::numeric_limits<int64_t>::min();
    }
    return static_cast<int64_t>(d);
}

std::string ReadSavedString(const nlohmann::json& node, std::string_view key) {
    const nlohmann::json* value = Find(node, key);
    if (value == nullptr || !value->is_string()) {
        return std::string();
    }
    return value->get<std::string>();
}

const nlohmann::json& ReadSavedArray(const nlohmann::json& node, std::string_view key) {
    // Static because a reference is returned: the empty array has to outlive the call.
    static const nlohmann::json kEmpty = nlohmann::json::array();
    const nlohmann::json* value = Find(node, key);
    if (value == nullptr || !value->is_array()) {
        return kEmpty;
    }
    return *value;
}

}  // namespace Tessel
