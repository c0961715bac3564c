#pragma once
// The board's rules as plain values: which of the 64 cells are filled (one bit each) and with
// what colour, where a piece fits, which rows and columns are full, and the colour counts. No
// engine objects and no allocation: `Board` reads its cells into a BoardModel and asks it; the
// bot, the tests and the benchmarks use it directly, and a copy is cheap enough to try drops on.
//
// Coordinates are the board's: x the column (0 at the left .. 7), y the row (0 at the bottom
// .. 7). Cell (x, y) is bit CellIndex(x, y) = x * 8 + y of a CellMask, so scanning the bits from
// low to high visits column 0 bottom to top, then column 1, ..., the order every board loop uses.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "board/GridCoordinate.h"
#include "board/GridElementType.h"

namespace Tessel {

inline constexpr int BOARD_SIZE = 8;
inline constexpr int BOARD_LAST = BOARD_SIZE - 1;
inline constexpr int BOARD_CELLS = BOARD_SIZE * BOARD_SIZE;

// One bit per cell, bit CellIndex(x, y).
using CellMask = uint64_t;

constexpr bool InBoard(int x, int y) {
    return x >= 0 && x <= BOARD_LAST && y >= 0 && y <= BOARD_LAST;
}
// Only for cells on the board (InBoard).
constexpr int CellIndex(int x, int y) {
    return x * BOARD_SIZE + y;
}
constexpr GridCoordinate CellAt(int index) {
    return {index / BOARD_SIZE, index % BOARD_SIZE};
}
constexpr CellMask CellBit(int x, int y) {
    return CellMask{1} << CellIndex(x, y);
}
constexpr CellMask ColumnMask(int x) {
    return CellMask{0xFF} << (BOARD_SIZE * x);
}
constexpr CellMask RowMask(int y) {
    return CellMask{0x0101010101010101} << y;
}
inline constexpr CellMask FULL_BOARD = ~CellMask{0};

// Rows plus columns that are entirely inside `filled`.
int CountCompleteLines(CellMask filled);

// A piece's cell offsets (x to the right, y upwards, from its first cell) packed for the bit
// tests. Built once per question; holds no pointer to the offsets.
class PieceShape {
public:
    PieceShape() = default;
    // `offsets` must span at most 8 x 8 cells (every catalogue shape does); repeats count once.
    explicit PieceShape(std::span<const GridCoordinate> offsets);

    // The cells the piece covers with its first cell's anchor at (x, y) (that is, offset (dx, dy)
    // covers (x + dx, y + dy)); none when one of them lies off the board, and none for a shape
    // without cells.
    std::optional<CellMask> At(int x, int y) const;
    int CellCount() const { return m_Count; }
    // The anchors at which every cell of the piece lies on the board.
    CellMask AnchorsOnBoard() const { return m_Anchors; }

private:
    CellMask m_Mask = 0;  // the offsets moved so that the lowest x and the lowest y are 0
    CellMask m_Anchors = 0;
    int m_MinX = 0;
    int m_MaxX = 0;
    int m_MinY = 0;
    int m_MaxY = 0;
    int m_Count = 0;
};

// The grid's contents: filled cells and their colours. A small value type.
class BoardModel {
public:
    CellMask Filled() const { return m_Filled; }
    bool IsFilled(int x, int y) const { return (m_Filled & CellBit(x, y)) != 0; }
    // The colour of a filled cell; Gray for an empty one (ask IsFilled first).
    GridElementType Colour(int x, int y) const { return m_Colours[CellIndex(x, y)]; }

    void Fill(int x, int y, GridElementType colour);
    // Fills every cell of `cells` with `colour`.
    void Fill(CellMask cells, GridElementType colour);
    void Clear(int x, int y);
    // Empties every cell of `cells`.
    void Clear(CellMask cells);

    // The game's fit test at one anchor: the anchor cell is empty and every cell the piece covers
    // there is on the board and empty.
    bool FitsAt(const PieceShape& shape, int x, int y) const;
    // The first anchor that fits, scanning column 0..7 (outer) and row 0..7 (inner); none when
    // the piece fits nowhere. Only the shape's own angle is tried.
    std::optional<GridCoordinate> FirstFit(const PieceShape& shape) const;
    bool Fits(const PieceShape& shape) const { return FirstFit(shape).has_value(); }

    // Filled cells per colour, indexed by the colour's value (Gray 0 .. Cyan 5).
    std::array<int32_t, 6> ColourCounts() const;

private:
    CellMask m_Filled = 0;
    std::array<GridElementType, BOARD_CELLS> m_Colours{};
};

}  // namespace Tessel
