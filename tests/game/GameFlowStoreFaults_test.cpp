// The game's store when something outside the game goes wrong with its file: another program
// holding it while the game saves, its folder deleted under the game.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <string>

#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "tests/support/GameSession.h"
#include "tests/support/SqliteSleeps.h"

namespace Tessel {
namespace {

using ::testing::Contains;
using Testing::GameSession;
using ::testing::HasSubstr;
using Testing::TempDir;

// What a restart would find in the store file.
int StoredScore(const TempDir& dir) {
    PrefsStore reader;
    reader.Open(dir.StorePath());
    return reader.GetInt(Consts::PREFS_LAST_SCORE, -1);
}

// A support tool (or a second game) holds the file's write lock while the game starts and plays:
// no save waits for it (SQLite's busy wait would stall the frame), the moments stay pending, and
// the first save point after the lock goes commits the latest one.
TEST(GameFlowStoreFaults, AStoreHeldByAnotherProgramNeverMakesTheGameWait) {
    TempDir dir;
    {
        GameSession first(dir.Path(), 3);
        ASSERT_TRUE(first.StartPlaying());
        ASSERT_TRUE(first.BotDrop());
    }
    const int before = StoredScore(dir);
    Testing::SqliteSleeps sleeps;
    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open(dir.StorePath().c_str(), &tool), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(tool, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    ScopedLogCapture capture;
    GameSession game(dir.Path(), 3);
    ASSERT_TRUE(game.StartPlaying());
    ASSERT_TRUE(game.BotDrop());
    EXPECT_EQ(sleeps.Count(), 0) << "a save waited for the lock";
    EXPECT_TRUE(PrefsUtils::Store().HasPendingWrites());
    EXPECT_EQ(StoredScore(dir), before) << "nothing reached the held file";
    EXPECT_EQ(capture.Lines(Logger::Level::Error).size(), 1u) << "said once";
    EXPECT_THAT(capture.Lines(Logger::Level::Error)[0], HasSubstr("locked"));

    ASSERT_EQ(sqlite3_exec(tool, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(tool);
    ASSERT_TRUE(game.BotDrop());
    EXPECT_FALSE(PrefsUtils::Store().HasPendingWrites());
    EXPECT_EQ(StoredScore(dir), game.Score().currentScore());
}

// The data folder deleted while the game plays: the next drop's commit makes it again and saves
// the current moment there, so a restart goes on from where the player was.
TEST(GameFlowStoreFaults, ADataFolderDeletedMidGameIsMadeAgainWithTheCurrentMoment) {
    TempDir dir;
    const std::filesystem::path data = dir.Path() / "data";
    std::filesystem::create_directories(data);
    ScopedLogCapture capture;
    std::string board;
    int score = 0;
    {
        GameSession game(data, 5);
        ASSERT_TRUE(game.StartPlaying());
        ASSERT_TRUE(game.BotDrop());
        std::filesystem::remove_all(data);
        for (int drop = 0; drop < 3; ++drop)
            ASSERT_TRUE(game.BotDrop());
        board = game.GameBoard().GetBoardData();
        score = game.Score().currentScore();
        EXPECT_TRUE(std::filesystem::is_directory(data)) << "made again at the first commit";
    }
    EXPECT_THAT(capture.Lines(Logger::Level::Warning), Contains(HasSubstr("was deleted")));
    PrefsStore reader;
    ASSERT_EQ(reader.Open((data / PrefsStore::kFileName).string()), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(reader.GetInt(Consts::PREFS_LAST_SCORE, -1), score);
    EXPECT_EQ(reader.GetString(Consts::PREFS_BOARD_SAVED_DATA, ""), board);
}

}  // namespace
}  // namespace Tessel
