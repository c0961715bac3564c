/*
 * Converts the tray between its slots and a compact JSON text. Write produces the text; going
 * back, Parse yields the root, from which ReadSpawnedCount takes the count and ReadEntry one slot
 * at a time. ReadEntry sorts a slot into absent, empty or piece, and a bad colour or angle spoils
 * only that field, so the rest of the piece is still restored.
 */
#include "board/SavedTray.h"

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "board/SavedDataJson.h"
#include "foundation/Logger.h"

namespace Tessel {

namespace {

constexpr std::string_view kWhat = "Saved tray";

}  // namespace

std::string SavedTray::Write(const std::array<SavedTraySlot, SLOT_COUNT>& slots,
                             int32_t spawnedCount) {
    // One slot with an id is enough to store the whole tray, empty slots included, so each piece
    // keeps its index.
    bool anyPiece = false;
    for (const SavedTraySlot& slot : slots) {
        anyPiece = anyPiece || !slot.id.empty();
    }
    if (!anyPiece) {
        return std::string();
    }
    // ordered_json keeps keys in insertion order, while plain json would sort them and put
    // blockAngle before id.
    nlohmann::ordered_json blocks = nlohmann::ordered_json::array();
    for (const SavedTraySlot& slot : slots) {
        nlohmann::ordered_json element = nlohmann::ordered_json::object();
        element["id"] = slot.id;
        element["type"] = slot.type;
        element["blockAngle"] = slot.blockAngle;
        blocks.push_back(std::move(element));
    }
    nlohmann::ordered_json root = nlohmann::ordered_json::object();
    root["blocks"] = std::move(blocks);
    root["spawnedCount"] = spawnedCount;
    // An id that is not valid UTF-8 must not throw out of a save: replace the bad bytes.
    return root.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

std::optional<nlohmann::json> SavedTray::Parse(std::string_view text) {
    // Caught before ParseSavedDocument, since empty text is not valid JSON and would be reported
    // as a refused document.
    if (text.empty()) {
        return std::nullopt;
    }
    return ParseSavedDocument(text, kWhat);
}

int32_t SavedTray::ReadSpawnedCount(const nlohmann::json& root) {
    const int64_t count = ReadSavedInt(root, "spawnedCount");
    // Tested while still 64 bits wide: the limit of 1,000,000,000 fits int32_t, so the cast below
    // cannot change the count.
    if (count < 0 || count > MAX_SPAWNED_COUNT) {
        Logger::w(fmt::format("{}: \"spawnedCount\" {} is out of range; read as 0", kWhat, count));
        return 0;
    }
    return static_cast<int32_t>(count);
}

SavedTrayEntry SavedTray::ReadEntry(const nlohmann::json& dataNode, int index) {
    SavedTrayEntry entry;
    const nlohmann::json& blocks = ReadSavedArray(dataNode, "blocks");
    // The sign is tested first because a negative index cast to size_t would become a huge number.
    // An index past the end leaves the entry Absent without a warning.
    if (index < 0 || static_cast<size_t>(index) >= blocks.size()) {
        return entry;
    }
    const nlohmann::json& element = blocks[static_cast<size_t>(index)];
    if (!element.is_object()) {
        Logger::w(fmt::format("{}: slot {} is not an object; dealt fresh", kWhat, index));
        return entry;
    }
    const auto idIt = element.find("id");
    // A missing id passes this test, reads as empty text below and leaves the slot Empty; an id
    // such as the number 7 makes it Absent.
    if (idIt != element.end() && !idIt->is_string()) {
        Logger::w(
            fmt::format("{}: slot {} has an \"id\" that is not text; dealt fresh", kWhat, index));
        return entry;
    }
    entry.id = ReadSavedString(element, "id");
    if (entry.id.empty()) {
        entry.kind = SavedTrayEntry::Kind::Empty;
        return entry;
    }
    entry.kind = SavedTrayEntry::Kind::Piece;

    const int64_t type = ReadSavedInt(element, "type");
    if (type < static_cast<int64_t>(GridElementType::Gray) ||
        type > static_cast<int64_t>(GridElementType::Cyan)) {
        Logger::w(
            fmt::format("{}: slot {} has the unknown colour type {}; the default colour is used",
                        kWhat, index, type));
        entry.type = static_cast<GridElementType>(-1);
    } else {
        entry.type = static_cast<GridElementType>(type);
    }

    // A turn that is not a quarter-turn multiple could not be undone by the next Configure of
    // the pooled piece, whose cells would then no longer match its angle: read it as 0.
    const int64_t angle = ReadSavedInt(element, "blockAngle");
    // Angles are not wrapped: 450 and -90 both become 0, not 90 or 270.
    if (!IsKnownAngle(angle)) {
        Logger::w(fmt::format("{}: slot {} has the angle {}; read as 0", kWhat, index, angle));
        entry.angle = BlockAngle::ANGLE_0;
    } else {
        entry.angle = static_cast<BlockAngle>(angle);
    }
    return entry;
}

}  // namespace Tessel
