#pragma once
// Reading helpers shared by the saved board and tray documents (and the tutorial files that
// embed them). They apply the documents' reading rules and never throw:
//   - an integer field is a number with any fraction dropped toward zero; a missing or
//     non-numeric value reads as 0;
//   - a missing (or non-text) text field reads as the empty text;
//   - a missing (or non-array) array reads as an empty array.
// A stored text that is too long, is not JSON, nests too deep or whose root is not an object is
// treated as no
// document at all, with a warning line naming `what`.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace Tessel {

// Far above the largest document the game writes (a full board is about 2 KB).
inline constexpr size_t MAX_SAVED_DOCUMENT_BYTES = 16 * 1024;

// The parsed document, or nullopt (with a warning "<what>: ...") when `text` is longer than
// MAX_SAVED_DOCUMENT_BYTES, is not valid JSON, nests deeper than Engine::kMaxJsonDepth or its root
// is not an object.
std::optional<nlohmann::json> ParseSavedDocument(std::string_view text, std::string_view what);

// The integer at `key` of an object node, by the rule above. Numbers beyond the int64 range are
// clamped to it, so callers range-check once against their own limits.
int64_t ReadSavedInt(const nlohmann::json& node, std::string_view key);
// True when `key` holds a number (the only case in which ReadSavedInt reads the stored value).
bool HasSavedNumber(const nlohmann::json& node, std::string_view key);
std::string ReadSavedString(const nlohmann::json& node, std::string_view key);
// The array at `key`, or an empty array.
const nlohmann::json& ReadSavedArray(const nlohmann::json& node, std::string_view key);

}  // namespace Tessel
