// The board's rules on plain values: the fit test at every edge and corner for every shipped
// shape at every angle, checked against a brute-force reading of the rule; the line search's
// results and orders; colour counts; the score's saturation.

#include <climits>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "board/BlockAngle.h"
#include "board/BlockConfigures.h"
#include "board/BoardModel.h"
#include "board/LineSearch.h"
#include "board/ScoreRules.h"

namespace Tessel {
namespace {

using ::testing::ElementsAre;
using Offsets = std::vector<GridCoordinate>;

struct NamedShape {
    std::string name;
    Offsets offsets;
};

// Every shipped shape at each of the four angles, whether or not the spawner deals that angle.
std::vector<NamedShape> EveryShapeAtEveryAngle() {
    std::ifstream file(std::string(TESSEL_RESOURCE_DIR) + "/" + BlockConfigures::RESOURCE_PATH);
    std::stringstream text;
    text << file.rdbuf();
    BlockConfigures configures;
    EXPECT_TRUE(configures.LoadFromJson(text.str()));
    std::vector<NamedShape> shapes;
    for (const BlockData& data : configures.blocks()) {
        const Offsets start = BlockConfigures::GetTemplateCoordinates(data.templateCells);
        for (BlockAngle angle : {BlockAngle::ANGLE_0, BlockAngle::ANGLE_90, BlockAngle::ANGLE_180,
                                 BlockAngle::ANGLE_270}) {
            Offsets turned;
            for (const GridCoordinate& offset : start)
                turned.push_back(RotateByAngle(offset, angle));
            shapes.push_back({data.id + " at " + std::to_string(static_cast<int>(angle)), turned});
        }
    }
    EXPECT_GT(shapes.size(), 8u);
    return shapes;
}

// The rule read the slow way: the anchor and every covered cell are on the board and empty.
bool BruteFits(const bool (&filled)[8][8], const Offsets& offsets, int x, int y) {
    if (filled[x][y])
        return false;
    for (const GridCoordinate& o : offsets) {
        const int cx = x + o.x;
        const int cy = y + o.y;
        if (cx < 0 || cx > 7 || cy < 0 || cy > 7 || filled[cx][cy])
            return false;
    }
    return true;
}

const char* EdgeName(int minX, int maxX, int minY, int maxY) {
    const bool left = minX == 0, right = maxX == 7, bottom = minY == 0, top = maxY == 7;
    if ((left || right) && (bottom || top))
        return "a corner";
    if (left || right)
        return right ? "the right edge" : "the left edge";
    if (bottom || top)
        return top ? "the top edge" : "the bottom edge";
    return "the middle";
}

// For every shape, angle and anchor: the board is filled everywhere except the cells the piece
// would cover there that lie on the board. The piece fits exactly when none of them lies off,
// and then only at that anchor; a piece hanging one cell over an edge must not fit.
TEST(BoardModelFit, EveryShapeAtEveryAngleAgainstEveryEdgeAndCorner) {
    int edgePlacements = 0;
    for (const NamedShape& shape : EveryShapeAtEveryAngle()) {
        const PieceShape piece(shape.offsets);
        for (int x = 0; x < 8; ++x) {
            for (int y = 0; y < 8; ++y) {
                bool filled[8][8];
                for (auto& column : filled)
                    std::fill(std::begin(column), std::end(column), true);
                int minX = 8, maxX = -1, minY = 8, maxY = -1;
                for (const GridCoordinate& o : shape.offsets) {
                    const int cx = x + o.x, cy = y + o.y;
                    minX = std::min(minX, cx), maxX = std::max(maxX, cx);
                    minY = std::min(minY, cy), maxY = std::max(maxY, cy);
                    if (InBoard(cx, cy))
                        filled[cx][cy] = false;
                }
                BoardModel board;
                for (int bx = 0; bx < 8; ++bx)
                    for (int by = 0; by < 8; ++by)
                        if (filled[bx][by])
                            board.Fill(bx, by, GridElementType::Blue);
                const bool expected = BruteFits(filled, shape.offsets, x, y);
                const std::string where = shape.name + " anchored at " + std::to_string(x) + "," +
                                          std::to_string(y) + ", against " +
                                          EdgeName(minX, maxX, minY, maxY);
                ASSERT_EQ(board.FitsAt(piece, x, y), expected) << where;
                ASSERT_EQ(board.Fits(piece), expected) << where;
                if (expected) {
                    ASSERT_EQ(board.FirstFit(piece), GridCoordinate(x, y)) << where;
                    const std::optional<CellMask> cells = piece.At(x, y);
                    ASSERT_TRUE(cells.has_value()) << where;
                    ASSERT_EQ(*cells, ~board.Filled()) << where;
                    edgePlacements += minX == 0 || maxX == 7 || minY == 0 || maxY == 7;
                }
            }
        }
    }
    EXPECT_GT(edgePlacements, 100) << "the table must reach the edges";
}

// Random boards, every shape and angle: the first fitting anchor in scan order (column outer)
// agrees with the brute-force scan.
TEST(BoardModelFit, FirstFitOnRandomBoardsAgreesWithTheBruteForceScan) {
    const std::vector<NamedShape> shapes = EveryShapeAtEveryAngle();
    std::mt19937 random(8);
    for (int round = 0; round < 200; ++round) {
        bool filled[8][8];
        BoardModel board;
        const unsigned density = 1 + round % 4;  // 1/5 .. 4/5 of the cells filled
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y) {
                filled[x][y] = random() % 5 < density;
                if (filled[x][y])
                    board.Fill(x, y, GridElementType::Pink);
            }
        for (const NamedShape& shape : shapes) {
            std::optional<GridCoordinate> expected;
            for (int x = 0; x < 8 && !expected; ++x)
                for (int y = 0; y < 8 && !expected; ++y)
                    if (BruteFits(filled, shape.offsets, x, y))
                        expected = GridCoordinate(x, y);
            ASSERT_EQ(board.FirstFit(PieceShape(shape.offsets)), expected)
                << shape.name << " on board " << round;
        }
    }
}

TEST(BoardModelFit, AShapeWithoutCellsFitsNowhere) {
    EXPECT_FALSE(BoardModel().Fits(PieceShape()));
    EXPECT_EQ(PieceShape(Offsets{{0, 0}, {0, 0}}).CellCount(), 1) << "repeats count once";
}

TEST(BoardModelLines, RowsAndColumnsAreCountedFromTheMask) {
    EXPECT_EQ(CountCompleteLines(0), 0);
    EXPECT_EQ(CountCompleteLines(FULL_BOARD), 16);
    EXPECT_EQ(CountCompleteLines(RowMask(0) | ColumnMask(7)), 2);
    EXPECT_EQ(CountCompleteLines(RowMask(3) & ~CellBit(7, 3)), 0);
}

std::vector<GridCoordinate> CellsOf(const LineSearchResult& result) {
    std::vector<GridCoordinate> cells;
    for (uint8_t index : result.Cells())
        cells.push_back(CellAt(index));
    return cells;
}

BreakingOrders NoOrders() {
    BreakingOrders orders;
    orders.fill(-1);
    return orders;
}

// The search on plain values: a row and a column through one piece cell, the crossing cell
// once, each line's cells from index 0 to 7, orders by distance from the piece.
TEST(BoardModelLines, SearchFindsEachLineOnceWithDistancesAsOrders) {
    const CellMask filled = (RowMask(2) | ColumnMask(5)) & ~CellBit(5, 2);
    const GridCoordinate piece[] = {{5, 2}};
    BreakingOrders orders = NoOrders();
    LineSearchResult result;
    SearchLines({filled, piece, CellBit(5, 2)}, orders, result);
    EXPECT_THAT(result.Lines(), ElementsAre(GridCoordinate(-1, 2), GridCoordinate(5, -1)));
    const std::vector<GridCoordinate> cells = CellsOf(result);
    ASSERT_EQ(cells.size(), 15u);
    EXPECT_EQ(cells[5], GridCoordinate(5, 2)) << "the crossing cell at its place in the row";
    EXPECT_EQ(cells[8], GridCoordinate(5, 0)) << "the column follows from its bottom";
    EXPECT_EQ(orders[CellIndex(0, 2)], 5);
    EXPECT_EQ(orders[CellIndex(5, 2)], 0);
    EXPECT_EQ(orders[CellIndex(5, 7)], 5);
    EXPECT_EQ(orders[CellIndex(0, 0)], -1);

    // Nothing complete: no lines, no cells.
    SearchLines({0, piece, CellBit(5, 2)}, orders, result);
    EXPECT_EQ(result.lineCount, 0);
    EXPECT_EQ(result.cellCount, 0);
}

TEST(BoardModelColours, CountsFollowFillsAndClears) {
    BoardModel board;
    board.Fill(0, 0, GridElementType::Cyan);
    board.Fill(ColumnMask(3), GridElementType::Yellow);
    board.Fill(7, 7, GridElementType::Gray);
    board.Clear(3, 0);
    EXPECT_THAT(board.ColourCounts(), ElementsAre(1, 0, 7, 0, 0, 1));
    EXPECT_FALSE(board.IsFilled(3, 0));
    EXPECT_EQ(board.Colour(3, 1), GridElementType::Yellow);
    board.Clear(FULL_BOARD);
    EXPECT_EQ(board.Filled(), 0u);
}

// A corrupt stored score near the limit must not wrap to a negative score.
TEST(ScoreRules, AddingHoldsAtTheLargestScore) {
    EXPECT_EQ(ScoreRules::AddSaturated(5, 7), 12);
    EXPECT_EQ(ScoreRules::AddSaturated(INT_MAX - 3, 10), INT_MAX);
    EXPECT_EQ(ScoreRules::AddSaturated(INT_MAX, 0), INT_MAX);
}

}  // namespace
}  // namespace Tessel
