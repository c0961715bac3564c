#pragma once
// Cell and piece colours, the cell's highlight state, the line search's marks, and the colour
// record shared by cells, pieces and the spawner.

#include <cstdint>

namespace Engine {
class Sprite;
}

namespace Tessel {

// Pieces are dealt in Blue..Cyan only; Gray is the look of a lost game. The values are what the
// saved board and tray store.
enum class GridElementType : int32_t {
    Gray = 0,
    Blue = 1,
    Yellow = 2,
    Pink = 3,
    Green = 4,
    Cyan = 5,
};

// The playable colours, in the order the board counts them and the spawner balances them.
inline constexpr GridElementType PLAYABLE_TYPES[] = {GridElementType::Blue, GridElementType::Yellow,
                                                     GridElementType::Pink, GridElementType::Green,
                                                     GridElementType::Cyan};

enum class GridElementState : int32_t {
    NORMAL = 0,            // not highlighted; shows its own colour if it holds one
    EMPTY_HIGHLIGHT = 1,   // empty cell under the dragged piece: the piece's sprite, half clear
    FILLED_HIGHLIGHT = 2,  // filled cell of a line the drop would complete: the piece's sprite
    FILLED = 3,            // set when the cell is filled
};

// Marks that mean something only during one Board::HandleBreakingElements call.
enum class BrokenElementState : int32_t {
    NONE = 0,
    MAIN_BROKEN_ELEMENT = 1,      // a cell the piece would cover
    RELATIVE_BROKEN_ELEMENT = 2,  // a cell of a complete line while that line's pass runs
};

// One colour: its type and the sprite cells and pieces of that colour show. Records live in the
// colour catalogue (GridElementTypeConfigures); everyone else holds pointers to them.
struct GridElementTypeData {
    GridElementType type = GridElementType::Gray;
    const Engine::Sprite* icon = nullptr;
};

}  // namespace Tessel
