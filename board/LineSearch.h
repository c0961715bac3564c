#pragma once
// The preview's line search as plain values: which rows and columns a drop would complete, the
// cells that would break, and the order in which they break (the wave spreads outward from the
// placed piece). `Board::HandleBreakingElements` runs it on a reading of its cells and writes the
// orders back; tests and benchmarks call it directly.

#include <array>
#include <cstdint>
#include <span>

#include "board/BoardModel.h"

namespace Tessel {

// Each cell's breaking order, indexed by CellIndex; -1 = none. Orders carry over from one search
// to the next (the preview searches in every frame the piece moves) until the caller resets them.
using BreakingOrders = std::array<int32_t, BOARD_CELLS>;

struct LineSearchResult {
    static constexpr int MAX_LINES = 2 * BOARD_SIZE;

    // The complete lines in the order found (for each piece cell its row, then its column): a row
    // y as (-1, y), a column x as (x, -1). Each line once.
    std::array<GridCoordinate, MAX_LINES> lines{};
    int lineCount = 0;
    // The cells of those lines as CellIndex values, each once, at the place of its first
    // appearance; a line's cells run from index 0 to 7.
    std::array<uint8_t, BOARD_CELLS> cells{};
    int cellCount = 0;

    std::span<const GridCoordinate> Lines() const { return {lines.data(), size_t(lineCount)}; }
    std::span<const uint8_t> Cells() const { return {cells.data(), size_t(cellCount)}; }
};

struct LineSearchInput {
    // Cells that hold a colour.
    CellMask filled = 0;
    // The board cells the piece would cover, in the order of the piece's cells (a cell listed
    // twice counts once). Normally empty cells.
    std::span<const GridCoordinate> pieceCells;
    // Cells shown as the dragged piece's empty highlight (the preview highlights the piece's
    // cells before it searches). On an incomplete line such a cell keeps its order.
    CellMask emptyHighlighted = 0;
};

// Finds the lines that would be complete with the piece's cells filled and updates `orders`:
// a piece cell that is empty gets 0; on a complete line every cell's order is lowered to its
// distance along that line from the piece cell being looked at; on an incomplete line through a
// piece cell, a cell that is neither a piece cell nor highlighted loses its order (-1), unless a
// complete line found earlier in this search runs through it (then it keeps its order, so it
// breaks with its line rather than first); the others are lowered to their distance.
//
// Writes `out` whole; allocates nothing.
void SearchLines(const LineSearchInput& input, BreakingOrders& orders, LineSearchResult& out);

}  // namespace Tessel
