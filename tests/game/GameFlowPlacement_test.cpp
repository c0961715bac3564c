// One drop from finger to board, through the real touch path: what it scores, what refuses it,
// the guard that keeps a second drop out while lines break, the refill of an empty tray, the
// frame timing of the breaking wave, and a drop that loses the game.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/render/SpriteRenderer.h"
#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::CountOf;
using Testing::FilledCells;
using Testing::GameSession;
using Testing::HighlightedCells;
using Testing::TempDir;

using Cells = std::vector<GridCoordinate>;

// Each test lays out board cells and tray pieces, holds or drops a piece by touch and then reads
// the board, tray, score and sounds of a running GameSession. GameFlowPlacement starts the game,
// and two parameterized fixtures built on it run one body over a table of scores or of refusals.
// Row, Column and Join build the cell lists used for setup and for expectations. Order matters:
// earlier sounds are drained before the action under test, and the game must settle or reach a
// polled state before its results are checked.
Cells Row(int y, int fromX, int toX) {
    Cells cells;
    for (int x = fromX; x <= toX; ++x)
        cells.emplace_back(x, y);
    return cells;
}
// Both ends are included, as in Row: Column(7, 1, 7) gives the seven cells (7, 1) to (7, 7). A
// start above the end gives an empty list.
Cells Column(int x, int fromY, int toY) {
    Cells cells;
    for (int y = fromY; y <= toY; ++y)
        cells.emplace_back(x, y);
    return cells;
}
// Cells shared by two parts stay in the list twice, so callers pass parts that do not overlap or
// put the result into a set.
Cells Join(std::initializer_list<Cells> parts) {
    Cells all;
    for (const Cells& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

// A game that takes drags, with an empty board.
class GameFlowPlacement : public ::testing::Test {
protected:
    // A failed ASSERT here makes GoogleTest skip the test body, so no test runs on a game that
    // never started. Draining the sounds keeps those of the start-up out of later counts.
    void SetUp() override {
        ASSERT_TRUE(game.StartPlaying());
        game.TakeSounds();
    }
    void FillAll(const Cells& cells) {
        for (const GridCoordinate& c : cells)
            game.Fill(c.x, c.y);
    }
    // The board cells the piece in `slot` covers with its first cell on (column, row).
    Cells Covered(int slot, int column, int row) {
        // The slot must hold a piece, so this has to be called before the drop: a placed piece
        // leaves its slot null.
        Cells cells;
        for (const GridCoordinate& offset :
             game.Spawner().GetBlock(slot)->relativeGridCoordinates())
            cells.emplace_back(column + offset.x, row + offset.y);
        return cells;
    }

    // The folder is declared before the session because the session's initializer reads its path,
    // and because members are destroyed in reverse order, which ends the session while the folder
    // object still exists.
    TempDir dir;
    GameSession game{dir.Path()};
};

// One drop and its expected outcome. The target is the board cell under the piece's first cell;
// the piece's other cells follow from its offsets.
struct ScoringCase {
    const char* name;
    const char* pieceId;
    Cells filled;
    GridCoordinate target;
    // Rows and columns are counted together, so two rows and a column make 3.
    int lines;
    // One point for each cell of the piece plus a bonus that grows faster than the line count: 10
    // for one line, 30 for two (as in the wave test) and 60 for three.
    int points;
    const char* sound;
};

// GoogleTest finds this by argument-dependent lookup and prints the case's name in its messages
// instead of the struct's bytes.
void PrintTo(const ScoringCase& c, std::ostream* os) {
    *os << c.name;
}

// WithParamInterface adds only the parameter. TestWithParam would bring in a second
// ::testing::Test base beside the one GameFlowPlacement already has.
class GameFlowScoring : public GameFlowPlacement,
                        public ::testing::WithParamInterface<ScoringCase> {};

TEST_P(GameFlowScoring, ScoresCellsPlusLineBonusAndClearsTheCompletedLines) {
    const ScoringCase& c = GetParam();
    FillAll(c.filled);
    // Cyan differs from the Pink of the prepared cells, so the board afterwards tells which
    // surviving cells came from the piece.
    game.SetSlot(1, c.pieceId, BlockAngle::ANGLE_0, GridElementType::Cyan);
    game.RunFrames(15);
    const Cells covered = Covered(1, c.target.x, c.target.y);

    // Expected board: the old cells and the piece's, less every row and column now complete.
    std::set<std::pair<int, int>> after;
    for (const GridCoordinate& cell : Join({c.filled, covered}))
        after.insert({cell.x, cell.y});
    // The complete lines are worked out here from the cells alone, without asking the game. Rows
    // and columns are both judged before anything is removed, so a cell where two lines cross
    // counts for both.
    std::set<int> fullRows, fullColumns;
    for (int i = 0; i < 8; ++i) {
        bool row = true, column = true;
        for (int j = 0; j < 8; ++j) {
            row = row && after.count({j, i});
            column = column && after.count({i, j});
        }
        if (row)
            fullRows.insert(i);
        if (column)
            fullColumns.insert(i);
    }
    // This checks the table itself: a piece or target that does not complete the stated number of
    // lines stops the test before the game is blamed.
    ASSERT_EQ(static_cast<int>(fullRows.size() + fullColumns.size()), c.lines) << "bad case";
    std::vector<std::string> expected;
    // The set runs through x first and then y, and the vectors are compared element by element, so
    // FilledCells has to list the cells in that same order.
    for (const auto& [x, y] : after) {
        if (fullRows.count(y) || fullColumns.count(x))
            continue;
        const bool piece = std::count(covered.begin(), covered.end(), GridCoordinate(x, y)) > 0;
        expected.push_back(std::to_string(x) + "," + std::to_string(y) + ":" +
                           (piece ? "5" : "3"));  // Cyan piece, Pink board
    }

    game.Drop(1, c.target.x, c.target.y);
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(game.Score().currentScore(), c.points);
    EXPECT_EQ(FilledCells(game.GameBoard()), expected);
    EXPECT_EQ(game.Spawner().GetBlock(1), nullptr) << "the placed piece left the tray";
    EXPECT_EQ(game.Game().placedBlockCount(), 1);
    const std::vector<std::string> sounds = game.TakeSounds();
    EXPECT_EQ(CountOf(sounds, c.sound), 1) << ::testing::PrintToString(sounds);
    EXPECT_EQ(CountOf(sounds, "placed_failed.wav"), 0);
    // Any of the three clips may be the one drawn, so their counts are added: exactly one voice
    // for two or more lines, none below that.
    int voices = 0;
    for (const char* voice : {"voice_1.wav", "voice_2.wav", "voice_3.wav"})
        voices += CountOf(sounds, voice);
    EXPECT_EQ(voices, c.lines >= 2 ? 1 : 0);
    EXPECT_TRUE(HighlightedCells(game.GameBoard()).empty());
}

// In BarCompletesAColumn the bar covers (4, 0) and (5, 0), and only column 5 clears, so (4, 0)
// stays. In the three-line case the piece covers columns 0 to 2 of rows 0 to 2; rows 0 and 1 and
// column 0 clear, which leaves (1, 2) and (2, 2).
INSTANTIATE_TEST_SUITE_P(
    Drops, GameFlowScoring,
    ::testing::Values(
        ScoringCase{"SingleNoLine", "Block_1", {}, {3, 3}, 0, 1, "placed.wav"},
        ScoringCase{"SquareNoLineNextToCells", "Block_4", Row(0, 0, 6), {2, 1}, 0, 4, "placed.wav"},
        ScoringCase{
            "SingleCompletesARow", "Block_1", Row(0, 0, 6), {7, 0}, 1, 1 + 10, "break_1.wav"},
        ScoringCase{
            "BarCompletesAColumn", "Block_11_2", Column(5, 1, 7), {4, 0}, 1, 2 + 10, "break_1.wav"},
        ScoringCase{"SquareCompletesTwoRowsAndAColumn",
                    "Block_9",
                    Join({Row(0, 3, 7), Row(1, 3, 7), Column(0, 3, 7)}),
                    {0, 0},
                    3,
                    9 + 60,
                    "break_3.wav"}),
    [](const ::testing::TestParamInfo<ScoringCase>& info) { return info.param.name; });

// --- refused drops ------------------------------------------------------------------------------

enum class Refusal { CellOffTheBoard, OverAnOccupiedCell, TapWithoutMove, ReleasedAboveTheBoard };

// There is no default label, so a compiler that checks enum switches can report a new value
// without a case. The last return serves values outside the enum.
const char* Name(Refusal refusal) {
    switch (refusal) {
        case Refusal::CellOffTheBoard:
            return "CellOffTheBoard";
        case Refusal::OverAnOccupiedCell:
            return "OverAnOccupiedCell";
        case Refusal::TapWithoutMove:
            return "TapWithoutMove";
        case Refusal::ReleasedAboveTheBoard:
            return "ReleasedAboveTheBoard";
    }
    return "Unknown";
}
void PrintTo(Refusal refusal, std::ostream* os) {
    *os << Name(refusal);
}

class GameFlowRefusedDrop : public GameFlowPlacement,
                            public ::testing::WithParamInterface<Refusal> {};

TEST_P(GameFlowRefusedDrop, PlaysPlacedFailedAndLeavesThePieceInItsSlot) {
    game.SetSlot(0, "Block_11_2");  // cells (0, 0) and (1, 0)
    game.SetSlot(1, "Block_4");     // cells (0, 0), (1, 0), (0, 1), (1, 1)
    game.Fill(3, 3);
    game.RunFrames(15);
    // Only the occupied-cell case uses the square in slot 1; the others use the bar in slot 0.
    const int slot = GetParam() == Refusal::OverAnOccupiedCell ? 1 : 0;
    Block* piece = game.Spawner().GetBlock(slot);
    const Engine::Vec3 home = piece->originalPosition();
    // The board already holds (3, 3), so a refused drop is compared with this snapshot and not
    // with an empty board.
    const std::vector<std::string> board = FilledCells(game.GameBoard());
    game.TakeSounds();

    switch (GetParam()) {
        case Refusal::CellOffTheBoard:
            game.Drop(0, 7, 4);  // the second cell would sit on column 8
            break;
        case Refusal::OverAnOccupiedCell:
            // The square would cover (2, 2) to (3, 3), so only its last cell collides. Testing the
            // first cell alone would let this drop through.
            game.Drop(1, 2, 2);  // (3, 3) is taken
            break;
        case Refusal::TapWithoutMove:
            // The finger lifts where it pressed, so the piece is picked up but never dragged.
            game.Press(game.SlotPress(0));
            game.RunFrames(5);
            game.Lift();
            break;
        case Refusal::ReleasedAboveTheBoard: {
            // Screen y grows downward while board rows count upward: row 7 is the top row, and
            // subtracting from y moves the finger above it.
            const Engine::Vec2 top = game.Over(0, 3, 7);
            game.HoldAt(0, {top.x, top.y - 300.f});  // about four cells above the top row
            game.Lift();
            break;
        }
    }
    ASSERT_TRUE(game.Settle());
    game.RunFrames(30);  // the flight home

    const std::vector<std::string> sounds = game.TakeSounds();
    EXPECT_EQ(CountOf(sounds, "placed_failed.wav"), 1) << ::testing::PrintToString(sounds);
    EXPECT_EQ(CountOf(sounds, "placed.wav"), 0);
    // The pointer comparison shows that the same piece came back, not a fresh one dealt into the
    // slot. Its position and tray scale must be restored as well, since a held piece may have
    // changed both.
    EXPECT_EQ(game.Spawner().GetBlock(slot), piece);
    EXPECT_EQ(piece->GetTransform().Position(), home);
    EXPECT_FLOAT_EQ(piece->GetTransform().LocalScale().x, piece->settings().trayScale);
    EXPECT_EQ(FilledCells(game.GameBoard()), board);
    EXPECT_EQ(game.Score().currentScore(), 0);
    EXPECT_EQ(game.Game().placedBlockCount(), 0);
    EXPECT_TRUE(HighlightedCells(game.GameBoard()).empty());
    EXPECT_TRUE(game.Targets().ReadyForDrag());
}

INSTANTIATE_TEST_SUITE_P(Drops, GameFlowRefusedDrop,
                         ::testing::Values(Refusal::CellOffTheBoard, Refusal::OverAnOccupiedCell,
                                           Refusal::TapWithoutMove, Refusal::ReleasedAboveTheBoard),
                         [](const ::testing::TestParamInfo<Refusal>& info) {
                             return Name(info.param);
                         });

// --- while a placement runs ---------------------------------------------------------------------

TEST_F(GameFlowPlacement, ASecondPieceReleasedWhileLinesBreakGoesBackToTheTray) {
    FillAll(Row(0, 0, 6));
    game.SetSlot(0, "Block_1");
    game.SetSlot(1, "Block_1");
    game.RunFrames(15);
    game.Drop(0, 7, 0);
    // Touch comes back when the cells are filled; the wave is still running.
    ASSERT_TRUE(game.RunUntil([&] { return game.Input().CanTouch(); }));
    // Touch returns before the placement ends. In this gap a finger can pick up the second piece
    // although the first one's lines are still breaking.
    ASSERT_TRUE(game.Game().IsPlacingBlock());
    game.TakeSounds();

    Block* second = game.Spawner().GetBlock(1);
    game.HoldOver(1, 3, 4);
    // No preview during a placement: only the breaking row's cells still show a highlight.
    for (const GridCoordinate& c : HighlightedCells(game.GameBoard()))
        EXPECT_EQ(c.y, 0) << c.x << "," << c.y;
    EXPECT_EQ(game.Cell(3, 4).state(), GridElementState::NORMAL);
    // (0, 0) is seven cells from the drop on (7, 0), so it breaks last. Together with the next
    // check this proves that the release falls inside the placement; a later release could be
    // accepted as an ordinary drop.
    ASSERT_TRUE(game.Cell(0, 0).HasData()) << "the far end of the row has not broken yet";
    ASSERT_TRUE(game.Game().IsPlacingBlock());
    game.Lift();
    ASSERT_TRUE(game.Settle());

    const std::vector<std::string> sounds = game.TakeSounds();
    EXPECT_EQ(CountOf(sounds, "placed_failed.wav"), 1) << ::testing::PrintToString(sounds);
    EXPECT_EQ(game.Spawner().GetBlock(1), second);
    EXPECT_TRUE(FilledCells(game.GameBoard()).empty()) << "the row broke, (3, 4) stayed empty";
    // The first drop gives 1 for its cell and 10 for the row. The refused piece adds nothing.
    EXPECT_EQ(game.Score().currentScore(), 11);
    EXPECT_EQ(game.Game().placedBlockCount(), 1);
}

TEST_F(GameFlowPlacement, TheLastTrayPieceDealsANewTrayBeforeTheLinesBreak) {
    FillAll(Row(0, 0, 6));
    // With these two slots empty, the single in slot 0 is the last piece, and placing it is what
    // calls for a new tray.
    game.EmptySlot(1);
    game.EmptySlot(2);
    game.SetSlot(0, "Block_1");
    game.RunFrames(15);
    // Read after the tray is arranged, so the difference at the end is the refill alone.
    const int dealtBefore = game.Spawner().spawnedCount();
    game.Drop(0, 7, 0);

    // Slots 1 and 2 start empty, so the three slots can be full only after the refill. The polling
    // stops at the first check that finds them full, and the flag records whether row 0 still had
    // its seven prepared cells at that moment.
    bool newTrayWhileRowFull = false;
    ASSERT_TRUE(game.RunUntil([&] {
        const BlockSpawner& spawner = game.Spawner();
        const bool full = spawner.GetBlock(0) && spawner.GetBlock(1) && spawner.GetBlock(2);
        const Cells row = Row(0, 0, 6);
        const bool rowIntact = std::all_of(row.begin(), row.end(), [&](const GridCoordinate& c) {
            return game.Cell(c.x, c.y).HasData();
        });
        if (full && rowIntact)
            newTrayWhileRowFull = true;
        return full;
    }));
    EXPECT_TRUE(newTrayWhileRowFull);
    EXPECT_EQ(game.Spawner().spawnedCount(), dealtBefore + 3);

    // The check at the end sees the new tray on the cleared board: every piece fits.
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(game.Game().State(), GameState::Playing);
    EXPECT_TRUE(FilledCells(game.GameBoard()).empty());
    game.RunFrames(40);  // tint tweens
    for (int slot = 0; slot < 3; ++slot) {
        for (const Engine::SpriteRenderer* cell : game.Spawner().GetBlock(slot)->elementRenderers())
            EXPECT_FLOAT_EQ(cell->color().r, Block::ACTIVE_COLOR.r) << "slot " << slot;
    }
}

// A single on the corner (7, 0) completes row 0 and column 7. Cells break by their distance
// from it along the line: both cells at distance d in the same frame, 0.07 s (five frames at
// 60 fps) after distance d - 1, the piece's own cell in the frame the cells are filled.
TEST_F(GameFlowPlacement, LinePreviewAndTheBreakingWaveFrameByFrame) {
    FillAll(Join({Row(0, 0, 6), Column(7, 1, 7)}));
    game.SetSlot(0, "Block_1", BlockAngle::ANGLE_0, GridElementType::Yellow);
    game.RunFrames(15);

    game.HoldOver(0, 7, 0);
    EXPECT_EQ(game.Cell(7, 0).state(), GridElementState::EMPTY_HIGHLIGHT);
    // At d = 3, for example, the pair is (4, 0) in the row and (7, 3) in the column, and both must
    // carry breaking order 3.
    for (int d = 1; d < 8; ++d) {
        for (const GridCoordinate c : {GridCoordinate(7 - d, 0), GridCoordinate(7, d)}) {
            EXPECT_EQ(game.Cell(c.x, c.y).state(), GridElementState::FILLED_HIGHLIGHT);
            EXPECT_EQ(game.Cell(c.x, c.y).breakingOrder(), d) << c.x << "," << c.y;
        }
    }
    // Seven cells on each arm plus the shared corner: 2 * 7 + 1.
    EXPECT_EQ(HighlightedCells(game.GameBoard()).size(), 15u);

    game.Lift();
    ASSERT_FALSE(game.Input().CanTouch()) << "touch is off from the release";
    std::map<int, uint64_t> brokeAt;  // distance -> frame
    uint64_t filledAt = 0;
    uint64_t placingEndedAt = 0;
    ASSERT_TRUE(game.RunUntil([&] {
        // Touch coming back is the sign that the cells have been filled. Only the first such frame
        // is kept, as the base for the wave's timing.
        if (filledAt == 0 && game.Input().CanTouch())
            filledAt = game.Frame();
        for (int d = 1; d < 8; ++d) {
            const bool rowGone = !game.Cell(7 - d, 0).HasData();
            const bool columnGone = !game.Cell(7, d).HasData();
            EXPECT_EQ(rowGone, columnGone) << "distance " << d << " breaks in one frame";
            // The predicate keeps seeing a broken cell as gone, so the count check preserves the
            // frame in which it was first missing.
            if (rowGone && !brokeAt.count(d))
                brokeAt[d] = game.Frame();
        }
        // The end of the placement also ends the polling. The wait after the last group is 18 + 6
        // = 24 frames at 60 fps, which puts the end 35 + 24 = 59 frames after the fill.
        if (!game.Game().IsPlacingBlock())
            placingEndedAt = game.Frame();
        return placingEndedAt != 0;
    }));
    ASSERT_NE(filledAt, 0u);
    // All seven distances must be present before the map is indexed, because operator[] would
    // quietly insert frame 0 for a missing one.
    ASSERT_EQ(brokeAt.size(), 7u);
    // Each group waits separately: 0.07 s is 4.2 frames, which rounds up to 5, so distance 7
    // breaks at 35 frames. A single wait of 0.49 s would round to only 30.
    for (int d = 1; d < 8; ++d)
        EXPECT_EQ(brokeAt[d], filledAt + 5 * d) << "distance " << d;
    // 0.3 s then 0.1 s after the last group, the lost-game check ends the placement.
    EXPECT_EQ(placingEndedAt, brokeAt[7] + 24);
    // One cell completes two lines at once and is scored once as a cell, while both lines count
    // for the bonus.
    EXPECT_EQ(game.Score().currentScore(), 1 + 30);
    EXPECT_TRUE(FilledCells(game.GameBoard()).empty());
}

// --- the drop that loses --------------------------------------------------------------------

TEST_F(GameFlowPlacement, ADropThatLeavesNoFittingPieceLosesTheGame) {
    // A checkerboard: single holes only, no line near complete.
    game.SetUpOneDropFromLosing();
    // The focus loss must come while the game is still in play, because the board and tray are
    // saved only in that state.
    game.Focus(false);  // a saved game that the lost game must clear
    game.Focus(true);
    // Without these checks the empty strings expected later could pass merely because nothing had
    // been saved.
    ASSERT_NE(PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, ""), "");
    ASSERT_NE(PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, ""), "");
    ASSERT_TRUE(game.Targets().ReadyForDrag());
    game.TakeSounds();

    game.MakeTheLosingDrop();
    // The polling stops on the frame the state changes, which makes the gap before the lose
    // routine visible: the state is already Lose while the task is still Idle.
    ASSERT_TRUE(game.RunUntil([&] { return game.Game().State() == GameState::Lose; }));
    EXPECT_EQ(game.Game().GetTaskState(), TaskState::Idle) << "the routine starts next frame";
    EXPECT_FALSE(game.Input().CanTouch());
    EXPECT_TRUE(game.Buttons().IsEnabledForInput());
    EXPECT_TRUE(game.Game().IsPlacingBlock()) << "kept set until a replay";
    EXPECT_TRUE(game.Cell(1, 0).HasData());

    game.RunFrames(1);
    EXPECT_EQ(game.Game().GetTaskState(), TaskState::Running);
    EXPECT_TRUE(game.Game().IsLosing());
    EXPECT_EQ(game.Game().losingScore(), 1);
    // The "-" default separates a key stored as an empty string from a missing key; a missing one
    // would fail here.
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, "-"), "");
    // The single's one point is kept as the high score, while the stored last score goes back to
    // 0.
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, -1), 1);
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE, -1), 0);
    EXPECT_EQ(CountOf(game.TakeSounds(), "lose.wav"), 1);

    // Touches do nothing any more.
    game.Press(game.SlotPress(1));
    // Picking up a piece would play choose.wav, so its absence shows that the press was ignored.
    game.Lift();
    EXPECT_EQ(CountOf(game.TakeSounds(), "choose.wav"), 0);

    ASSERT_TRUE(game.RunUntil([&] { return game.Targets().GameLost(); }));
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, "-"), "");
    const Engine::Sprite* gray = game.Colour(GridElementType::Gray).icon;
    // If the gray icon were null, cells without a sprite would compare equal to it and the loop
    // below would prove nothing.
    ASSERT_NE(gray, nullptr);
    // The checkerboard fills half of the 64 cells. Losing changes how the cells look but removes
    // none of them.
    EXPECT_EQ(FilledCells(game.GameBoard()).size(), 32u + 1u) << "the checkerboard and the drop";
    for (int x = 0; x < 8; ++x) {
        for (int y = 0; y < 8; ++y) {
            const GridElement& cell = game.Cell(x, y);
            if (cell.HasData()) {
                EXPECT_EQ(cell.foregroundRenderer()->sprite(), gray) << x << "," << y;
            }
        }
    }
    // These two slots still hold their unplaced pieces, which are dimmed in place and not taken
    // away.
    for (int slot : {1, 2}) {
        const Block* piece = game.Spawner().GetBlock(slot);
        ASSERT_NE(piece, nullptr);
        for (const Engine::SpriteRenderer* cell : piece->elementRenderers())
            EXPECT_FLOAT_EQ(cell->color().r, Block::DEACTIVE_COLOR.r) << "slot " << slot;
    }
    EXPECT_EQ(game.Game().State(), GameState::Lose);
    EXPECT_FALSE(game.Input().CanTouch());
}

}  // namespace
}  // namespace Tessel
