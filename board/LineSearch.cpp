#include "board/LineSearch.h"

#include <algorithm>
#include <bit>
#include <cassert>
#include <cstdlib>

namespace Tessel {

namespace {

struct Pass {
    const LineSearchInput& input;
    CellMask pieceMask;
    BreakingOrders& orders;
    LineSearchResult& out;
    CellMask inCompleteLine = 0;  // cells of the complete lines found so far in this search

    // One row pass (isRow) or column pass over the line through `origin`. Each cell's outcome
    // depends only on its own state, its distance d from `origin` along the line and whether the
    // line is complete, so one walk over the eight cells does what visiting them outward by
    // distance would.
    void Run(GridCoordinate origin, bool isRow) {
        const CellMask line = isRow ? RowMask(origin.y) : ColumnMask(origin.x);
        const bool complete = (line & ~(input.filled | pieceMask)) == 0;
        const int along = isRow ? origin.x : origin.y;
        for (int i = 0; i < BOARD_SIZE; ++i) {
            const int index = isRow ? CellIndex(i, origin.y) : CellIndex(origin.x, i);
            const CellMask bit = CellMask{1} << index;
            const bool pieceCell = (pieceMask & bit) != 0;
            int32_t& order = orders[index];
            if (pieceCell && (input.filled & bit) == 0) {
                order = 0;
            }
            if (!complete && !pieceCell && (input.emptyHighlighted & bit) == 0) {
                if ((inCompleteLine & bit) == 0) {
                    order = -1;
                }
                continue;
            }
            const int d = std::abs(i - along);
            if (order < 0 || order > d) {
                order = d;
            }
        }
        if (!complete) {
            return;
        }
        const GridCoordinate key =
            isRow ? GridCoordinate(-1, origin.y) : GridCoordinate(origin.x, -1);
        const auto found = out.Lines();
        if (std::find(found.begin(), found.end(), key) == found.end()) {
            out.lines[out.lineCount++] = key;
            // A line's cells from index 0 to 7, each kept only where it first appears.
            for (int i = 0; i < BOARD_SIZE; ++i) {
                const int index = isRow ? CellIndex(i, origin.y) : CellIndex(origin.x, i);
                if ((inCompleteLine & (CellMask{1} << index)) == 0) {
                    out.cells[out.cellCount++] = static_cast<uint8_t>(index);
                }
            }
        }
        inCompleteLine |= line;
    }
};

}  // namespace

void SearchLines(const LineSearchInput& input, BreakingOrders& orders, LineSearchResult& out) {
    out.lineCount = 0;
    out.cellCount = 0;
    CellMask pieceMask = 0;
    for (const GridCoordinate& cell : input.pieceCells) {
        assert(InBoard(cell.x, cell.y) &&
               "SearchLines: pass only the board cells under the piece (0..7, 0..7)");
        if (InBoard(cell.x, cell.y)) {
            pieceMask |= CellBit(cell.x, cell.y);
        }
    }
    Pass pass{input, pieceMask, orders, out};
    for (const GridCoordinate& cell : input.pieceCells) {
        if (!InBoard(cell.x, cell.y)) {
            continue;
        }
        pass.Run(cell, /*isRow=*/true);
        pass.Run(cell, /*isRow=*/false);
    }
}

}  // namespace Tessel
