// Board geometry and the fit test.

#include <gtest/gtest.h>

#include "board/Block.h"
#include "board/BlockConfigures.h"
#include "board/BlockPrefabs.h"
#include "board/GridCoordinate.h"
#include "engine/platform/Resources.h"
#include "tests/board/BoardTestFixture.h"
#include "tests/support/ResourceRoot.h"

namespace Tessel {
namespace {

using Testing::BoardWorld;

TEST(GridCoordinate, CompareNeedsBothComponents) {
    EXPECT_TRUE(GridCoordinate(3, -2).Compare(GridCoordinate(3, -2)));
    EXPECT_FALSE(GridCoordinate(3, -2).Compare(GridCoordinate(3, 2)));
    // Each unequal pair differs in one sign only, so comparing sizes without signs, or only one
    // component, would be caught.
    EXPECT_FALSE(GridCoordinate(3, -2).Compare(GridCoordinate(-3, -2)));
}

TEST(GridLookup, CellsSitAtTheirLocalPositionsAndOutsideIsNone) {
    BoardWorld w;
    EXPECT_EQ(w.board->GetElement(0, 0), nullptr) << "no cell before DoConfigure";
    w.Configure();
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            GridElement* cell = w.board->GetElement(x, y);
            ASSERT_NE(cell, nullptr);
            EXPECT_EQ(cell->coordinate(), GridCoordinate(x, y));
            EXPECT_EQ(cell->GetTransform().Parent(), w.container);
            // Cells are one unit apart and centred on the container: cell (0, 0) sits at (-3.5,
            // -3.5) and cell (7, 7) at (3.5, 3.5), so the board covers -4 to 4 on both axes.
            EXPECT_EQ(cell->GetTransform().LocalPosition(), Engine::Vec3(x - 3.5f, y - 3.5f, 0.f));
        }
    }
    EXPECT_EQ(Board::GetLocalPositionByGridIndex(7, 0), Engine::Vec2(3.5f, -3.5f));
    // One step past each of the four edges. Callers get null there and have to check for it.
    for (auto [x, y] : {std::pair{8, 0}, {0, 8}, {-1, 0}, {0, -1}}) {
        EXPECT_EQ(w.board->GetElement(x, y), nullptr) << x << "," << y;
    }
}

TEST(GridLookup, WorldPositionsMapThroughTheContainer) {
    BoardWorld w;
    w.Configure();
    // Place and scale the board the way a scene does.
    w.board->GetTransform().SetLocalPosition({0.f, 1.05f, 0.f});
    // At half scale a cell is half a world unit wide, so a lookup that skipped the container's
    // transform would land on the wrong cell.
    w.container->SetLocalScale({0.5f, 0.5f, 1.f});
    // Takes a point in container units and turns it into a world position, so the table below can
    // be written in board units whatever the placement.
    auto at = [&](float lx, float ly) {
        const Engine::Vec2 world = w.container->TransformPoint({lx, ly});
        return w.board->GetElementByWorldPosition({world.x, world.y, 0.f});
    };
    // The lower edge belongs to the board and the upper one does not. The column is x + 4 rounded
    // down: 3.99 gives 7, -0.01 gives 3, and 4 gives 8, which is outside. For -4.01 the result is
    // -1; rounding toward zero would wrongly give column 0.
    struct Case {
        float x, y;
        int cellX, cellY;  // -1: none
    } cases[] = {
        {-4.f, -4.f, 0, 0},    {3.99f, 3.99f, 7, 7}, {4.f, 0.f, -1, -1},     {0.f, 4.f, -1, -1},
        {-4.01f, 0.f, -1, -1}, {0.f, 0.f, 4, 4},     {-0.01f, -0.01f, 3, 3}, {-3.5f, 2.2f, 0, 6},
    };
    for (const Case& c : cases) {
        GridElement* cell = at(c.x, c.y);
        if (c.cellX < 0) {
            EXPECT_EQ(cell, nullptr) << c.x << "," << c.y;
        } else {
            ASSERT_NE(cell, nullptr) << c.x << "," << c.y;
            EXPECT_EQ(cell->coordinate(), GridCoordinate(c.cellX, c.cellY)) << c.x << "," << c.y;
        }
    }
}

