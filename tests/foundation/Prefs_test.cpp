/*
 * Checks the preferences store and its static facade against real files, mostly by writing through
 * one store and reading back through a second one on the same path. Writes collect in memory and
 * are readable at once; Save, or the store's destruction, commits them together as one moment. The
 * failure tests hold the file's lock, add a refusing trigger, limit file size, damage the file or
 * kill a child process, then check what is on disk, what stays pending and how often it is logged.
 * Facade tests attach a store by pointer, so it must be detached before that store goes.
 */
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <climits>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <optional>
#include <sstream>
#include <string>

#include "foundation/Consts.h"
#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "foundation/PrefsUtils.h"
#include "tests/support/FileSizeLimit.h"
#include "tests/support/TempDir.h"

namespace Tessel {

// Must stay in the namespace of `PrefsStore`: GoogleTest finds it by argument-dependent lookup,
// which would not look inside the unnamed namespace below.
void PrintTo(const PrefsStore::Entry& entry, std::ostream* os) {
    *os << entry.key << "/" << PrefKindName(entry.kind) << "/" << entry.text;
}

namespace {

using Testing::FileSizeLimit;
using Testing::ReadFile;
using Testing::TempDir;
using Testing::WriteFile;

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using Entry = PrefsStore::Entry;

class PrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(m_Dir.Made());
        Logger::SetStderrEnabled(false);
    }
    void TearDown() override {
        // The facade keeps a pointer to whatever store a test attached, so it is cleared before
        // the next test starts.
        PrefsUtils::Detach();
        Logger::SetStderrEnabled(true);
    }

    // Runs `SQL` straight on the store file, as another program editing it would.
    void RawExec(const std::string& sql) {
        sqlite3* db = nullptr;
        // A connection of its own, so the SQL goes past the store's pending writes and sees only
        // what is committed.
        ASSERT_EQ(sqlite3_open(m_Path.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
            << (error != nullptr ? error : "");
        // SQLite allocates the message, so it has to be freed with SQLite's own function. Null,
        // when there was no error, is fine.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    // `m_Path` is built from `m_Dir`, so the folder has to be declared first.
    TempDir m_Dir;
    std::string m_Path = m_Dir.File(PrefsStore::kFileName);
    ScopedLogCapture m_Capture;
};

TEST_F(PrefsTest, FreshInstallReadsTheGameDefaults) {
    PrefsStore store;
    ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
    PrefsUtils::Attach(&store);
    // The result is the default given by the caller: the store holds no defaults of its own.
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_LAST_SCORE, 0), 0);
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_HIGH_SCORE, 0), 0);
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_SOUND_SWITCH, 1), 1);
    EXPECT_EQ(PrefsUtils::GetInt(Consts::PREFS_MUSIC_SWITCH, 1), 1);
    EXPECT_FALSE(PrefsUtils::GetBool(Consts::PREFS_SHOWN_TUTORIAL, false));
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_BOARD_SAVED_DATA, ""), "");
    EXPECT_EQ(PrefsUtils::GetString(Consts::PREFS_BLOCK_SAVED_DATA, ""), "");
    // Runs after the reads above, so it also shows that asking for a missing key does not create
    // it.
    for (const char* key : Consts::ALL_PREFS_KEYS) {
        EXPECT_FALSE(PrefsUtils::HasKey(key)) << key;
    }
    EXPECT_THAT(m_Capture.Lines(), IsEmpty());
}

