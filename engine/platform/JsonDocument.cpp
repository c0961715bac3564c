#include "engine/platform/JsonDocument.h"

#include <nlohmann/json.hpp>

namespace Engine {

std::optional<nlohmann::json> ParseJsonObject(std::string_view text, std::string* error) {
    nlohmann::json root;
    try {
        root = nlohmann::json::parse(text);
    } catch (const nlohmann::json::exception& ex) {
        if (error != nullptr)
            *error = std::string("not JSON (") + ex.what() + ")";
        return std::nullopt;
    }
    if (!root.is_object()) {
        if (error != nullptr)
            *error = "the root is not an object";
        return std::nullopt;
    }
    return root;
}

}  // namespace Engine
