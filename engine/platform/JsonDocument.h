#pragma once
// Designer and settings documents are JSON objects. One parser for all of them, so every loader
// reports a bad document the same way and none lets an exception escape.

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Engine {

// The document's root object, or nullopt when the text is not JSON or its root is not an
// object; `error` (if given) then says which: "not JSON (<parser message>)" or "the root is
// not an object".
std::optional<nlohmann::json> ParseJsonObject(std::string_view text, std::string* error = nullptr);

}  // namespace Engine
