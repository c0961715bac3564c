// The game's store when something outside the game goes wrong with its file: another program
// holding it while the game saves.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>

#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "tests/support/GameSession.h"
#include "tests/support/SqliteSleeps.h"

namespace Tessel {
namespace {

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

}  // namespace
}  // namespace Tessel