TEST_F(PrefsTest, ValuesKeepTheirKindAcrossReopen) {
    // Two- and three-byte UTF-8, a tab, quotes and a line break: the text must come back byte for
    // byte.
    const std::string text = "h\xc3\xa9llo \xe2\x9c\x93\t{\"a\":[1,2]}\nend";
    {
        PrefsStore store;
        ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
        store.SetInt("int_max", INT_MAX);
        store.SetInt("int_min", INT_MIN);
        store.SetFloat("float_tenth", 0.1f);
        store.SetFloat("float_tiny", -3.5e-20f);
        store.SetString("text", text);
        store.SetString("empty", "");
        store.SetString("was_int", "now text");
        store.SetInt("was_int", 5);  // a later write replaces the kind as well
        ASSERT_TRUE(store.Save());
    }
    PrefsStore store;
    ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(store.GetInt("int_max", 0), INT_MAX);
    EXPECT_EQ(store.GetInt("int_min", 0), INT_MIN);
    // Floats are compared exactly, so storing must not lose a bit, even for a value as small as
    // -3.5e-20.
    EXPECT_EQ(store.GetFloat("float_tenth", 0.f), 0.1f);
    EXPECT_EQ(store.GetFloat("float_tiny", 0.f), -3.5e-20f);
    EXPECT_EQ(store.GetString("text", ""), text);
    // A stored empty string is a value, so the default must not replace it.
    EXPECT_EQ(store.GetString("empty", "default"), "");
    EXPECT_EQ(store.GetInt("was_int", 0), 5);
    // Listed in key order and not in the order of writing, with floats as the short text "0.1" and
    // not the longer digits of the nearest float.
    EXPECT_THAT(store.List(), ElementsAre(Entry{"empty", PrefKind::String, ""},
                                          Entry{"float_tenth", PrefKind::Float, "0.1"},
                                          Entry{"float_tiny", PrefKind::Float, "-3.5e-20"},
                                          Entry{"int_max", PrefKind::Int, "2147483647"},
                                          Entry{"int_min", PrefKind::Int, "-2147483648"},
                                          Entry{"text", PrefKind::String, text},
                                          Entry{"was_int", PrefKind::Int, "5"}));
    EXPECT_THAT(m_Capture.Lines(), IsEmpty());
}

TEST_F(PrefsTest, BoolIsTrueOnlyForAStoredOne) {
    PrefsStore store;
    store.OpenInMemory();
    PrefsUtils::Attach(&store);
    struct Case {
        // An empty optional means the key is absent, the only state in which the default counts.
        std::optional<int> stored;
        bool defaultValue;
        bool expected;
    };
    // A stored value beats the default even when it is neither 0 nor 1: 2 and -1 read as false
    // although the default is true.
    const Case cases[] = {
        {std::nullopt, true, true}, {std::nullopt, false, false},
        {1, false, true},           {0, true, false},
        {2, true, false},           {-1, true, false},
    };
    for (const Case& c : cases) {
        // Clears the value of the row before, so a row without a stored value really meets a
        // missing key.
        PrefsUtils::DeleteAll();
        if (c.stored) {
            PrefsUtils::SetInt(Consts::PREFS_SHOWN_TUTORIAL, *c.stored);
        }
        // The -99 is printed only when the check fails, to mark a row that stored nothing.
        EXPECT_EQ(PrefsUtils::GetBool(Consts::PREFS_SHOWN_TUTORIAL, c.defaultValue), c.expected)
            << "stored " << c.stored.value_or(-99) << ", default " << c.defaultValue;
    }
    PrefsUtils::SetBool("on", true);
    PrefsUtils::SetBool("off", false);
    EXPECT_EQ(PrefsUtils::GetInt("on", -1), 1);
    EXPECT_EQ(PrefsUtils::GetInt("off", -1), 0);
}

TEST_F(PrefsTest, EmptyStringIsAValueWhileDeleteIsAbsence) {
    {
        PrefsStore store;
        ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
        PrefsUtils::Attach(&store);
        PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, "{\"cells\":[]}");
        // Overwriting with "" keeps the key, while DeleteKey below removes it. The second half of
        // the test tells the two apart after a reopen.
        PrefsUtils::SetString(Consts::PREFS_BOARD_SAVED_DATA, "");
        PrefsUtils::SetString(Consts::PREFS_BLOCK_SAVED_DATA, "{}");
        PrefsUtils::DeleteKey(Consts::PREFS_BLOCK_SAVED_DATA);
        // Deleting a key that was never set does nothing, and logs nothing either.
        PrefsUtils::DeleteKey("never_set");
        PrefsUtils::Save();
        // The store ends with this block, so the facade must let go of its pointer first.
        PrefsUtils::Detach();
    }
    PrefsStore store;
    ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
    EXPECT_TRUE(store.HasKey(Consts::PREFS_BOARD_SAVED_DATA));
    EXPECT_EQ(store.GetString(Consts::PREFS_BOARD_SAVED_DATA, "default"), "");
    EXPECT_FALSE(store.HasKey(Consts::PREFS_BLOCK_SAVED_DATA));
    EXPECT_EQ(store.GetString(Consts::PREFS_BLOCK_SAVED_DATA, "default"), "default");

    store.SetInt(Consts::PREFS_HIGH_SCORE, 10);
    store.DeleteAll();
    EXPECT_THAT(store.List(), IsEmpty());
    EXPECT_THAT(m_Capture.Lines(), IsEmpty());
}