TEST(GridFit, TableOfBoardsAndPieces) {
    using Coords = std::vector<GridCoordinate>;
    // Pieces are lists of offsets from an anchor cell. Offsets may be negative, so the anchor need
    // not be the lowest or leftmost cell.
    const Coords single{{0, 0}};
    const Coords square3{{0, 0}, {1, 0}, {2, 0}, {0, 1}, {1, 1}, {2, 1}, {0, 2}, {1, 2}, {2, 2}};
    const Coords barDown5{{0, 0}, {0, -1}, {0, -2}, {0, -3}, {0, -4}};
    const Coords cornerLeft{{0, 0}, {-1, 0}, {0, 1}};

    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas capture nothing and work only on the board they
        // are given.
        void (*fill)(BoardWorld&);
        Coords piece;
        bool fits;
    } cases[] = {
        {"empty board, 3x3", [](BoardWorld&) {}, square3, true},
        {"empty board, bar of 5 down", [](BoardWorld&) {}, barDown5, true},
        {"full board, single",
         [](BoardWorld& w) {
             for (int x = 0; x < 8; ++x)
                 for (int y = 0; y < 8; ++y)
                     w.Fill(x, y);
         },
         single, false},
        {"one hole, single",
         [](BoardWorld& w) {
             // Only (6, 1) stays free, away from the corners and edges, so the search has to reach
             // the inside of the board.
             for (int x = 0; x < 8; ++x)
                 for (int y = 0; y < 8; ++y)
                     if (x != 6 || y != 1)
                         w.Fill(x, y);
         },
         single, true},
        // Rows 4..7 filled: the downward bar needs an anchor row of 4 or more.
        {"upper half full, bar of 5 down",
         [](BoardWorld& w) {
             // Rows 0 to 3 leave a height of four, one less than the bar needs.
             for (int x = 0; x < 8; ++x)
                 for (int y = 4; y < 8; ++y)
                     w.Fill(x, y);
         },
         barDown5, false},
        {"rows 0..4 free, bar of 5 down",
         [](BoardWorld& w) {
             // With row 4 free as well, an anchor there reaches down to 4 - 4 = 0 and the bar fits
             // exactly.
             for (int x = 0; x < 8; ++x)
                 for (int y = 5; y < 8; ++y)
                     w.Fill(x, y);
         },
         barDown5, true},
        // A checkerboard leaves no two neighbours free.
        {"checkerboard, corner",
         [](BoardWorld& w) {
             // The four direct neighbours of a free cell are all filled, and the corner needs its
             // anchor's left neighbour free.
             for (int x = 0; x < 8; ++x)
                 for (int y = 0; y < 8; ++y)
                     if ((x + y) % 2 == 0)
                         w.Fill(x, y);
         },
         cornerLeft, false},
        // Column 0 is the only free one: a corner reaching left from its anchor cannot fit.
        {"only column 0 free, corner reaching left",
         [](BoardWorld& w) {
             // An anchor in column 0 would need column -1, and an anchor in column 1 stands on a
             // filled cell.
             for (int x = 1; x < 8; ++x)
                 for (int y = 0; y < 8; ++y)
                     w.Fill(x, y);
         },
         cornerLeft, false},
        {"only columns 0 and 1 free, corner reaching left",
         [](BoardWorld& w) {
             // An anchor at (1, 0) now covers (1, 0), (0, 0) and (1, 1), all free.
             for (int x = 2; x < 8; ++x)
                 for (int y = 0; y < 8; ++y)
                     w.Fill(x, y);
         },
         cornerLeft, true},
    };
    for (const Case& c : cases) {
        // A new world for each case keeps the cells filled by one case out of the next.
        BoardWorld w;
        w.Configure();
        c.fill(w);
        EXPECT_EQ(w.board->CheckIfAvailableForCoordinates(c.piece), c.fits) << c.name;
    }
}

TEST(GridFit, LiveBarOfFiveAtNinetyFitsOnlyFromRowFour) {
    // The live piece: the shipped bar of five, turned to ANGLE_90 (offsets (0, 0) .. (0, -4)).
    BlockConfigures catalogue;
    {
        Testing::ScopedResourceRoot shipped;
        catalogue.LoadFromResources();
    }
    // Only column 0, rows 0..topFree, is free.
    for (int topFree = 0; topFree < 8; ++topFree) {
        BoardWorld w;
        w.Configure();
        Block& bar =
            *BlockPrefabs::Build(w.world, nullptr, catalogue.GetBlockById("Block_11_5"), {})
                 .GetComponent<Block>();
        bar.Configure(BlockAngle::ANGLE_90);
        // Confirms what the test rests on: the bar hangs down four cells from its anchor. If the
        // shipped shape changed, this would stop the test before the fit checks mislead.
        ASSERT_EQ(bar.relativeGridCoordinates().back(), GridCoordinate(0, -4));
        // Fills everything but the free part of column 0, so no other place on the board can hold
        // the piece.
        for (int x = 0; x < 8; ++x)
            for (int y = 0; y < 8; ++y)
                if (x != 0 || y > topFree)
                    w.Fill(x, y);
        // With topFree at 3 the column has four free cells and the bar fails; at 4 it has five and
        // the anchor fits on row 4.
        EXPECT_EQ(w.board->CheckIfAvailableForBlock(bar), topFree >= 4)
            << "free rows 0.." << topFree;
        // Turned back, the bar lies across and cannot fit in a single free column, even when all
        // eight rows are free. The test of a live piece uses only the angle it has now.
        bar.Configure(BlockAngle::ANGLE_0);
        EXPECT_FALSE(w.board->CheckIfAvailableForBlock(bar)) << "other angles are not tried";
    }
}

}  // namespace
}  // namespace Tessel
