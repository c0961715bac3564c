// What the app's focus changes do to the running game: the save on focus loss (and the states in
// which nothing is saved), and the return of a held piece when focus comes back.

#include <gtest/gtest.h>

#include <string>

#include "tests/support/GameSession.h"

namespace Tessel {
namespace {

using Testing::CountOf;
using Testing::FilledCells;
using Testing::GameSession;
using Testing::HighlightedCells;
using Testing::TempDir;

std::string StoredBoard() {
    return PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, "<absent>");
}
std::string StoredTray() {
    return PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, "<absent>");
}

// What another reader of the store file sees: only what has been committed to disk.
PrefsStore::Entry OnDisk(const TempDir& dir, const char* key) {
    PrefsStore reader;
    reader.Open(dir.StorePath());
    return reader.Find(key).value_or(PrefsStore::Entry{key, PrefKind::String, "<absent>"});
}

TEST(GameFlowFocus, FocusLostWhilePlayingSavesBoardTrayAndScoresToDisk) {
    TempDir dir;
    GameSession game(dir.Path());
    ASSERT_TRUE(game.StartPlaying());
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(game.BotDrop());
    ASSERT_EQ(game.Game().State(), GameState::Playing);
    ASSERT_GT(game.Score().currentScore(), 0);
    game.Focus(false);
    EXPECT_EQ(StoredBoard(), game.GameBoard().GetBoardData());
    EXPECT_EQ(StoredTray(), game.Spawner().GetBlocksData());
    EXPECT_NE(StoredBoard(), "{}");
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE, -1), game.Score().currentScore());
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, -1), game.Score().highScore());

    // A phone may kill the app right after it loses focus: all of it is already on disk.
    EXPECT_EQ(OnDisk(dir, Consts::PREFS_BOARD_SAVED_DATA).text, StoredBoard());
    EXPECT_EQ(OnDisk(dir, Consts::PREFS_BLOCK_SAVED_DATA).text, StoredTray());
    EXPECT_EQ(OnDisk(dir, Consts::PREFS_LAST_SCORE).text,
              std::to_string(game.Score().currentScore()));
}

// States other than Playing: the focus loss stores the scores but must not overwrite the saved
// game (during start-up it has not been read yet; a lost game or a replay has already cleared
// what the board and tray will hold).
enum class NotPlaying { StartUp, LoseRoutine, Replaying };

const char* Name(NotPlaying state) {
    switch (state) {
        case NotPlaying::StartUp:
            return "StartUp";
        case NotPlaying::LoseRoutine:
            return "LoseRoutine";
        case NotPlaying::Replaying:
            return "Replaying";
    }
    return "Unknown";
}
void PrintTo(NotPlaying state, std::ostream* os) {
    *os << Name(state);
}

class GameFlowFocusLostOutsidePlay : public ::testing::TestWithParam<NotPlaying> {};

