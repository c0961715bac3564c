// What a phone that kills the app finds on disk: always one settled moment of the game. A focus
// loss at any frame of a placement commits the moment before the drop or the one after its
// result, never a mix; a kill on the game-over popup or during a replay finds the new game; a
// restored game in which nothing fits is lost at once.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/SettledGame.h"
#include "tests/support/GameSession.h"
#include "tests/support/TempDir.h"

namespace Tessel {

void PrintTo(const SettledGame& s, std::ostream* os) {
    *os << s.ToJson();
}

namespace {

using Testing::FilledCells;
using Testing::GameSession;
using Testing::TempDir;

// What another reader of the store file sees: only what has been committed.
SettledGame OnDisk(const TempDir& dir) {
    PrefsStore reader;
    reader.Open(dir.StorePath());
    return {reader.GetString(Consts::PREFS_BOARD_SAVED_DATA, ""),
            reader.GetString(Consts::PREFS_BLOCK_SAVED_DATA, ""),
            reader.GetInt(Consts::PREFS_LAST_SCORE, 0), reader.GetInt(Consts::PREFS_HIGH_SCORE, 0)};
}

// The store files as a kill would leave them: a copy taken while the app runs. Nothing the app
// would do on its way out (focus lost, quit) reaches the copy.
void CopyStoreAsKilled(const TempDir& from, const TempDir& to) {
    for (const char* suffix : {"", "-wal", "-shm"}) {
        const std::string source = from.StorePath() + suffix;
        if (std::filesystem::exists(source))
            std::filesystem::copy_file(source, to.StorePath() + suffix,
                                       std::filesystem::copy_options::overwrite_existing);
    }
}

struct DropCase {
    const char* name;
    bool fillRow;    // row 0 full but for (0, 0): the drop clears it
    bool lastPiece;  // the dropped piece is the tray's last: the tray is dealt again
};

void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.name;
}

// A game at rest with the case's board and tray, the moment committed; the drop then goes from
// slot 0 onto (0, 0).
void PrepareDrop(GameSession& game, const DropCase& c) {
    ASSERT_TRUE(game.StartPlaying());
    if (c.fillRow) {
        for (int x = 1; x < 8; ++x)
            game.Fill(x, 0, GridElementType::Green);
    }
    game.Fill(5, 5, GridElementType::Cyan);
    game.SetSlot(0, "Block_1");
    if (c.lastPiece) {
        game.EmptySlot(1);
        game.EmptySlot(2);
    }
    game.RunFrames(15);
    game.Focus(false);  // the moment before the drop, on disk
    game.Focus(true);
    ASSERT_TRUE(game.Targets().ReadyForDrag());
}

void DropOnCorner(GameSession& game) {
    game.Drop(0, 0, 0);
}

class GameFlowSettledSaves : public ::testing::TestWithParam<DropCase> {};

TEST_P(GameFlowSettledSaves, AFocusLossAtAnyFrameOfAPlacementCommitsTheMomentBeforeOrAfter) {
    const DropCase c = GetParam();
    // One uninterrupted drop gives the two moments and the placement's length.
    SettledGame before;
    SettledGame after;
    int placementFrames = 0;
    {
        TempDir dir;
        GameSession game(dir.Path());
        PrepareDrop(game, c);
        before = OnDisk(dir);
        DropOnCorner(game);
        ASSERT_TRUE(game.Game().IsPlacingBlock());
        while (game.Game().IsPlacingBlock() && placementFrames < 200) {
            game.RunFrames(1);
            ++placementFrames;
        }
        after = OnDisk(dir);
        ASSERT_NE(after, before) << "the drop's result is committed when it settles";
        EXPECT_EQ(after.lastScore, before.lastScore + 1 + (c.fillRow ? 10 : 0));
        EXPECT_EQ(after.board, game.GameBoard().GetBoardData());
        EXPECT_EQ(after.tray, game.Spawner().GetBlocksData());
        if (c.lastPiece) {
            EXPECT_NE(after.tray, "") << "the new tray, with its deal count";
        }
    }
    // The same drop, with the app sent away at every frame from the release to past its end.
    for (int frame = 0; frame <= placementFrames + 2; ++frame) {
        SCOPED_TRACE("focus lost " + std::to_string(frame) + " frames after the release");
        TempDir dir;
        GameSession game(dir.Path());
        PrepareDrop(game, c);
        DropOnCorner(game);
        game.RunFrames(frame);
        game.Focus(false);
        const SettledGame saved = OnDisk(dir);
        EXPECT_TRUE(saved == before || saved == after) << ::testing::PrintToString(saved);
        if (frame > placementFrames) {
            EXPECT_EQ(saved, after);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Drops, GameFlowSettledSaves,
                         ::testing::Values(DropCase{"NoLines", false, false},
                                           DropCase{"ARow", true, false},
                                           DropCase{"TheTraysLastPieceWithARow", true, true}),
                         [](const ::testing::TestParamInfo<DropCase>& info) {
                             return std::string(info.param.name);
                         });

// The restart after a kill, with the store as the kill left it.
struct Restarted {
    std::vector<std::string> cells;
    int score = -1;
    int pieces = 0;
    int spawnedCount = -1;
};

Restarted RestartOn(const TempDir& killedDir) {
    GameSession next(killedDir.Path(), 5);
    EXPECT_TRUE(next.StartPlaying());
    Restarted r;
    r.cells = FilledCells(next.GameBoard());
    r.score = next.Score().currentScore();
    for (int slot = 0; slot < 3; ++slot)
        r.pieces += next.Spawner().GetBlock(slot) != nullptr ? 1 : 0;
    r.spawnedCount = next.Spawner().spawnedCount();
    return r;
}

void BuildLostGame(GameSession& game) {
    ASSERT_TRUE(game.StartPlaying());
    game.SetUpOneDropFromLosing();
    game.Focus(false);  // a saved game that the lost game must clear
    game.Focus(true);
    game.MakeTheLosingDrop();
}

// Killed with the game-over popup up, or in the middle of a replay's clearing wave (from the
// pause popup, or from the game-over popup): the restart is a new game, never the old board.
TEST(GameFlowKilled, OnTheGameOverPopupOrDuringAReplayTheRestartIsANewGame) {
    enum class When { GameOverPopup, PauseReplayWave, GameOverReplayFade };
    for (const When when : {When::GameOverPopup, When::PauseReplayWave, When::GameOverReplayFade}) {
        SCOPED_TRACE(static_cast<int>(when));
        TempDir dir;
        TempDir killed;
        {
            GameSession game(dir.Path());
            if (when == When::PauseReplayWave) {
                ASSERT_TRUE(game.StartPlaying());
                for (int i = 0; i < 4; ++i)
                    ASSERT_TRUE(game.BotDrop());
                game.Focus(false);
                game.Focus(true);
                ASSERT_FALSE(OnDisk(dir).board.empty());
                game.Game().Replay();
                game.RunFrames(30);  // cells are still clearing
                ASSERT_EQ(game.Game().Phase(), FlowPhase::Replaying);
                ASSERT_FALSE(FilledCells(game.GameBoard()).empty());
            } else {
                BuildLostGame(game);
                ASSERT_TRUE(
                    game.RunUntil([&] { return game.Game().Phase() == FlowPhase::GameOver; }));
                game.RunFrames(20);
                if (when == When::GameOverReplayFade) {
                    game.Game().ReplayAfterGameOver();
                    game.RunFrames(3);
                    ASSERT_EQ(game.Game().Phase(), FlowPhase::ReplayingAfterGameOver);
                }
            }
            CopyStoreAsKilled(dir, killed);
        }
        const SettledGame saved = OnDisk(killed);
        EXPECT_EQ(saved.board, "");
        EXPECT_EQ(saved.tray, "");
        EXPECT_EQ(saved.lastScore, 0);
        const Restarted restarted = RestartOn(killed);
        EXPECT_TRUE(restarted.cells.empty()) << ::testing::PrintToString(restarted.cells);
        EXPECT_EQ(restarted.score, 0);
        EXPECT_EQ(restarted.pieces, 3);
        EXPECT_EQ(restarted.spawnedCount, 3) << "a fresh deal";
    }
}

// A record set in a game that the pause popup's replay then ends is kept and on disk at once.
TEST(GameFlowKilled, ARecordBeatenBeforeAReplayIsStoredAtOnce) {
    TempDir dir;
    TempDir killed;
    {
        GameSession game(dir.Path());
        ASSERT_TRUE(game.StartPlaying());
        for (int i = 0; i < 3; ++i)
            ASSERT_TRUE(game.BotDrop());
        const int record = game.Score().highScore();
        ASSERT_GT(record, 0);
        game.Game().Replay();
        game.RunFrames(5);
        EXPECT_EQ(game.Score().highScore(), record) << "the crown keeps it";
        CopyStoreAsKilled(dir, killed);
        EXPECT_EQ(OnDisk(killed).highScore, record);
    }
}

// A restored game in which no tray piece fits is lost as start-up ends, as after a drop: the
// lose flow runs, the game-over popup shows, and the stored game is cleared.
TEST(GameFlowRestored, AGameInWhichNothingFitsIsLostAtStartUp) {
    TempDir dir;
    std::string board = R"({"grid":[)";
    bool first = true;
    for (int x = 0; x < 8; ++x)
        for (int y = 0; y < 8; ++y)
            if ((x + y) % 2 == 0) {
                board += std::string(first ? "" : ",") + R"({"coordX":)" + std::to_string(x) +
                         R"(,"coordY":)" + std::to_string(y) + R"(,"type":3})";
                first = false;
            }
    board += "]}";
    dir.StoreString(Consts::PREFS_BOARD_SAVED_DATA, board);
    dir.StoreString(Consts::PREFS_BLOCK_SAVED_DATA,
                    R"({"blocks":[{"id":"Block_9","type":1,"blockAngle":0},)"
                    R"({"id":"Block_4","type":2,"blockAngle":0},)"
                    R"({"id":"","type":-1,"blockAngle":0}],"spawnedCount":8})");
    GameSession game(dir.Path());
    ASSERT_TRUE(game.RunUntil([&] { return game.Game().Phase() == FlowPhase::GameOver; }))
        << "the restored game never ended; phase " << ToString(game.Game().Phase());
    EXPECT_EQ(game.Game().State(), GameState::Lose);
    EXPECT_EQ(OnDisk(dir).board, "");
    EXPECT_EQ(OnDisk(dir).tray, "");
    ASSERT_TRUE(
        game.RunUntil([&] { return game.Targets().ButtonCentre("gameover_replay").has_value(); }));
}

}  // namespace
}  // namespace Tessel