TEST_F(PrefsTest, ValueOfAnotherKindReadsAsDefaultWithAWarning) {
    PrefsStore store;
    store.OpenInMemory();
    store.SetString("s", "abc");
    store.SetInt("i", 3);
    store.SetFloat("f", 2.5f);
    struct Case {
        // Each function passes a default that differs from the stored value, so getting it back
        // proves that nothing was converted. Even an int is not read as a float.
        std::function<bool()> readsDefault;
        const char* key;
    };
    const Case cases[] = {
        {[&] { return store.GetInt("s", 7) == 7; }, "s"},
        {[&] { return store.GetFloat("s", 1.5f) == 1.5f; }, "s"},
        {[&] { return store.GetString("i", "d") == "d"; }, "i"},
        {[&] { return store.GetFloat("i", 1.5f) == 1.5f; }, "i"},
        {[&] { return store.GetInt("f", 7) == 7; }, "f"},
        {[&] { return store.GetString("f", "d") == "d"; }, "f"},
    };
    for (const Case& c : cases) {
        m_Capture.Clear();
        EXPECT_TRUE(c.readsDefault()) << c.key;
        // One line for one mismatched read. The capture was cleared just before, so lines of
        // earlier rows do not count.
        ASSERT_EQ(m_Capture.Lines().size(), 1u) << c.key;
        EXPECT_THAT(m_Capture.Lines()[0], HasSubstr(fmt::format("w PrefsStore: \"{}\"", c.key)));
    }
    // The mismatched read leaves the value alone.
    EXPECT_EQ(store.GetString("s", ""), "abc");
    EXPECT_EQ(store.GetInt("i", 0), 3);
}

TEST_F(PrefsTest, DamagedRowsReadAsAbsentAndAreSkippedByList) {
    {
        PrefsStore store;
        ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
        // No Save is needed: the store commits when this block ends, before the raw SQL below
        // runs.
        store.SetInt("good", 1);
    }
    // Four kinds of damage: a kind number the store does not know, text where an int belongs,
    // 2^40, which does not fit an int, and a missing value. SQLite accepts them all, so the store
    // has to check each row as it reads it.
    RawExec(
        "INSERT INTO prefs VALUES ('unknown_kind', 9, 1), ('int_as_text', 0, 'abc'), "
        "('huge_int', 0, 1099511627776), ('null_float', 1, NULL)");
    PrefsStore store;
    ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(store.GetInt("unknown_kind", -1), -1);
    EXPECT_EQ(store.GetInt("int_as_text", -1), -1);
    EXPECT_EQ(store.GetInt("huge_int", -1), -1);
    EXPECT_EQ(store.GetFloat("null_float", -1.f), -1.f);
    EXPECT_EQ(store.Find("huge_int"), std::nullopt);
    EXPECT_THAT(store.List(), ElementsAre(Entry{"good", PrefKind::Int, "1"}));
    // Each read of a bad row warns again: four Get calls, one Find, and four rows skipped by List
    // make 9.
    EXPECT_EQ(m_Capture.Lines(Logger::Level::Warning).size(), 9u);
    EXPECT_THAT(m_Capture.Lines(Logger::Level::Error), IsEmpty());
}

TEST_F(PrefsTest, ReadsSeePendingWritesAndDestructionCommits) {
    {
        PrefsStore store;
        ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
        store.SetInt(Consts::PREFS_LAST_SCORE, 42);
        // Not on disk yet: the store answers from its pending writes.
        EXPECT_EQ(store.GetInt(Consts::PREFS_LAST_SCORE, 0), 42);
        EXPECT_TRUE(store.HasKey(Consts::PREFS_LAST_SCORE));
    }
    PrefsStore store;
    ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(store.GetInt(Consts::PREFS_LAST_SCORE, 0), 42);
}

