// The lab's bots and the bit-board helpers they stand on.

#include <gtest/gtest.h>

#include <set>
#include <tuple>

#include "app/lab/Bots.h"
#include "engine/core/Random.h"

namespace Tessel {
namespace {

// Cell by cell, from the definitions.
struct Counted {
    // Full rows plus full columns, so a full board counts 2 * BOARD_SIZE.
    int lines = 0;
    // The union of the full lines' cells: a cell where a full row and a full column cross appears
    // once, though both lines are counted.
    CellMask lineCells = 0;
    int holes = 0;
};

// Cells off the board count as filled, so the edge closes holes and counts as a touched side.
// InBoard is tested first, so CellBit is never asked for a cell outside the board.
bool FilledOrEdge(CellMask filled, int x, int y) {
    return !InBoard(x, y) || (filled & CellBit(x, y)) != 0;
}

// The slow reference that the bit-board helpers are compared with. It only reads the board, so
// clearing one line cannot hide another that crosses it.
Counted CountCellByCell(CellMask filled) {
    Counted c;
    for (int i = 0; i < BOARD_SIZE; ++i) {
        bool row = true, column = true;
        for (int j = 0; j < BOARD_SIZE; ++j) {
            // One pass checks row i and column i together: j runs along x for the row and along y
            // for the column.
            row = row && FilledOrEdge(filled, j, i);
            column = column && FilledOrEdge(filled, i, j);
        }
        for (int j = 0; j < BOARD_SIZE; ++j) {
            c.lineCells |= (row ? CellBit(j, i) : 0) | (column ? CellBit(i, j) : 0);
        }
        c.lines += int(row) + int(column);
    }
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            // A hole is an empty cell with all four neighbours filled or off the board. An empty
            // corner therefore needs only its two neighbours on the board to be filled.
            c.holes += !FilledOrEdge(filled, x, y) && FilledOrEdge(filled, x - 1, y) &&
                       FilledOrEdge(filled, x + 1, y) && FilledOrEdge(filled, x, y - 1) &&
                       FilledOrEdge(filled, x, y + 1);
        }
    }
    return c;
}

// Counts sides, not cells: a filled cell between two placed ones is counted from both. Placed
// cells that are also in filled count as neighbours of each other, so two side by side add one
// side each.
int TouchingCellByCell(CellMask filled, CellMask placed) {
    int sides = 0;
    for (int x = 0; x < BOARD_SIZE; ++x) {
        for (int y = 0; y < BOARD_SIZE; ++y) {
            if ((placed & CellBit(x, y)) == 0)
                continue;
            sides += FilledOrEdge(filled, x - 1, y) + FilledOrEdge(filled, x + 1, y) +
                     FilledOrEdge(filled, x, y - 1) + FilledOrEdge(filled, x, y + 1);
        }
    }
    return sides;
}

TEST(LabBitBoard, LinesHolesAndTouchingAgreeWithACellByCellCount) {
    // The fixed seed makes a failing round come back on the next run.
    Engine::Random random(5);
    for (int round = 0; round < 3000; ++round) {
        // Dense boards, so that full lines and holes are common; some nearly full.
        CellMask filled = 0;
        const float density = round % 3 == 0 ? 0.97f : round % 3 == 1 ? 0.8f : 0.5f;
        for (int cell = 0; cell < BOARD_CELLS; ++cell) {
            if (random.Value() < density)
                filled |= CellMask{1} << cell;
        }
        // The first two rounds replace the random board with the extremes, full and empty, instead
        // of leaving them to chance.
        if (round == 0)
            filled = FULL_BOARD;
        if (round == 1)
            filled = 0;
        // Masking with filled keeps placed a subset of the board, like a piece that has already
        // been dropped. OR-ing two draws tends to leave more cells in it than one draw would.
        const CellMask placed = filled & (random.Engine()() | random.Engine()());
        const Counted expected = CountCellByCell(filled);
        const CompleteLines found = FindCompleteLines(filled);
        ASSERT_EQ(found.count, expected.lines) << std::hex << filled;
        ASSERT_EQ(found.cells, expected.lineCells) << std::hex << filled;
        ASSERT_EQ(OneCellHoles(filled), expected.holes) << std::hex << filled;
        ASSERT_EQ(TouchingSides(filled, placed), TouchingCellByCell(filled, placed))
            << std::hex << filled << " " << placed;
    }
}

BoardModel BoardWith(std::initializer_list<GridCoordinate> filled) {
    BoardModel board;
    for (const GridCoordinate& cell : filled)
        board.Fill(cell.x, cell.y, GridElementType::Blue);
    return board;
}

