// The line search checked against a direct transcription of its rules, on random boards and
// random drags (orders carry over from call to call, as in the preview).

#include <algorithm>
#include <array>
#include <random>

#include <gtest/gtest.h>

#include "tests/board/BoardTestFixture.h"

namespace Tessel {
namespace {

using Testing::BoardWorld;

// The rules written out the long way: every pass visits the line outward by distance with a
// scratch list, marks the cells of a newly complete line and clears the marks again.
class LineSearchModel {
public:
    // An order of -1 means none. Fill, state and order last from one Search to the next, while
    // broken is used within a call and is NONE again when it returns.
    struct Cell {
        bool data = false;
        GridElementState state = GridElementState::NORMAL;
        int order = -1;
        BrokenElementState broken = BrokenElementState::NONE;
    };

    // Marks the piece's cells first, so that they count as filled in the passes, then runs a row
    // and a column pass for each of them. The sequence matters, because later passes depend on the
    // orders and lines left by earlier ones.
    std::vector<GridCoordinate> Search(const std::vector<GridCoordinate>& piece, int& lines) {
        m_Result.clear();
        m_Lines.clear();
        m_InLine.fill(false);
        for (const GridCoordinate& c : piece)
            At(c).broken = BrokenElementState::MAIN_BROKEN_ELEMENT;
        for (const GridCoordinate& c : piece) {
            Pass(c, true);
            Pass(c, false);
        }
        // A cell where two complete lines cross was added by both. Keeping its first occurrence
        // preserves the sequence the test compares: a row and a column give 16 entries and 15
        // cells.
        std::vector<GridCoordinate> unique;
        for (const GridCoordinate& c : m_Result)
            if (std::find(unique.begin(), unique.end(), c) == unique.end())
                unique.push_back(c);
        lines = static_cast<int>(m_Lines.size());
        for (const GridCoordinate& c : piece)
            At(c).broken = BrokenElementState::NONE;
        return unique;
    }

    // Column-major index: (2, 3) is cell 19. Both coordinates must lie in 0 to 7; nothing is
    // checked here.
    Cell& At(GridCoordinate c) { return m_Cells[c.x * 8 + c.y]; }
    void Highlight(GridCoordinate c) {
        Cell& cell = At(c);
        cell.state =
            cell.data ? GridElementState::FILLED_HIGHLIGHT : GridElementState::EMPTY_HIGHLIGHT;
    }
    // Resets the states alone; the orders must survive, since they carry over between drags.
    void UnhighlightAll() {
        for (Cell& cell : m_Cells)
            cell.state = GridElementState::NORMAL;
    }

private:
    GridCoordinate On(GridCoordinate origin, bool row, int i) const {
        return row ? GridCoordinate(i, origin.y) : GridCoordinate(origin.x, i);
    }

