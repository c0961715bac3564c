#include "engine/platform/JsonDocument.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

namespace Engine {

std::optional<nlohmann::json> ParseJson(std::string_view text, std::string* error) {
    // The parser reports each array and object as it opens, with the number of containers
    // around it; one past the bound is discarded at once (so nothing under it is built) and
    // marks the whole document refused.
    bool tooDeep = false;
    const nlohmann::json::parser_callback_t bound =
        [&tooDeep](int depth, nlohmann::json::parse_event_t event, nlohmann::json&) {
            if (event != nlohmann::json::parse_event_t::object_start &&
                event != nlohmann::json::parse_event_t::array_start)
                return true;
            if (depth < kMaxJsonDepth)
                return true;
            tooDeep = true;
            return false;
        };
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text, bound);
    } catch (const nlohmann::json::exception& ex) {
        if (error != nullptr)
            *error = std::string("not JSON (") + ex.what() + ")";
        return std::nullopt;
    }
    if (tooDeep) {
        if (error != nullptr)
            *error = fmt::format("nested deeper than {} levels", kMaxJsonDepth);
        return std::nullopt;
    }
    return root;
}

std::optional<nlohmann::json> ParseJsonObject(std::string_view text, std::string* error) {
    std::optional<nlohmann::json> root = ParseJson(text, error);
    if (root && !root->is_object()) {
        if (error != nullptr)
            *error = "the root is not an object";
        return std::nullopt;
    }
    return root;
}

}  // namespace Engine
