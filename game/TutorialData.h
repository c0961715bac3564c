#pragma once
// One scripted tutorial step and the reader of the tutorial files that describe the steps.
//
// A tutorial file is one JSON object:
//   {"board":   a board document ({"grid":[{"coordX":x,"coordY":y,"type":t},...]} or {}),
//    "blocks":  a tray document ({"blocks":[slot 0, slot 1, slot 2],"spawnedCount":n}),
//    "targetPositions": [{"coordX":x,"coordY":y},...]}
// The board is filled on top of the board as it stands and the tray replaces the tray, with the
// same readers as the saved game. The piece in the middle slot (slot 1) is the tutorial piece and
// the target positions are the cells it must cover.
//
// A step that cannot be finished would hold the player in the tutorial for ever (only a drop on
// the targets is taken), so the reader refuses any file that could lead there: see
// ParseTutorialFile.

#include <memory>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "board/GridCoordinate.h"

namespace Tessel {

class BlockConfigures;

// The documents are read once and never changed, so copies of a step share them (and this
// header needs only json's forward declarations); ParseTutorialFile never leaves them null.
struct TutorialData {
    std::shared_ptr<const nlohmann::json> boardData;  // the step's board document
    std::shared_ptr<const nlohmann::json> blockData;  // the step's tray document
    // The cells the tutorial piece must cover, in file order; never empty.
    std::vector<GridCoordinate> targetPositions;
};

// The tray slot that holds the tutorial piece.
inline constexpr int TUTORIAL_BLOCK_SLOT = 1;

// The step described by the text of the tutorial file `name`, or nullopt with an error line
// "Tutorial: <name> ..." saying what is wrong. A file is refused when it is not a JSON object;
// when "board" or "blocks" is present but not an object ("board" may be absent: nothing is
// filled); when "targetPositions" is not a non-empty array of objects with numeric "coordX" and
// "coordY" inside the board, each cell once; when a target is one of the step's own board cells;
// when the middle slot holds no piece; and, with a catalogue given, when that piece's id is not
// in the catalogue or the piece at its angle cannot cover exactly the targets.
std::optional<TutorialData> ParseTutorialFile(std::string_view text, std::string_view name,
                                              const BlockConfigures* shapes);

// Where the first cell of a piece with the cell offsets `pieceOffsets` (the first one (0, 0))
// must lie for the piece to cover exactly `targets`, or nullopt when no placement does.
std::optional<GridCoordinate> FindTutorialDropAnchor(std::span<const GridCoordinate> pieceOffsets,
                                                     std::span<const GridCoordinate> targets);

}  // namespace Tessel
