/*
 * Answers fit, line and colour questions with 64-bit cell masks, so a whole piece is tested in one
 * AND. A PieceShape is packed once from a piece's offsets; FirstFit then walks its empty on-board
 * anchors, and FitsAt shifts the packed mask to each one and tests it against the filled cells.
 * Fill and Clear change the filled mask and the colour array together, which lets ColourCounts
 * read colours for the filled bits alone.
 */
#include "board/BoardModel.h"

#include <algorithm>
#include <bit>
#include <cassert>

namespace Tessel {

// A cell where a full row crosses a full column serves both, so a full board gives 16.
int CountCompleteLines(CellMask filled) {
    int lines = 0;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        lines += (filled & RowMask(i)) == RowMask(i) ? 1 : 0;
        lines += (filled & ColumnMask(i)) == ColumnMask(i) ? 1 : 0;
    }
    return lines;
}

PieceShape::PieceShape(std::span<const GridCoordinate> offsets) {
    if (offsets.empty()) {
        return;
    }
    m_MinX = m_MaxX = offsets.front().x;
    m_MinY = m_MaxY = offsets.front().y;
    for (const GridCoordinate& offset : offsets) {
        m_MinX = std::min(m_MinX, offset.x);
        m_MaxX = std::max(m_MaxX, offset.x);
        m_MinY = std::min(m_MinY, offset.y);
        m_MaxY = std::max(m_MaxY, offset.y);
    }
    assert(m_MaxX - m_MinX <= BOARD_LAST && m_MaxY - m_MinY <= BOARD_LAST &&
           "PieceShape: a piece must fit in 8 x 8 cells; check the shape catalogue");
    for (const GridCoordinate& offset : offsets) {
        // A repeated offset sets the same bit again, so the popcount below counts distinct cells.
        // Offsets (0,0), (-1,0), (0,1) have m_MinX = -1 and become cells (1,0), (0,0), (1,1),
        // which are bits 8, 0 and 9.
        m_Mask |= CellBit(offset.x - m_MinX, offset.y - m_MinY);
    }
    m_Count = std::popcount(m_Mask);
    // Offsets from -1 to 1 in x allow anchors 1..6. When no offset has x = 0 the range can leave
    // the board (a lowest x of 1 starts it at -1), and CellBit must not be given such an anchor.
    for (int x = -m_MinX; x <= BOARD_LAST - m_MaxX; ++x) {
        for (int y = -m_MinY; y <= BOARD_LAST - m_MaxY; ++y) {
            if (InBoard(x, y)) {
                m_Anchors |= CellBit(x, y);
            }
        }
    }
}

std::optional<CellMask> PieceShape::At(int x, int y) const {
    // Without the count test a shape with no cells would yield an empty mask, which overlaps
    // nothing and so would seem to fit.
    if (m_Count == 0 || x + m_MinX < 0 || x + m_MaxX > BOARD_LAST || y + m_MinY < 0 ||
        y + m_MaxY > BOARD_LAST) {
        return std::nullopt;
    }
    // The normalised mask has its lowest cell at (0, 0); shifting by that cell's index on the
    // board moves every cell by the same columns and rows, and the bounds test above keeps each
    // row inside its column.
    return m_Mask << CellIndex(x + m_MinX, y + m_MinY);
}

void BoardModel::Fill(int x, int y, GridElementType colour) {
    assert(InBoard(x, y) && "BoardModel::Fill: the cell must be on the board (0..7, 0..7)");
    if (!InBoard(x, y)) {
        return;
    }
    m_Filled |= CellBit(x, y);
    m_Colours[CellIndex(x, y)] = colour;
}

void BoardModel::Fill(CellMask cells, GridElementType colour) {
    m_Filled |= cells;
    // rest &= rest - 1 drops the lowest set bit (binary 1100 becomes 1000), so the loop runs once
    // per cell in the mask.
    for (CellMask rest = cells; rest != 0; rest &= rest - 1) {
        m_Colours[std::countr_zero(rest)] = colour;
    }
}

void BoardModel::Clear(int x, int y) {
    assert(InBoard(x, y) && "BoardModel::Clear: the cell must be on the board (0..7, 0..7)");
    if (InBoard(x, y)) {
        Clear(CellBit(x, y));
    }
}

void BoardModel::Clear(CellMask cells) {
    m_Filled &= ~cells;
    for (CellMask rest = cells; rest != 0; rest &= rest - 1) {
        m_Colours[std::countr_zero(rest)] = GridElementType::Gray;
    }
}

bool BoardModel::FitsAt(const PieceShape& shape, int x, int y) const {
    // The anchor is tested on its own because a piece's offsets need not include (0, 0). InBoard
    // comes first, since IsFilled shifts by the cell index.
    if (!InBoard(x, y) || IsFilled(x, y)) {
        return false;
    }
    const std::optional<CellMask> cells = shape.At(x, y);
    return cells && (*cells & m_Filled) == 0;
}

std::optional<GridCoordinate> BoardModel::FirstFit(const PieceShape& shape) const {
    // Bits from low to high are the anchors in scan order (column outer, row inner); only empty
    // anchors that keep the piece on the board are tried.
    for (CellMask rest = shape.AnchorsOnBoard() & ~m_Filled; rest != 0; rest &= rest - 1) {
        const GridCoordinate anchor = CellAt(std::countr_zero(rest));
        if (FitsAt(shape, anchor.x, anchor.y)) {
            return anchor;
        }
    }
    return std::nullopt;
}

std::array<int32_t, 6> BoardModel::ColourCounts() const {
    std::array<int32_t, 6> counts{};
    for (CellMask rest = m_Filled; rest != 0; rest &= rest - 1) {
        const auto colour = static_cast<size_t>(m_Colours[std::countr_zero(rest)]);
        // A colour value past Cyan (5) has no slot and is left out of the counts.
        if (colour < counts.size()) {
            ++counts[colour];
        }
    }
    return counts;
}

}  // namespace Tessel