    // Walks one line through origin and lowers the orders to the distance from it. If the line
    // turns out incomplete, those changes are undone or cleared at the end.
    void Pass(GridCoordinate origin, bool row) {
        const int along = row ? origin.x : origin.y;
        // Snapshot taken before the walk overwrites the orders, needed to restore cells that
        // belong to another, complete line.
        std::array<int, 8> before{};
        for (int i = 0; i < 8; ++i)
            before[i] = At(On(origin, row, i)).order;
        bool complete = true;
        // Runs until both sides have left the board. From index 2 that is d = 0 to 5, with the
        // left side dropping out after d = 2. At d = 0 both sides are the origin, and visiting it
        // twice changes nothing.
        for (int d = 0; along - d >= 0 || along + d <= 7; ++d) {
            std::vector<GridCoordinate> neighbours;
            if (along - d >= 0)
                neighbours.push_back(On(origin, row, along - d));
            if (along + d <= 7)
                neighbours.push_back(On(origin, row, along + d));
            for (const GridCoordinate& c : neighbours) {
                Cell& cell = At(c);
                // An empty cell breaks the line unless the piece covers it. Covered cells get
                // order 0 however far they are from the origin, and the distance test below cannot
                // raise that.
                if (!cell.data) {
                    if (cell.broken == BrokenElementState::MAIN_BROKEN_ELEMENT)
                        cell.order = 0;
                    else
                        complete = false;
                }
                // Keeps the smallest distance seen so far, including one left by an earlier pass
                // or drag: 3 becomes 1 at d = 1, but 1 stays at d = 3.
                if (cell.order < 0 || cell.order > d)
                    cell.order = d;
            }
        }
        // The -1 stands in for the coordinate that varies, so row 2 is (-1, 2), column 5 is (5,
        // -1), and a row never equals a column.
        const GridCoordinate key =
            row ? GridCoordinate(-1, origin.y) : GridCoordinate(origin.x, -1);
        // A bar of five cells in one row completes that row in five passes but adds it once. The
        // repeated passes still lower the orders.
        if (complete && std::find(m_Lines.begin(), m_Lines.end(), key) == m_Lines.end()) {
            m_Lines.push_back(key);
            for (int i = 0; i < 8; ++i) {
                const GridCoordinate c = On(origin, row, i);
                Highlight(c);
                if (At(c).broken == BrokenElementState::NONE)
                    At(c).broken = BrokenElementState::RELATIVE_BROKEN_ELEMENT;
                m_Result.push_back(c);
            }
        }
        // A failed pass must not spoil a line found earlier. With row 2 complete through piece
        // cell (5, 2), the column pass of piece cell (4, 3) crosses (4, 2), whose order goes back
        // to its earlier value instead of -1.
        for (int i = 0; i < 8; ++i) {
            const GridCoordinate c = On(origin, row, i);
            Cell& cell = At(c);
            if (!complete && cell.state != GridElementState::EMPTY_HIGHLIGHT &&
                cell.broken == BrokenElementState::NONE) {
                // A cell already on a complete line keeps its order (see the board).
                cell.order = m_InLine[c.x * 8 + c.y] ? before[i] : -1;
            }
            if (cell.broken == BrokenElementState::RELATIVE_BROKEN_ELEMENT)
                cell.broken = BrokenElementState::NONE;
        }
        // Recorded for the passes still to come in this search, which use it to decide between
        // restoring and clearing.
        if (complete)
            for (int i = 0; i < 8; ++i) {
                const GridCoordinate c = On(origin, row, i);
                m_InLine[c.x * 8 + c.y] = true;
            }
    }