TEST_P(GameFlowFocusLostOutsidePlay, SavesNeitherBoardNorTray) {
    TempDir dir;
    const std::string savedBoard = R"({"grid":[{"coordX":0,"coordY":0,"type":2}]})";
    dir.StoreString(Consts::PREFS_BOARD_SAVED_DATA, savedBoard);
    {
        PrefsStore store;
        store.Open(dir.StorePath());
        store.SetInt(Consts::PREFS_LAST_SCORE, 9);
    }
    GameSession game(dir.Path());
    switch (GetParam()) {
        case NotPlaying::StartUp:
            ASSERT_TRUE(game.RunUntil([] {
                return GameManager::s_InstanceExists() &&
                       GameManager::Instance()->GetTaskState() == TaskState::Running;
            }));
            ASSERT_EQ(game.Game().State(), GameState::StartUp);
            break;
        case NotPlaying::LoseRoutine: {
            ASSERT_TRUE(game.StartPlaying());
            for (int x = 0; x < 8; ++x)
                for (int y = 0; y < 8; ++y)
                    if ((x + y) % 2 == 0 && !game.Cell(x, y).HasData())
                        game.Fill(x, y);
            game.SetSlot(0, "Block_1");
            game.SetSlot(1, "Block_9");
            game.SetSlot(2, "Block_9");
            game.RunFrames(15);
            game.Drop(0, 1, 0);
            ASSERT_TRUE(game.RunUntil([&] { return game.Game().IsLosing(); }));
            game.RunFrames(10);  // into the graying wave
            ASSERT_TRUE(game.Game().IsLosing());
            break;
        }
        case NotPlaying::Replaying:
            ASSERT_TRUE(game.StartPlaying());
            ASSERT_TRUE(game.BotDrop());
            game.Game().Replay();
            game.RunFrames(10);
            ASSERT_EQ(game.Game().State(), GameState::Replaying);
            break;
    }
    const std::string board = StoredBoard();
    const std::string tray = StoredTray();

    game.Focus(false);
    EXPECT_EQ(StoredBoard(), board);
    EXPECT_EQ(StoredTray(), tray);
    if (GetParam() != NotPlaying::StartUp) {
        EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE, -1), game.Score().currentScore())
            << "the new game's scores are stored";
    } else {
        EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE, -1), 9)
            << "a focus loss during loading leaves the saved score alone";
    }
    if (GetParam() == NotPlaying::StartUp) {
        EXPECT_EQ(board, savedBoard);
        game.Focus(true);
        ASSERT_TRUE(game.StartPlaying());
        EXPECT_EQ(FilledCells(game.GameBoard()), std::vector<std::string>{"0,0:2"})
            << "the saved game survived the focus loss during loading";
    }
}

INSTANTIATE_TEST_SUITE_P(States, GameFlowFocusLostOutsidePlay,
                         ::testing::Values(NotPlaying::StartUp, NotPlaying::LoseRoutine,
                                           NotPlaying::Replaying),
                         [](const ::testing::TestParamInfo<NotPlaying>& info) {
                             return Name(info.param);
                         });

TEST(GameFlowFocus, FocusRegainedWhileAPieceIsHeldSendsItBack) {
    TempDir dir;
    GameSession game(dir.Path());
    ASSERT_TRUE(game.StartPlaying());
    game.SetSlot(1, "Block_4");
    game.RunFrames(15);
    Block* piece = game.Spawner().GetBlock(1);
    game.HoldOver(1, 3, 3);
    ASSERT_FALSE(HighlightedCells(game.GameBoard()).empty());
    game.TakeSounds();

    game.InjectFocus(false);
    game.InjectFocus(true);
    game.RunFrames(1);
    EXPECT_TRUE(piece->shouldMoveBack());
    EXPECT_TRUE(HighlightedCells(game.GameBoard()).empty());
    EXPECT_TRUE(game.Input().CanTouch());

    game.Lift();  // the finger the system took away: nothing happens
    ASSERT_TRUE(game.Settle());
    game.RunFrames(30);
    EXPECT_EQ(game.Spawner().GetBlock(1), piece);
    EXPECT_EQ(piece->GetTransform().Position(), piece->originalPosition());
    EXPECT_TRUE(FilledCells(game.GameBoard()).empty());
    EXPECT_EQ(CountOf(game.TakeSounds(), "placed_failed.wav"), 1) << "the lost touch's cancel";
    EXPECT_EQ(game.Score().currentScore(), 0);
    EXPECT_TRUE(game.Buttons().IsEnabledForInput());
}

// Touch is off while a dropped piece flies to the board; a focus return switches it back on and
// the placement still completes.
TEST(GameFlowFocus, FocusRegainedDuringAPlacementSwitchesTouchBackOn) {
    TempDir dir;
    GameSession game(dir.Path());
    ASSERT_TRUE(game.StartPlaying());
    game.SetSlot(0, "Block_4");
    game.RunFrames(15);
    game.Drop(0, 5, 5);
    ASSERT_FALSE(game.Input().CanTouch());
    game.InjectFocus(false);
    game.InjectFocus(true);
    game.RunFrames(1);
    EXPECT_TRUE(game.Input().CanTouch());
    ASSERT_TRUE(game.Settle());
    EXPECT_EQ(game.Score().currentScore(), 4);
    EXPECT_EQ(FilledCells(game.GameBoard()).size(), 4u);
}

}  // namespace
}  // namespace Tessel
