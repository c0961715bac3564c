#pragma once
// The saved tray document: the three tray slots and the count of pieces dealt in the game, kept
// under "prefs_block_saved_data" and embedded as the "blocks" node of the tutorial files.
//
//   {"blocks":[{"id":"Block_9","type":3,"blockAngle":90},{"id":"","type":-1,"blockAngle":0},
//              {"id":"Block_11_4","type":1,"blockAngle":0}],"spawnedCount":12}
//
// Written compact with the keys in exactly this order; an all-empty tray is stored as the empty
// text instead. Reading follows the shared reading rules of SavedDataJson.h and never throws: a
// malformed slot element is read as absent (the spawner deals that slot fresh) and an angle or
// count no game can have is replaced by 0, each with a warning line. Shape ids and colour types
// are passed through: the catalogues decide what an unknown one falls back to.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "board/BlockAngle.h"
#include "board/GridElementType.h"

namespace Tessel {

// One slot as the writer stores it.
struct SavedTraySlot {
    std::string id;     // the piece's shape id; "" for an empty slot
    int32_t type = -1;  // the GridElementType value of the piece's colour; -1 for an empty slot
    int32_t blockAngle = 0;  // the piece's BlockAngle in degrees; 0 for an empty slot
};

// One slot as the reader found it.
struct SavedTrayEntry {
    enum class Kind {
        Absent,  // no usable element for this slot: deal it fresh
        Empty,   // the element's id is "": the slot stays empty
        Piece,   // restore this piece
    };
    Kind kind = Kind::Absent;
    std::string id;
    GridElementType type = GridElementType::Gray;
    BlockAngle angle = BlockAngle::ANGLE_0;
};

class SavedTray {
public:
    static constexpr int SLOT_COUNT = 3;
    // A deal count beyond this is not a real game's; it reads as 0.
    static constexpr int64_t MAX_SPAWNED_COUNT = 1'000'000'000;

    SavedTray() = delete;

    // The tray document, or the empty text when all three slots are empty.
    static std::string Write(const std::array<SavedTraySlot, SLOT_COUNT>& slots,
                             int32_t spawnedCount);

    // The stored document's root, or nullopt (with a warning) when `text` is too long, not JSON
    // or not an object. The empty text is no document and logs nothing.
    static std::optional<nlohmann::json> Parse(std::string_view text);
    // "spawnedCount", by the reading rules; negative or absurd values read as 0 with a warning.
    static int32_t ReadSpawnedCount(const nlohmann::json& root);
    // Element `index` of `dataNode`'s "blocks" array.
    static SavedTrayEntry ReadEntry(const nlohmann::json& dataNode, int index);

    static bool IsKnownAngle(int64_t degrees) {
        return degrees == 0 || degrees == 90 || degrees == 180 || degrees == 270;
    }
};

}  // namespace Tessel