// A commit that cannot get the file (another program holds its write lock) fails whole: its
// writes stay pending, readable, and land with the next Save once the file is free. Logged once.
TEST_F(PrefsTest, ACommitBlockedByAnotherWriterKeepsItsWritesAndLandsThemLater) {
    using namespace std::chrono_literals;
    PrefsStore game;
    // With no waiting time a blocked Save fails at once instead of holding up the test until the
    // lock is free.
    game.SetBusyTimeout(0ms);
    ASSERT_EQ(game.Open(m_Path), PrefsStore::OpenStatus::Opened);
    game.SetInt(Consts::PREFS_HIGH_SCORE, 1);
    ASSERT_TRUE(game.Save());

    sqlite3* tool = nullptr;
    ASSERT_EQ(sqlite3_open(m_Path.c_str(), &tool), SQLITE_OK);
    // IMMEDIATE takes the write lock straight away, where a plain BEGIN would wait for the first
    // write.
    ASSERT_EQ(sqlite3_exec(tool, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    game.SetInt(Consts::PREFS_HIGH_SCORE, 2);
    game.SetString(Consts::PREFS_BOARD_SAVED_DATA, "{}");
    EXPECT_FALSE(game.Save());
    EXPECT_FALSE(game.Save()) << "a retry while the file is held fails again";
    EXPECT_EQ(m_Capture.Lines(Logger::Level::Error).size(), 1u) << "logged once";
    // Both writes must still be held here, because they are not made again before the Save that
    // succeeds.
    EXPECT_TRUE(game.HasPendingWrites());
    EXPECT_EQ(game.GetInt(Consts::PREFS_HIGH_SCORE, 0), 2) << "the game reads its own writes";

    // Ends the transaction and gives up the write lock, so the next Save can get through.
    ASSERT_EQ(sqlite3_exec(tool, "COMMIT", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(tool);
    EXPECT_TRUE(game.Save());
    EXPECT_FALSE(game.HasPendingWrites());
    PrefsStore reader;
    ASSERT_EQ(reader.Open(m_Path), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(reader.GetInt(Consts::PREFS_HIGH_SCORE, 0), 2);
    EXPECT_EQ(reader.GetString(Consts::PREFS_BOARD_SAVED_DATA, ""), "{}");
    // Still the one line from the first failure: neither the retry nor the success added an error.
    EXPECT_EQ(m_Capture.Lines(Logger::Level::Error).size(), 1u);
}

// A commit that fails half-way (the file refuses one row: here a trigger another program left
// in it) is undone whole: no row of the moment is on disk, the file's write lock is given back
// to other programs, and once the refusal is gone the next Save lands the whole moment.
TEST_F(PrefsTest, ACommitRefusedHalfWayIsUndoneWholeAndLandsOnceTheFileTakesIt) {
    PrefsStore game;
    ASSERT_EQ(game.Open(m_Path), PrefsStore::OpenStatus::Opened);
    game.SetInt(Consts::PREFS_HIGH_SCORE, 1);
    game.SetInt(Consts::PREFS_LAST_SCORE, 1);
    // Both rows must exist before the trigger is made, as it fires on updates only.
    ASSERT_TRUE(game.Save());
    RawExec(
        "CREATE TRIGGER refuse BEFORE UPDATE ON prefs WHEN NEW.key = 'prefs_last_score' "
        "BEGIN SELECT RAISE(ABORT, 'refused'); END");

    // The high score's row is written first (the writes go in key order), then the refused one.
    game.SetInt(Consts::PREFS_HIGH_SCORE, 2);
    game.SetInt(Consts::PREFS_LAST_SCORE, 2);
    EXPECT_FALSE(game.Save());
    EXPECT_TRUE(game.HasPendingWrites());
    // Opens a new store for each look, so it sees what is committed and none of the writes `game`
    // still holds. A missing key would show as -1.
    auto onDisk = [this] {
        PrefsStore reader;
        reader.Open(m_Path);
        return std::to_string(reader.GetInt(Consts::PREFS_HIGH_SCORE, -1)) + "/" +
               std::to_string(reader.GetInt(Consts::PREFS_LAST_SCORE, -1));
    };
    EXPECT_EQ(onDisk(), "1/1") << "nothing of the refused moment is on disk";

    RawExec("DROP TRIGGER refuse");  // needs the write lock: the failed commit let it go
    // Neither value is set again, so reaching "2/2" shows that the failed Save kept the whole
    // moment, the row that was already written and undone included.
    EXPECT_TRUE(game.Save());
    EXPECT_FALSE(game.HasPendingWrites());
    EXPECT_EQ(onDisk(), "2/2");
    const auto errors = m_Capture.Lines(Logger::Level::Error);
    ASSERT_EQ(errors.size(), 1u);
    // The text from the trigger has to appear in the log, so SQLite's own reason is passed on.
    EXPECT_THAT(errors[0], HasSubstr("refused"));
}

// Runs `body` in a child process, waits until the child reports through a pipe that it is done,
// then kills it with SIGKILL while it is blocked, so nothing after `body` runs in the child.
void RunInChildThenKill(const std::function<bool()>& body) {
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Each side closes the pipe end it does not use.
        close(fds[0]);
        // The result of `body` travels as one byte: 'k' when it returned true, 'f' when it failed.
        const char status = body() ? 'k' : 'f';
        if (write(fds[1], &status, 1) != 1) {
            // `_exit` leaves without running destructors or exit handlers, which in this copied
            // process belong to the parent's test run.
            _exit(3);
        }
        for (;;) {
            // `pause` returns after a handled signal, so it sits in a loop. The child must still
            // be alive when the kill comes.
            pause();
        }
    }
    // Must be closed before reading: if the child died early while the parent still held a write
    // end, `read` would wait for ever instead of returning 0.
    close(fds[1]);
    char status = 0;
    ssize_t got = 0;
    do {
        // Repeated only when a signal interrupted it. A result of 0 means the child ended without
        // reporting, which the check on `got` below catches.
        got = read(fds[0], &status, 1);
    } while (got < 0 && errno == EINTR);
    close(fds[0]);
    kill(pid, SIGKILL);
    int waitStatus = 0;
    // Collects the child before anything is asserted about its report, so a failed check leaves no
    // zombie behind.
    ASSERT_EQ(waitpid(pid, &waitStatus, 0), pid);
    ASSERT_EQ(got, 1) << "the child died before reporting";
    ASSERT_EQ(status, 'k') << "the child could not open the store";
    // Proves that the child ended by the kill and not by a normal exit, which could have committed
    // or closed the store.
    ASSERT_TRUE(WIFSIGNALED(waitStatus) && WTERMSIG(waitStatus) == SIGKILL);
}

TEST_F(PrefsTest, SavedValuesSurviveAKill) {
    RunInChildThenKill([this] {
        auto* store = new PrefsStore;  // never destroyed: the kill lands first
        if (store->Open(m_Path) != PrefsStore::OpenStatus::Opened) {
            return false;
        }
        store->SetInt(Consts::PREFS_HIGH_SCORE, 1234);
        store->SetFloat("volume", 0.75f);
        store->SetString(Consts::PREFS_BOARD_SAVED_DATA, "{\"board\":1}");
        // Reports success only once the commit is done, so the kill cannot come before the values
        // are saved.
        return store->Save();
    });
    PrefsStore store;
    ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(store.GetInt(Consts::PREFS_HIGH_SCORE, 0), 1234);
    EXPECT_EQ(store.GetFloat("volume", 0.f), 0.75f);
    EXPECT_EQ(store.GetString(Consts::PREFS_BOARD_SAVED_DATA, ""), "{\"board\":1}");
}

TEST_F(PrefsTest, KillBeforeSaveLosesOnlyTheUnsavedWrites) {
    RunInChildThenKill([this] {
        auto* store = new PrefsStore;  // never destroyed: the kill lands first
        if (store->Open(m_Path) != PrefsStore::OpenStatus::Opened) {
            return false;
        }
        store->SetInt(Consts::PREFS_HIGH_SCORE, 1);
        if (!store->Save()) {
            return false;
        }
        // These two are never saved. After the kill the committed 1 must still stand and the last
        // score must not exist at all.
        store->SetInt(Consts::PREFS_HIGH_SCORE, 2);
        store->SetInt(Consts::PREFS_LAST_SCORE, 3);
        return true;
    });
    PrefsStore store;
    ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
    EXPECT_EQ(store.GetInt(Consts::PREFS_HIGH_SCORE, 0), 1);
    EXPECT_FALSE(store.HasKey(Consts::PREFS_LAST_SCORE));
    // An empty path means that the file left by the kill was opened as it was and not taken for a
    // damaged one.
    EXPECT_TRUE(store.MovedAsidePath().empty());
}

// A real store file with enough rows to span several pages.
std::string MakeStoreBytes(const std::string& path) {
    {
        // The inner block ends the store, which commits the rows, before the file is read.
        PrefsStore store;
        store.Open(path);
        // 200 values of 100 bytes are about 20,000 bytes, well past the 8192 the caller asks for,
        // so cutting the file in half loses real pages.
        for (int i = 0; i < 200; ++i) {
            store.SetString(fmt::format("key_{:03}", i), std::string(100, 'v'));
        }
    }
    std::string bytes = ReadFile(path);
    // The caller uses the same scratch path for the next file, so nothing may be left there.
    std::filesystem::remove(path);
    return bytes;
}

// A database of another program that happens to use the same table name.
std::string MakeForeignDatabase(const std::string& path) {
    sqlite3* db = nullptr;
    sqlite3_open(path.c_str(), &db);
    // A valid SQLite file whose `prefs` table has other columns, so only a check of the table's
    // shape can tell that it is not ours.
    sqlite3_exec(db, "CREATE TABLE prefs (name TEXT, colour TEXT)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    std::string bytes = ReadFile(path);
    std::filesystem::remove(path);
    return bytes;
}

TEST_F(PrefsTest, UnreadableFileIsMovedAsideAndTheStoreStartsEmpty) {
    const std::string scratch = m_Dir.File("scratch.sqlite3");
    const std::string realStore = MakeStoreBytes(scratch);
    ASSERT_GT(realStore.size(), 8192u);
    struct Case {
        const char* name;
        std::string bytes;
    };
    // From no database at all to a sound one of the wrong shape. The header case gives its length,
    // 18, because the text contains zero bytes that would otherwise end it early.
    const Case cases[] = {
        {"garbage", std::string(300, '\x9c') + "not a database"},
        {"truncated header", std::string("SQLite format 3\0\x10\x00", 18)},
        {"truncated database", realStore.substr(0, realStore.size() / 2)},
        {"foreign table", MakeForeignDatabase(scratch)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Removes the copy left by the previous case, so each one is moved to the first free
        // number, 1.
        std::filesystem::remove_all(m_Path + ".corrupt-1");
        WriteFile(m_Path, c.bytes);
        m_Capture.Clear();
        {
            PrefsStore store;
            ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::RecoveredFromCorrupt);
            EXPECT_EQ(store.MovedAsidePath(), m_Path + ".corrupt-1");
            // The bad file is kept byte for byte, so whatever was in it can still be looked at.
            EXPECT_EQ(ReadFile(m_Path + ".corrupt-1"), c.bytes);
            ASSERT_EQ(m_Capture.Lines(Logger::Level::Error).size(), 1u);
            EXPECT_THAT(m_Capture.Lines(Logger::Level::Error)[0], HasSubstr(m_Path));
            EXPECT_EQ(store.GetInt(Consts::PREFS_SOUND_SWITCH, 1), 1);
            EXPECT_THAT(store.List(), IsEmpty());
            // Written to the new file and committed at the end of the block. Reopening must then
            // find an ordinary store, with no second recovery.
            store.SetInt(Consts::PREFS_HIGH_SCORE, 9);
        }
        PrefsStore reopened;
        ASSERT_EQ(reopened.Open(m_Path), PrefsStore::OpenStatus::Opened);
        EXPECT_EQ(reopened.GetInt(Consts::PREFS_HIGH_SCORE, 0), 9);
    }

    // A second bad file does not replace the first copy.
    WriteFile(m_Path,
              "still garbage, and longer than a header would be......................"
              "....................................................................");
    PrefsStore store;
    // The copy from the last case was not removed, so `.corrupt-1` is taken and the next number is
    // used.
    ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::RecoveredFromCorrupt);
    EXPECT_EQ(store.MovedAsidePath(), m_Path + ".corrupt-2");
    EXPECT_EQ(ReadFile(m_Path + ".corrupt-1"), cases[3].bytes);
}

TEST_F(PrefsTest, UnwritableFolderFallsBackToMemory) {
    // A plain file where a folder is expected: nothing can be created below it, whatever rights
    // the test runs with.
    const std::string notAFolder = m_Dir.File("plain-file");
    WriteFile(notAFolder, "keep me");
    const std::string path = notAFolder + "/" + PrefsStore::kFileName;
    PrefsStore store;
    EXPECT_EQ(store.Open(path), PrefsStore::OpenStatus::InMemory);
    EXPECT_TRUE(store.IsInMemory());
    ASSERT_EQ(m_Capture.Lines(Logger::Level::Error).size(), 1u);
    EXPECT_THAT(m_Capture.Lines(Logger::Level::Error)[0], HasSubstr(path));
    store.SetInt(Consts::PREFS_HIGH_SCORE, 5);
    EXPECT_EQ(store.GetInt(Consts::PREFS_HIGH_SCORE, 0), 5);
    // Save reports success in memory too, so the game need not treat this state as an error.
    EXPECT_TRUE(store.Save());
    EXPECT_EQ(ReadFile(notAFolder), "keep me");
}

// Two moments of a game (board and score written together): the disk fills between them.
TEST_F(PrefsTest, AFullDiskKeepsTheLastGoodMomentOnDiskAndTheNewOnesPendingUntilItFrees) {
    PrefsStore game;
    ASSERT_EQ(game.Open(m_Path), PrefsStore::OpenStatus::Opened);
    game.SetString(Consts::PREFS_BOARD_SAVED_DATA, "moment 1");
    game.SetInt(Consts::PREFS_LAST_SCORE, 1);
    ASSERT_TRUE(game.Save());
    auto onDisk = [this] {
        PrefsStore reader;
        reader.Open(m_Path);
        return reader.GetString(Consts::PREFS_BOARD_SAVED_DATA, "") + "/" +
               std::to_string(reader.GetInt(Consts::PREFS_LAST_SCORE, -1));
    };
    {
        // Writes to the store file fail until this block ends, which stands for the disk having
        // room again.
        FileSizeLimit full(1);
        ASSERT_TRUE(full.Set());
        // Each moment replaces the pending values of the one before it, so after three failures
        // only moment 4 is left to save.
        for (int moment = 2; moment <= 4; ++moment) {
            game.SetString(Consts::PREFS_BOARD_SAVED_DATA, "moment " + std::to_string(moment));
            game.SetInt(Consts::PREFS_LAST_SCORE, moment);
            EXPECT_FALSE(game.Save()) << "moment " << moment;
        }
        EXPECT_EQ(game.GetInt(Consts::PREFS_LAST_SCORE, 0), 4) << "the game reads its own writes";
    }
    EXPECT_EQ(m_Capture.Lines(Logger::Level::Error).size(), 1u) << "said once";
    // Board and score must come from the same moment: "moment 2/1" would mean that half a commit
    // had landed.
    EXPECT_EQ(onDisk(), "moment 1/1") << "the last good moment, whole";

    // A write made once and not repeated after the failure still lands.
    game.SetInt(Consts::PREFS_HIGH_SCORE, 9);
    ASSERT_TRUE(game.Save()) << "the disk has room again";
    // Board and score were last set while the disk was full and not since, so they land from the
    // pending writes.
    EXPECT_EQ(onDisk(), "moment 4/4");
    PrefsStore reader;
    reader.Open(m_Path);
    EXPECT_EQ(reader.GetInt(Consts::PREFS_HIGH_SCORE, 0), 9);
    EXPECT_EQ(m_Capture.Lines(Logger::Level::Error).size(), 1u);
}

// Makes `path` read-only for this process, even for root (an immutable file); false when the
// machine allows neither.
bool MakeReadOnly(const std::string& path, bool readOnly) {
    const int fd = open(path.c_str(), O_RDONLY);
    if (fd >= 0) {
        int flags = 0;
        if (ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            // Changes the immutable bit only and keeps the file's other flags as they were read.
            flags = readOnly ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
            // The result is not checked, since setting the flag needs privileges that the process
            // may lack. The access test at the end decides.
            ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        close(fd);
    }
    // Comes after the flag because an immutable file refuses a mode change: on the way back the
    // flag has to be cleared first. For an ordinary user the mode alone is enough.
    chmod(path.c_str(), readOnly ? 0444 : 0644);
    // Asks whether writing is really refused, as root may still write to a file with mode 0444.
    // Undoing reports true without a test.
    return !readOnly || access(path.c_str(), W_OK) != 0;
}

TEST_F(PrefsTest, AReadOnlyFileIsFoundAtOpenAndLeftUntouched) {
    {
        PrefsStore store;
        ASSERT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::Opened);
        store.SetInt(Consts::PREFS_HIGH_SCORE, 42);
    }
    // Taken after the block has closed the store, so it is the finished file that must stay
    // unchanged.
    const std::string bytes = ReadFile(m_Path);
    if (!MakeReadOnly(m_Path, true)) {
        // Takes back whatever part of the change did work before skipping, so the file is not left
        // behind read-only.
        MakeReadOnly(m_Path, false);
        GTEST_SKIP() << "this machine cannot make a file read-only for this process";
    }
    {
        PrefsStore store;
        EXPECT_EQ(store.Open(m_Path), PrefsStore::OpenStatus::ReadOnly);
        // The store runs in memory but begins with the file's values, so the player's 42 is still
        // there.
        EXPECT_TRUE(store.IsInMemory());
        EXPECT_EQ(store.GetInt(Consts::PREFS_HIGH_SCORE, 0), 42) << "starts from the file";
        for (int i = 0; i < 3; ++i) {
            store.SetInt(Consts::PREFS_LAST_SCORE, i);
            // Three saves that succeed in memory: none may add an error line to the one from
            // opening.
            EXPECT_TRUE(store.Save()) << "saved in memory";
        }
        EXPECT_EQ(store.GetInt(Consts::PREFS_LAST_SCORE, -1), 2);
    }
    ASSERT_EQ(m_Capture.Lines(Logger::Level::Error).size(), 1u) << "one clear line";
    EXPECT_THAT(m_Capture.Lines(Logger::Level::Error)[0], HasSubstr("cannot be written"));
    EXPECT_EQ(ReadFile(m_Path), bytes);
    // Opening a database in write-ahead mode can create these side files, so their absence shows
    // that the folder was left alone too.
    EXPECT_FALSE(std::filesystem::exists(m_Path + "-wal"));
    EXPECT_FALSE(std::filesystem::exists(m_Path + "-shm"));

    // The flag has to go before the file can be opened for writing, or removed.
    ASSERT_TRUE(MakeReadOnly(m_Path, false));
    PrefsStore writable;
    ASSERT_EQ(writable.Open(m_Path), PrefsStore::OpenStatus::Opened) << "nothing left behind";
    writable.SetInt(Consts::PREFS_LAST_SCORE, 5);
    EXPECT_TRUE(writable.Save());
    // Still the line from the read-only run: the normal opening adds none.
    EXPECT_EQ(m_Capture.Lines(Logger::Level::Error).size(), 1u);
}

TEST_F(PrefsTest, FacadeUsesTheAttachedStoreOrAnInMemoryOne) {
    PrefsUtils::Detach();
    // The facade's own store lasts beyond one test, so it is emptied here and again at the end.
    PrefsUtils::DeleteAll();
    PrefsUtils::SetInt("k", 5);
    PrefsUtils::SetFloat("f", 0.5f);
    EXPECT_EQ(PrefsUtils::GetInt("k", 0), 5);
    EXPECT_EQ(PrefsUtils::GetFloat("f", 0.f), 0.5f);

    PrefsStore attached;
    ASSERT_EQ(attached.Open(m_Path), PrefsStore::OpenStatus::Opened);
    PrefsUtils::Attach(&attached);
    // Attaching copies nothing over: the value set before stays behind in the in-memory store.
    EXPECT_FALSE(PrefsUtils::HasKey("k"));
    PrefsUtils::SetString("s", "x");
    EXPECT_EQ(attached.GetString("s", ""), "x");

    PrefsUtils::Detach();
    // The in-memory store was only set aside while another was attached, so its value is back
    // after Detach.
    EXPECT_EQ(PrefsUtils::GetInt("k", 0), 5);
    // "s" went to the attached store alone.
    EXPECT_FALSE(PrefsUtils::HasKey("s"));
    PrefsUtils::DeleteAll();
}

}  // namespace
}  // namespace Tessel
