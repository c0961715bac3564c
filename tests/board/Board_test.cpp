// The board's line search with its breaking orders, colour counts, resets and waves.

#include <algorithm>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "foundation/Consts.h"
#include "tests/board/BoardTestFixture.h"

namespace Tessel {
namespace {

using Testing::BoardWorld;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

// Keeps the order of the list, so comparing the result checks the sequence in which cells break as
// well as which cells are in it.
std::vector<GridCoordinate> CoordsOf(const std::vector<GridElement*>& cells) {
    std::vector<GridCoordinate> out;
    for (const GridElement* cell : cells)
        out.push_back(cell->coordinate());
    return out;
}

// Reads each cell's current order, with entry i belonging to the same cell as entry i of CoordsOf.
// Call it before a later search or reset changes the orders.
std::vector<int> OrdersOf(const std::vector<GridElement*>& cells) {
    std::vector<int> out;
    for (const GridElement* cell : cells)
        out.push_back(cell->breakingOrder());
    return out;
}

// The filled cells take Fill's default blue while Search lays a yellow piece, so line cells and
// piece cells start out in different colours. The holes are x positions here and y positions in
// FillColumnExcept.
void FillRowExcept(BoardWorld& w, int y, std::initializer_list<int> holes) {
    for (int x = 0; x < 8; ++x)
        if (std::find(holes.begin(), holes.end(), x) == holes.end())
            w.Fill(x, y);
}
void FillColumnExcept(BoardWorld& w, int x, std::initializer_list<int> holes) {
    for (int y = 0; y < 8; ++y)
        if (std::find(holes.begin(), holes.end(), y) == holes.end())
            w.Fill(x, y);
}

// A failed ASSERT returns from this helper only: the first marked cell is reported and the calling
// test goes on.
void ExpectNoMarks(const BoardWorld& w) {
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            ASSERT_EQ(w.Cell(x, y).brokenState(), BrokenElementState::NONE) << x << "," << y;
}

// Each test gets a fresh world. The line count starts at -1, a value no search should report, so a
// search that fails to write it shows up even where 0 is expected.
class BoardLines : public ::testing::Test {
protected:
    // GetElement gives null for cells not yet created and Cell dereferences it, so the board must
    // be configured before a test fills anything.
    void SetUp() override { w.Configure(); }
    // Highlights the piece first, because the search works on cells already in that state, then
    // returns the board's own list by reference. The next Search reuses that list, so read a
    // result before searching again.
    const std::vector<GridElement*>& Search(const std::vector<GridCoordinate>& piece) {
        const std::vector<GridElement*> checking = w.Checking(piece);
        return w.board->HandleBreakingElements(checking, w.Colour(GridElementType::Yellow), lines);
    }
    BoardWorld w;
    int lines = -1;
};

// The order is the distance to the nearest piece cell: x = 0 is 3 away from x = 3, and x = 7 is 3
// away from x = 4.
TEST_F(BoardLines, OneRowBreaksOutwardFromThePiece) {
    FillRowExcept(w, 0, {3, 4});
    const auto& result = Search({{3, 0}, {4, 0}});
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(CoordsOf(result),
              (std::vector<GridCoordinate>{
                  {0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}));
    EXPECT_THAT(OrdersOf(result), ElementsAre(3, 2, 1, 0, 0, 1, 2, 3));
    // A broken line is named by its fixed coordinate with -1 for the other: (-1, 0) is row 0, and
    // (5, -1) would be column 5.
    EXPECT_THAT(w.board->checkingBrokenLines(), ElementsAre(GridCoordinate(-1, 0)));
    // The line is highlighted in the piece's colour: filled cells opaque, piece cells as before.
    EXPECT_EQ(w.Cell(0, 0).state(), GridElementState::FILLED_HIGHLIGHT);
    // A piece cell is only highlighted and holds no data during the search, hence the empty
    // variant of the state.
    EXPECT_EQ(w.Cell(3, 0).state(), GridElementState::EMPTY_HIGHLIGHT);
    // Nothing outside the line got an order; no marks remain.
    EXPECT_EQ(w.Cell(3, 1).breakingOrder(), -1);
    ExpectNoMarks(w);
}

TEST_F(BoardLines, RowAndColumnTogetherCountTwiceAndShareTheCrossingCell) {
    FillRowExcept(w, 2, {5});
    FillColumnExcept(w, 5, {2});
    const auto& result = Search({{5, 2}});
    EXPECT_EQ(lines, 2);
    // 8 row cells plus 8 column cells, less the shared (5, 2).
    ASSERT_EQ(result.size(), 15u);
    EXPECT_THAT(w.board->checkingBrokenLines(),
                ElementsAre(GridCoordinate(-1, 2), GridCoordinate(5, -1)));
    // The row first, x = 0..7 (the crossing cell at its row place), then the column without it.
    EXPECT_EQ(result[5]->coordinate(), GridCoordinate(5, 2));
    EXPECT_EQ(result[8]->coordinate(), GridCoordinate(5, 0));
    // The column part starts at index 8 and skips y = 2, so y = 7 lands at 8 + 7 - 1 = 14.
    EXPECT_EQ(result[14]->coordinate(), GridCoordinate(5, 7));
    EXPECT_EQ(std::count(result.begin(), result.end(), &w.Cell(5, 2)), 1);
    // Measured along the cell's own line: 7 - 2 = 5 down the column, and 5 - 0 = 5 along the row
    // below.
    EXPECT_EQ(w.Cell(5, 7).breakingOrder(), 5);
    EXPECT_EQ(w.Cell(0, 2).breakingOrder(), 5);
    ExpectNoMarks(w);
}

// Three piece cells each lead to row 6, yet it may be counted and listed just once. The fourth
// cell, (2, 7), lies on lines that stay incomplete and adds nothing.
TEST_F(BoardLines, ALineCompletedThroughTwoPieceCellsCountsOnce) {
    FillRowExcept(w, 6, {1, 2, 3});
    const auto& result = Search({{1, 6}, {2, 6}, {3, 6}, {2, 7}});
    EXPECT_EQ(lines, 1);
    EXPECT_THAT(OrdersOf(result), ElementsAre(1, 0, 0, 0, 1, 2, 3, 4));
}

TEST_F(BoardLines, NothingCompleteGivesNothingAndGivesBackTheOrders) {
    // The piece covers x = 3 and 4, so x = 5 stays open and the row cannot complete.
    FillRowExcept(w, 0, {3, 4, 5});
    const auto& result = Search({{3, 0}, {4, 0}});
    EXPECT_EQ(lines, 0);
    EXPECT_THAT(result, IsEmpty());
    for (int x = 0; x < 8; ++x) {
        // Only the piece cells (still highlighted) keep the order the pass gave them.
        EXPECT_EQ(w.Cell(x, 0).breakingOrder(), (x == 3 || x == 4) ? 0 : -1) << x;
    }
    ExpectNoMarks(w);

    // An empty piece is valid input: it must still write the count, turning -1 into 0, and return
    // an empty list.
    int count = -1;
    EXPECT_THAT(w.board->HandleBreakingElements({}, w.Colour(GridElementType::Blue), count),
                IsEmpty());
    EXPECT_EQ(count, 0);
}

TEST_F(BoardLines, OrdersCarryOverBetweenPreviewCalls) {
    FillRowExcept(w, 0, {0});
    FillColumnExcept(w, 5, {3});
    // Over (5, 3): column 5 is complete and (5, 0) is three cells away.
    Search({{5, 3}});
    EXPECT_EQ(lines, 1);
    EXPECT_EQ(w.Cell(5, 0).breakingOrder(), 3);
    // The finger moves on, over cells off row 0 and column 5, then to (0, 0).
    for (GridCoordinate over : {GridCoordinate(3, 4), GridCoordinate(1, 2)}) {
        // Removes the highlight of the previous position but leaves the breaking orders alone,
        // which is what lets the 3 on (5, 0) survive to the final search.
        w.board->UnhighlightAllElements();
        Search({over});
        EXPECT_EQ(lines, 0);
    }
    w.board->UnhighlightAllElements();
    const auto& result = Search({{0, 0}});
    EXPECT_EQ(lines, 1);
    EXPECT_THAT(OrdersOf(result), ElementsAre(0, 1, 2, 3, 4, 3, 6, 7))
        << "(5, 0) keeps 3 from the earlier frame instead of its distance 5";
    // The explicit reset is what drops carried-over orders. Without it the next piece could
    // inherit a shorter distance from an earlier position.
    w.board->ResetBreakingOrderForAllElements();
    EXPECT_EQ(w.Cell(5, 0).breakingOrder(), -1);
}

TEST_F(BoardLines, ACompleteLineKeepsItsOrdersWhenAnotherPieceCellCrossesIt) {
    // Piece (1, 0) + (5, 1): row 0 completes through (1, 0); column 5 through (5, 1) does not,
    // though it crosses row 0 at (5, 0), four cells from (1, 0) along the row and one from
    // (5, 1) along the column. The incomplete column must not reset or lower (5, 0).
    FillRowExcept(w, 0, {1});
    // Distances run from x = 1 alone, so x = 5 gets 4. Taking the column's distance instead would
    // give 1 there.
    const auto& result = Search({{1, 0}, {5, 1}});
    EXPECT_EQ(lines, 1);
    EXPECT_THAT(OrdersOf(result), ElementsAre(1, 0, 1, 2, 3, 4, 5, 6));
    EXPECT_EQ(w.Cell(5, 3).breakingOrder(), -1) << "the incomplete column still gives back";
}

TEST_F(BoardLines, TheResultIsTheBoardsOwnListAndNeverReallocates) {
    // The most lines a 3x3 piece can complete: every cell filled but a 3x3 hole.
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if (x < 2 || x > 4 || y < 2 || y > 4)
                w.Fill(x, y);
    std::vector<GridCoordinate> piece;
    for (int x = 2; x <= 4; ++x)
        for (int y = 2; y <= 4; ++y)
            piece.emplace_back(x, y);
    const std::vector<GridElement*>* first = &Search(piece);
    // The address is kept for comparison only and never dereferenced, so the check stays valid
    // even if the storage did move.
    const GridElement* const* storage = first->data();
    EXPECT_EQ(lines, 6);
    EXPECT_EQ(first->size(), 39u) << "3 rows and 3 columns of 8, the 9 crossings once";
    for (int i = 0; i < 5; ++i) {
        w.board->UnhighlightAllElements();
        EXPECT_EQ(&Search(piece), first);
        EXPECT_EQ(first->data(), storage) << "no new storage per preview frame";
    }
}

TEST(BoardCounts, RecountAddsAndReset) {
    BoardWorld w;
    w.Configure();
    // Right after Configure the five playable colours are present at zero, in this order, and gray
    // has no entry.
    EXPECT_THAT(
        w.board->typeCountDictionary(),
        ElementsAre(std::pair{GridElementType::Blue, 0}, std::pair{GridElementType::Yellow, 0},
                    std::pair{GridElementType::Pink, 0}, std::pair{GridElementType::Green, 0},
                    std::pair{GridElementType::Cyan, 0}));
    w.Fill(0, 0, GridElementType::Pink);
    w.Fill(7, 7, GridElementType::Pink);
    w.Fill(3, 4, GridElementType::Cyan);
    w.Fill(5, 5, GridElementType::Gray);
    w.board->AddTypeCount(GridElementType::Blue, 4);  // a dealt piece
    w.board->ConfigureTypeCountCollection();
    // A reference to the live dictionary: the checks after AddTypeCount and ResetAllElements see
    // the new values without fetching it again.
    const auto& counts = w.board->typeCountDictionary();
    EXPECT_EQ(counts.at(GridElementType::Pink), 2);
    EXPECT_EQ(counts.at(GridElementType::Cyan), 1);
    EXPECT_EQ(counts.at(GridElementType::Blue), 0) << "the recount starts from the board";
    EXPECT_EQ(counts.at(GridElementType::Gray), 1) << "gray is added when seen";
    w.board->AddTypeCount(GridElementType::Green, 3);
    EXPECT_EQ(counts.at(GridElementType::Green), 3);

    // Gives one filled cell an order and a highlight too, so the reset has data, state and order
    // to undo on the same cell.
    w.Cell(3, 4).breakingOrder(2);
    w.Cell(3, 4).Highlight(w.Colour(GridElementType::Blue));
    w.board->ResetAllElements();
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const GridElement& cell = w.Cell(x, y);
            ASSERT_FALSE(cell.HasData());
            ASSERT_EQ(cell.state(), GridElementState::NORMAL);
            ASSERT_EQ(cell.breakingOrder(), -1);
        }
    }
    EXPECT_EQ(counts.at(GridElementType::Pink), 0);
    EXPECT_EQ(counts.at(GridElementType::Gray), 1) << "keys other than the five keep their value";
}

// The Configure call itself makes column 0, seven steps make columns 1 to 7, and an eighth step
// runs the callback: nine frames counting the call.
TEST(BoardWaves, ConfigureSpansNineFrames) {
    BoardWorld w;
    int calls = 0;
    w.board->Configure([&calls] { ++calls; });
    EXPECT_NE(w.board->GetElement(0, 7), nullptr) << "column 0 in the first frame";
    EXPECT_EQ(w.board->GetElement(1, 0), nullptr);
    for (int frame = 1; frame <= 7; ++frame) {
        w.world.Step();
        EXPECT_NE(w.board->GetElement(frame, 7), nullptr) << frame;
        EXPECT_EQ(calls, 0);
    }
    w.world.Step();
    EXPECT_EQ(calls, 1) << "the frame after column 7";
    // One step more shows that the callback does not fire again.
    w.world.Step();
    EXPECT_EQ(calls, 1);
}

// Cells with the same x + y form a diagonal, numbered 0 to 14. Diagonal i clears at frame 6 i +
// 18, so diagonal 1 clears at 24 and diagonal 14 at 84 + 18 = 102.
TEST(BoardWaves, ReplayCleansDiagonalsEveryTenthOfASecond) {
    BoardWorld w;
    w.Configure();
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            w.Fill(x, y, GridElementType::Green);
    int calls = 0;
    w.board->Replay([&calls] { ++calls; });
    // Diagonal i starts at frame 6 i; a cell clears 0.3 s (18 frames) into its animation.
    int frame = 0;
    // Targets are absolute frame numbers counted from Replay and must rise; one already passed
    // steps nothing.
    auto stepTo = [&](int target) {
        for (; frame < target; ++frame)
            w.world.Step();
    };
    stepTo(17);
    EXPECT_TRUE(w.Cell(0, 0).HasData());
    stepTo(18);
    EXPECT_FALSE(w.Cell(0, 0).HasData());
    EXPECT_TRUE(w.Cell(1, 0).HasData()) << "diagonal 1 clears at frame 24";
    stepTo(24);
    EXPECT_FALSE(w.Cell(1, 0).HasData());
    EXPECT_FALSE(w.Cell(0, 1).HasData());
    stepTo(89);
    EXPECT_EQ(calls, 0);
    stepTo(90);
    EXPECT_EQ(calls, 1) << "1.5 s after the start";
    // The recount ran while the last two diagonals (started at 1.3 and 1.4 s) still held data.
    EXPECT_EQ(w.board->typeCountDictionary().at(GridElementType::Green), 3);
    // The callback comes 12 frames before the last cell clears, so its caller must not take the
    // board for empty yet. At frame 90 diagonal 12 has just cleared, leaving two cells on diagonal
    // 13 and one on 14.
    EXPECT_TRUE(w.Cell(7, 7).HasData());
    stepTo(102);
    EXPECT_FALSE(w.Cell(7, 7).HasData()) << "empty about 1.7 s after the start";
}

TEST(BoardWaves, ReplayPlaysTheSpinOncePerDiagonal) {
    // The constructor clears the recorded plays of the shared backend, so earlier worlds leave
    // nothing here. Configure runs after that, so the exact match also shows it plays no sound.
    Testing::SoundBoardWorld w;
    w.Configure();
    bool done = false;
    w.board->Replay([&done] { done = true; });
    while (!done)
        w.world.Step();
    EXPECT_EQ(w.TakePlays(), std::vector<std::string>(15, "spin.wav"));
}

TEST(BoardWaves, LoseGraysFilledCellsOneEveryTwentiethAndClearsTheSave) {
    // The empty board is the edge case: with no cell to wait for, the callback still comes one
    // frame later and not inside the call.
    for (int filled : {0, 3}) {
        BoardWorld w;
        w.Configure();
        // Puts the cells at (0, 7), (1, 6) and (2, 5), each in its own row and column.
        for (int i = 0; i < filled; ++i)
            w.Fill(i, 7 - i, GridElementType::Pink);
        // Must follow the construction of the world, which deletes all prefs.
        PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, "{\"grid\":[]}");
        int calls = 0;
        w.board->HandleLose([&calls] { ++calls; });
        // Each filled cell waits 0.05 s (3 frames); then one more frame.
        const int frames = filled * 3 + 1;
        // Three cells give 3 * 3 + 1 = 10 frames: nine steps here without a callback, then the
        // tenth below. With no cells the loop does not run.
        for (int f = 1; f < frames; ++f) {
            w.world.Step();
            ASSERT_EQ(calls, 0) << filled << " cells, frame " << f;
        }
        w.world.Step();
        EXPECT_EQ(calls, 1) << filled << " cells";
        EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, "x"), "");
        // Turning gray changes how a cell looks and not its type, so the data must still say pink.
        for (int i = 0; i < filled; ++i) {
            EXPECT_EQ(w.Cell(i, 7 - i).typeData()->type, GridElementType::Pink)
                << "cells keep their data";
        }
    }
}

}  // namespace
}  // namespace Tessel