// Row 0 full but for (6, 0).
BoardModel RowGap() {
    return BoardWith({{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {7, 0}});
}

// Cells are offsets from the anchor that a drop names; kBar5 lies along x.
const std::vector<GridCoordinate> kSingle{{0, 0}};
const std::vector<GridCoordinate> kSquare{{0, 0}, {1, 0}, {0, 1}, {1, 1}};
const std::vector<GridCoordinate> kBar5{{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}};

TEST(LabBots, GreedyAndRandomChooseByTheirRule) {
    // The trays below hold pointers to these two shapes, so the shapes must outlive the table.
    const PieceShape single(kSingle), square(kSquare);
    BoardModel full;
    full.Fill(FULL_BOARD, GridElementType::Blue);
    struct Case {
        const char* name;
        BotKind bot;
        BoardModel board;
        TrayShapes tray;
        // Empty means that the bot must find no drop at all.
        std::optional<std::tuple<int, int, int>> drop;  // slot, x, y
    };
    // In the first case the single at (6, 0) completes row 0. The square cannot fill that gap,
    // since both (5, 0) and (7, 0) are taken, so the bot has to pick slot 1 over slot 0.
    const Case cases[] = {
        {"greedy clears the line",
         BotKind::Greedy,
         RowGap(),
         {&square, &single, nullptr},
         std::tuple{1, 6, 0}},
        // No line anywhere: the corner is the snuggest place (two edges and the filled (1, 0)).
        {"greedy hugs the edges",
         BotKind::Greedy,
         BoardWith({{1, 0}}),
         {nullptr, &single, nullptr},
         std::tuple{1, 0, 0}},
        {"greedy: nothing fits", BotKind::Greedy, full, {&single, nullptr, nullptr}, std::nullopt},
        {"lookahead: nothing fits",
         BotKind::Lookahead,
         full,
         {&square, &single, nullptr},
         std::nullopt},
        {"random: empty tray",
         BotKind::Random,
         RowGap(),
         {nullptr, nullptr, nullptr},
         std::nullopt},
    };
    for (const Case& c : cases) {
        const std::optional<BotDrop> drop = MakeBot(c.bot, 1)->Choose(c.board, c.tray);
        // Stops when only one side has a drop, so *c.drop below is not read while empty.
        ASSERT_EQ(drop.has_value(), c.drop.has_value()) << c.name;
        if (drop) {
            EXPECT_EQ(std::tuple(drop->slot, drop->x, drop->y), *c.drop) << c.name;
        }
    }
}

// Drops `shape` at `anchor` and clears the complete lines, cell by cell.
CellMask DropAndClear(CellMask filled, const std::vector<GridCoordinate>& shape, int x, int y) {
    // There is no check for overlap or for the board's edge here; callers ask FitsAt about the
    // same board and anchor first.
    for (const GridCoordinate& c : shape)
        filled |= CellBit(x + c.x, y + c.y);
    // The lines are found before any cell is removed, so a full row and a full column that cross
    // are both cleared.
    return filled & ~CountCellByCell(filled).lineCells;
}

// FilledOrEdge answers both questions at once: a cell off the board blocks the drop just as a
// filled one does.
bool FitsAt(CellMask filled, const std::vector<GridCoordinate>& shape, int x, int y) {
    for (const GridCoordinate& c : shape) {
        if (FilledOrEdge(filled, x + c.x, y + c.y))
            return false;
    }
    return true;
}

// The most pieces of `tray` that some order and placement drops, trying everything.
int MostPlaceable(CellMask filled, const std::vector<const std::vector<GridCoordinate>*>& tray) {
    // With an empty tray the loops do not run and this 0 is the answer, which ends the recursion.
    int best = 0;
    for (size_t i = 0; i < tray.size(); ++i) {
        // Removes one entry by position, so the twin of a shape that is in the tray twice stays
        // available.
        auto rest = tray;
        rest.erase(rest.begin() + static_cast<std::ptrdiff_t>(i));
        for (int x = 0; x < BOARD_SIZE; ++x) {
            for (int y = 0; y < BOARD_SIZE; ++y) {
                if (FitsAt(filled, *tray[i], x, y))
                    best = std::max(best,
                                    1 + MostPlaceable(DropAndClear(filled, *tray[i], x, y), rest));
                // No order can beat placing every piece, so the search stops here. Without this,
                // roomy boards would be searched to the end for nothing.
                if (best == int(tray.size()))
                    return best;
            }
        }
    }
    return best;
}

TEST(LabBots, LookaheadPlacesTheWholeTrayWheneverSomeOrderCan) {
    // Crowded boards without complete lines, and trays of shapes that often strand a piece
    // (twins included); the lookahead's drops, one after the other, must place as many pieces
    // as the best order does.
    const std::vector<GridCoordinate> kBar3{{0, 0}, {0, 1}, {0, 2}};
    const std::vector<const std::vector<GridCoordinate>*> shapes{&kSingle, &kSquare, &kBar5,
                                                                 &kBar3};
    Engine::Random random(11);
    int strandedByGreedy = 0;
    for (int round = 0; round < 60; ++round) {
        CellMask filled = 0;
        for (int cell = 0; cell < BOARD_CELLS; ++cell) {
            if (random.Value() < 0.62f)
                filled |= CellMask{1} << cell;
        }
        // One pass is enough: taking cells away cannot complete another line.
        filled &= ~CountCellByCell(filled).lineCells;
        std::vector<const std::vector<GridCoordinate>*> tray;
        // Relies on Range leaving out its upper bound, as the index must stay below shapes.size().
        for (int i = 0; i < 3; ++i)
            tray.push_back(shapes[size_t(random.Range(0, int(shapes.size())))]);
        const int most = MostPlaceable(filled, tray);

        // Plays one tray with a bot until it finds no drop, and returns how many pieces it placed.
        // Each call starts from the same filled and tray, so the two bots can be compared.
        auto play = [&](BotKind kind) {
            std::array<PieceShape, 3> pieces;
            TrayShapes left{};
            for (size_t i = 0; i < 3; ++i) {
                pieces[i] = PieceShape(*tray[i]);
                // The tray points into pieces, whose elements keep their addresses for the whole
                // call.
                left[i] = &pieces[i];
            }
            CellMask board = filled;
            const auto bot = MakeBot(kind, 1);
            int placed = 0;
            BoardModel model;
            for (;;) {
                // The model is rebuilt from the mask before every choice, so the bot sees the
                // board as DropAndClear left it and the model never has to clear lines itself.
                model = BoardModel{};
                model.Fill(board, GridElementType::Blue);
                const std::optional<BotDrop> drop = bot->Choose(model, left);
                // A used slot becomes null, so after three drops the tray is empty. The loop ends
                // only because Choose returns nothing for an empty tray.
                if (!drop)
                    return placed;
                EXPECT_TRUE(FitsAt(board, *tray[size_t(drop->slot)], drop->x, drop->y));
                board = DropAndClear(board, *tray[size_t(drop->slot)], drop->x, drop->y);
                left[size_t(drop->slot)] = nullptr;
                ++placed;
            }
        };
        // The test is for equality: fewer means a stranded piece, and more would mean that the
        // exhaustive search or the count is wrong.
        ASSERT_EQ(play(BotKind::Lookahead), most) << "round " << round << std::hex << filled;
        strandedByGreedy += play(BotKind::Greedy) < most ? 1 : 0;
    }
    // The fixture is worth having only if greedy falls into some of its traps.
    EXPECT_GT(strandedByGreedy, 0);
}

TEST(LabBots, RandomDrawsEveryLegalDropAndOnlyThose) {
    const PieceShape single(kSingle), square(kSquare);
    // Full but for four cells, no 2 x 2 of them: the square fits nowhere, the single in four
    // places (the board has complete lines, which a bot does not mind).
    BoardModel board;
    board.Fill(FULL_BOARD, GridElementType::Blue);
    for (const GridCoordinate& cell : {GridCoordinate{0, 0}, {1, 0}, {4, 0}, {4, 1}})
        board.Clear(cell.x, cell.y);
    // All drops are from slot 1, which holds the single.
    const std::set<std::tuple<int, int, int>> legal{{1, 0, 0}, {1, 1, 0}, {1, 4, 0}, {1, 4, 1}};
    std::set<std::tuple<int, int, int>> seen;
    const auto bot = MakeBot(BotKind::Random, 3);
    // The board and tray stay the same on each turn, so all 200 draws choose among the same four
    // drops. If they are drawn evenly, missing one of them has a chance of about 4 * 0.75^200,
    // practically none.
    for (int i = 0; i < 200; ++i) {
        const std::optional<BotDrop> drop = bot->Choose(board, {&square, &single, nullptr});
        ASSERT_TRUE(drop);
        seen.insert({drop->slot, drop->x, drop->y});
    }
    // Comparing the sets checks both directions: a legal drop never drawn fails, and so does an
    // illegal one drawn once.
    EXPECT_EQ(seen, legal);
}

}  // namespace
}  // namespace Tessel