    std::array<Cell, 64> m_Cells{};
    std::array<bool, 64> m_InLine{};
    std::vector<GridCoordinate> m_Result;
    std::vector<GridCoordinate> m_Lines;
};

// Shifts the shape to the anchor. On false, out holds just the cells before the first one off the
// board, so callers use it only on true.
bool CellsOf(const std::vector<GridCoordinate>& shape, GridCoordinate anchor,
             std::vector<GridCoordinate>& out) {
    out.clear();
    for (const GridCoordinate& o : shape) {
        const GridCoordinate c(anchor.x + o.x, anchor.y + o.y);
        if (c.x < 0 || c.x > 7 || c.y < 0 || c.y > 7)
            return false;
        out.push_back(c);
    }
    return true;
}

TEST(BoardLineSearchModel, RandomDragsMatchTheRulesCallForCall) {
    const std::vector<std::vector<GridCoordinate>> shapes = {
        {{0, 0}},
        {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}},
        {{0, 0}, {0, -1}, {0, -2}},
        {{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}},
        {{0, 0}, {0, 1}, {1, 0}},
        {{0, 0}, {1, 0}, {1, 1}, {2, 1}},
        {{0, 0}, {-1, 0}, {0, 1}, {0, 2}, {0, 3}},
    };
    // The fixed seed lets a failure be repeated; the board and drag numbers in the messages tell
    // where it occurred.
    std::mt19937 random(2024);
    auto pick = [&random](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    int completedLines = 0;
    for (int board = 0; board < 60; ++board) {
        BoardWorld w;
        w.Configure();
        LineSearchModel model;
        // A full board with piece-shaped holes and a few stray ones, so that drags into the
        // holes complete lines often.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                model.At({x, y}).data = true;
        std::vector<GridCoordinate> cells;
        // Counts successful holes only: a shape that sticks out over the edge is drawn again.
        // Holes may overlap.
        for (int carved = 0; carved < 3;) {
            if (!CellsOf(shapes[pick(static_cast<int>(shapes.size()))], {pick(8), pick(8)}, cells))
                continue;
            for (const GridCoordinate& c : cells)
                model.At(c).data = false;
            ++carved;
        }
        // Zero to five extra empty cells, some of which may fall into holes that are already
        // there.
        for (int h = pick(6); h > 0; --h)
            model.At({pick(8), pick(8)}).data = false;
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (model.At({x, y}).data)
                    w.Fill(x, y);
        // Every placement that fits; each drag moves to one of them.
        std::vector<std::vector<GridCoordinate>> placements;
        // Drags never fill or clear a cell, so the placements found here stay valid for all 40 of
        // them.
        for (const auto& shape : shapes)
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y)
                    if (CellsOf(shape, {x, y}, cells) &&
                        std::none_of(cells.begin(), cells.end(),
                                     [&model](GridCoordinate c) { return model.At(c).data; }))
                        placements.push_back(cells);
        // Guards the draw below, which would otherwise take a remainder by zero.
        ASSERT_FALSE(placements.empty());
        for (int drag = 0; drag < 40; ++drag) {
            const std::vector<GridCoordinate>& piece =
                placements[pick(static_cast<int>(placements.size()))];
            // What the preview does each move: unhighlight all, highlight the piece, search.
            w.board->UnhighlightAllElements();
            model.UnhighlightAll();
            for (const GridCoordinate& c : piece)
                model.Highlight(c);
            int modelLines = -1;
            const std::vector<GridCoordinate> expected = model.Search(piece, modelLines);
            // Starts at a value the model never returns, so a search that leaves it unset fails
            // the comparison.
            int lines = -1;
            std::vector<GridCoordinate> got;
            for (const GridElement* cell : w.board->HandleBreakingElements(
                     w.Checking(piece), w.Colour(GridElementType::Pink), lines))
                got.push_back(cell->coordinate());
            // Asserts rather than expects, because orders carry over and one mismatch would spoil
            // the drags after it.
            ASSERT_EQ(lines, modelLines) << "board " << board << " drag " << drag;
            ASSERT_EQ(got, expected) << "board " << board << " drag " << drag;
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y) {
                    // Compares all 64 cells, not just those on complete lines, since the next
                    // search starts from whatever orders remain.
                    ASSERT_EQ(w.Cell(x, y).breakingOrder(), model.At({x, y}).order)
                        << "board " << board << " drag " << drag << " cell " << x << "," << y;
                    ASSERT_EQ(w.Cell(x, y).state(), model.At({x, y}).state);
                    ASSERT_EQ(w.Cell(x, y).brokenState(), BrokenElementState::NONE);
                }
            completedLines += lines;
            // Now and then a placement ends and the orders are reset.
            if (pick(5) == 0) {
                // Both sides must be reset together, or the next drag would start from different
                // orders.
                w.board->ResetBreakingOrderForAllElements();
                for (int x = 0; x < 8; ++x)
                    for (int y = 0; y < 8; ++y)
                        model.At({x, y}).order = -1;
            }
        }
    }
    // Without this, 2400 drags that rarely completed a line would pass while testing little.
    EXPECT_GT(completedLines, 500) << "the drags must exercise complete lines";
}

}  // namespace
}  // namespace Tessel
