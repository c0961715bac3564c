// Losses of the store file that SQLite would let pass without a word, each said in the log: an
// emptied file, a write-ahead log damaged in its middle, the data folder deleted under the game.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

class PrefsLossesTest : public ::testing::Test {
protected:
    void SetUp() override { Logger::SetStderrEnabled(false); }
    void TearDown() override { Logger::SetStderrEnabled(true); }

    std::vector<std::string> Warnings() const { return m_Capture.Lines(Logger::Level::Warning); }

    TempDir m_Dir;
    std::string m_Path = m_Dir.File(PrefsStore::kFileName);
    ScopedLogCapture m_Capture;
};

TEST_F(PrefsLossesTest, AnEmptiedStoreFileIsSaidAloud) {
    WriteFile(m_Path, "");
    PrefsStore store;
    ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(store.GetInt(Consts::PREFS_HIGH_SCORE, 0), 0);
    EXPECT_THAT(Warnings(), Contains(AllOf(HasSubstr(m_Path), HasSubstr("is empty (0 bytes)"))));

    // A new store, and one reopened, are not losses.
    m_Capture.Clear();
    const std::string fresh = m_Dir.File("fresh.sqlite3");
    for (int open = 0; open < 2; ++open) {
        PrefsStore again;
        ASSERT_EQ(again.Open(fresh), PrefsStore::OpenStatus::Opened);
        again.SetInt(Consts::PREFS_HIGH_SCORE, 5);
    }
    EXPECT_THAT(Warnings(), IsEmpty());
}

// Ten saves, the files as a kill leaves them (the log not yet checkpointed), then one frame in the
// middle of the log damaged: recovery goes back to the save before it and drops the rest; the
// store says how many saves went.
TEST_F(PrefsLossesTest, AWriteAheadLogDamagedInItsMiddleSaysWhatRecoveryDrops) {
    const std::string killed = m_Dir.File("killed.sqlite3");
    const std::string whole = m_Dir.File("whole.sqlite3");
    {
        PrefsStore game;
        ASSERT_EQ(game.Open(m_Path), PrefsStore::OpenStatus::Opened);
        for (int save = 1; save <= 10; ++save) {
            game.SetInt(Consts::PREFS_LAST_SCORE, save);
            ASSERT_TRUE(game.Save());
        }
        for (const std::string& copy : {killed, whole}) {
            WriteFile(copy, ReadFile(m_Path));
            WriteFile(copy + "-wal", ReadFile(m_Path + "-wal"));
        }
    }
    std::string wal = ReadFile(killed + "-wal");
    constexpr size_t kFrame = 24 + 4096;
    ASSERT_GT(wal.size(), 32 + 8 * kFrame) << "every save is in the log";
    const size_t damagedAt = 32 + 6 * kFrame + 24 + 100;  // inside a page of a later save
    wal[damagedAt] = static_cast<char>(wal[damagedAt] ^ 0x5a);
    WriteFile(killed + "-wal", wal);

    PrefsStore restarted;
    ASSERT_EQ(restarted.Open(killed), PrefsStore::OpenStatus::Opened);
    const int kept = restarted.GetInt(Consts::PREFS_LAST_SCORE, -1);
    ASSERT_GT(kept, 0);
    ASSERT_LT(kept, 10) << "the damage took saves with it";
    EXPECT_THAT(Warnings(),
                Contains(AllOf(HasSubstr("write-ahead log of " + killed + " is damaged"),
                               HasSubstr("the " + std::to_string(10 - kept) + " save(s)"))));

    // The same kill with its log whole replays every save without a word.
    m_Capture.Clear();
    PrefsStore replayed;
    ASSERT_EQ(replayed.Open(whole), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(replayed.GetInt(Consts::PREFS_LAST_SCORE, -1), 10);
    EXPECT_THAT(Warnings(), IsEmpty());
}

// The data folder deleted while the game runs (a cleaner app, a user): the next commit makes the
// folder again, tells the app, and saves every value, the pending moment too, into a new file.
TEST_F(PrefsLossesTest, AFolderDeletedUnderTheStoreIsMadeAgainWithEveryValue) {
    const std::filesystem::path folder = m_Dir.Path() / "data";
    const std::string path = (folder / PrefsStore::kFileName).string();
    std::filesystem::create_directories(folder);
    int remade = 0;
    PrefsStore game;
    game.SetOnFolderRemade([&] {
        ++remade;
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << "told once the folder is back";
    });
    ASSERT_EQ(game.Open(path), PrefsStore::OpenStatus::Opened);
    game.SetInt(Consts::PREFS_HIGH_SCORE, 900);
    game.SetInt(Consts::PREFS_SHOWN_TUTORIAL, 1);
    game.SetInt(Consts::PREFS_LAST_SCORE, 10);
    ASSERT_TRUE(game.Save());

    std::filesystem::remove_all(folder);
    game.SetInt(Consts::PREFS_LAST_SCORE, 20);
    ASSERT_TRUE(game.Save());
    EXPECT_EQ(remade, 1);
    EXPECT_THAT(Warnings(), Contains(AllOf(HasSubstr(path), HasSubstr("was deleted"))));
    game.SetInt(Consts::PREFS_LAST_SCORE, 30);
    ASSERT_TRUE(game.Save());
    EXPECT_EQ(remade, 1) << "the new file is the one in use";

    PrefsStore reader;
    ASSERT_EQ(reader.Open(path), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(reader.GetInt(Consts::PREFS_HIGH_SCORE, 0), 900);
    EXPECT_EQ(reader.GetInt(Consts::PREFS_SHOWN_TUTORIAL, 0), 1);
    EXPECT_EQ(reader.GetInt(Consts::PREFS_LAST_SCORE, 0), 30);
}

}  // namespace
}  // namespace Tessel
