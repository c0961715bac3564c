// `tessel notifications` lists what the device holds for the app: the channel with every
// property, each notification by fire time in local time, displayed or still scheduled; a file
// it cannot read is an error, and it never changes the data folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "app/NotificationsCommand.h"
#include "sdk/notifications/NotificationStore.h"
#include "services/NotificationController.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

namespace Tessel {
namespace {

using ::testing::HasSubstr;
using Testing::TempDir;

// Runs the notifications command in-process against a temporary data folder, with a fixed time in
// place of the clock, and captures its exit code and both streams here. Each test first puts the
// folder in a known state, through the real store, raw SQLite or plain file writes, and lets go of
// the file before List() reads it. The checks then cover two sides: what the command prints, and
// that the folder is the same afterwards.
struct Outcome {
    int code = 0;
    std::string out;
    std::string err;
};

// Lies between the two fire times used below, 08:00 on the same day and 19:30 three days later, so
// one notification counts as displayed and the other as scheduled.
const Engine::LocalTime kNow = Engine::MakeLocalTime(2026, 5, 5, 10);

Outcome List(const std::filesystem::path& dataDir) {
    std::ostringstream out, err;
    Outcome run;
    run.code = RunNotificationsCommand(dataDir.string(), kNow, out, err);
    run.out = out.str();
    run.err = err.str();
    return run;
}

TEST(NotificationsCommand, ListsTheChannelAndEachNotificationInLocalTime) {
    TempDir folder;
    const Outcome empty = List(folder.Path());
    EXPECT_EQ(empty.code, 0) << empty.err;
    EXPECT_EQ(empty.out,
              "local time now: 2026-05-05 10:00:00\nno channel registered\nno notifications\n");
    EXPECT_FALSE(std::filesystem::exists(folder.Path() / Sdk::NotificationStore::kFileName))
        << "listing creates nothing";

    {
        // The inner scope destroys the store before the command opens the same file.
        Sdk::NotificationStore store;
        ASSERT_TRUE(store.Open((folder.Path() / Sdk::NotificationStore::kFileName).string()));
        store.PutChannel(NotificationController::Channel());
        Sdk::DeviceNotification n;
        n.title = "Your board misses you";
        n.text = "A fresh tray";
        n.smallIcon = "icon_0";
        n.largeIcon = "large_icon_id";
        n.color = NotificationController::kColor;
        // The group is the channel id, which is why the same string appears twice in each expected
        // line.
        n.group = NotificationController::CHANNEL_ID;
        n.fireTime = Engine::MakeLocalTime(2026, 5, 8, 19, 30);
        store.Add(n, NotificationController::CHANNEL_ID);
        // The same notification is added again with only the fire time changed. It is added second
        // and gets id 2 but fires first, so the listing must put 2 before 1; order by id would
        // fail the comparison.
        n.fireTime = Engine::MakeLocalTime(2026, 5, 5, 8);
        store.Add(n, NotificationController::CHANNEL_ID);
    }
    const Outcome listed = List(folder.Path());
    EXPECT_EQ(listed.code, 0) << listed.err;
    EXPECT_EQ(listed.out,
              "local time now: 2026-05-05 10:00:00\n"
              "channel tessel_notification_channel: name \"Tessel Channel\", description "
              "\"Generic notifications\", importance high (4), bypasses do-not-disturb no, badge "
              "yes, lights on, vibration on (default pattern), lock screen private (0)\n"
              "notification 2: Tue 2026-05-05 08:00:00 displayed, \"Your board misses you\" / "
              "\"A fresh tray\", channel tessel_notification_channel, group "
              "tessel_notification_channel, small icon icon_0, large icon large_icon_id, colour "
              "#0057E7FF\n"
              "notification 1: Fri 2026-05-08 19:30:00 scheduled, \"Your board misses you\" / "
              "\"A fresh tray\", channel tessel_notification_channel, group "
              "tessel_notification_channel, small icon icon_0, large icon large_icon_id, colour "
              "#0057E7FF\n");
}

// A file the listing cannot read is an error naming it, never "nothing registered"; the listing
// changes nothing in the folder (the next game keeps a damaged file aside).
TEST(NotificationsCommand, AFileThatCannotBeReadIsAnErrorAndIsLeftAsItIs) {
    struct Case {
        const char* name;
        // A plain function pointer, so the lambdas in the table cannot capture anything and get
        // the path as their argument.
        void (*make)(const std::string& path);
        const char* mentions;
    };
    const Case cases[] = {
        {"not a database", [](const std::string& p) { std::ofstream(p) << "scribbles"; },
         "not a database"},
        {"a damaged page",
         [](const std::string& p) {
             {
                 // A valid store is written and closed first, so that the damage lands on a
                 // finished file. SQLite keeps its header in page 1, so with page 2 damaged the
                 // file still looks like a database and takes a different path from the
                 // "scribbles" case.
                 Sdk::NotificationStore store;
                 store.Open(p);
                 store.PutChannel(NotificationController::Channel());
             }
             Testing::DamageSqlitePage(p, 2);
         },
         "damaged"},
        {"another program's tables",
         [](const std::string& p) {
             // A healthy database with a table called channels but other columns: the command must
             // not accept a file on the table's name alone.
             sqlite3* db = nullptr;
             sqlite3_open(p.c_str(), &db);
             sqlite3_exec(db, "CREATE TABLE channels (what TEXT)", nullptr, nullptr, nullptr);
             sqlite3_close(db);
         },
         "not a notifications store"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new folder for each case, so that the count of entries at the end starts from the one
        // file made here.
        TempDir folder;
        const std::string path = (folder.Path() / Sdk::NotificationStore::kFileName).string();
        c.make(path);
        // Read after the case has made its file, so the later comparison covers only what the
        // listing did.
        const std::string before = Testing::ReadFile(path);
        const Outcome run = List(folder.Path());
        EXPECT_EQ(run.code, 1);
        // Nothing may reach standard output on failure, not even the line with the local time, so
        // a partial listing cannot pass for a whole one.
        EXPECT_EQ(run.out, "");
        EXPECT_THAT(run.err, HasSubstr("cannot read " + path));
        EXPECT_THAT(run.err, HasSubstr(c.mentions));
        EXPECT_EQ(Testing::ReadFile(path), before);
        // Exactly one entry also rules out side files that SQLite can create next to a database,
        // such as a journal.
        EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.Path()),
                                std::filesystem::directory_iterator()),
                  1)
            << "nothing made beside it";
    }
}

TEST(NotificationsCommand, AnEmptyFileOrAMissingFolderHoldsNothingAndStaysAsItIs) {
    TempDir folder;
    const std::string path = (folder.Path() / Sdk::NotificationStore::kFileName).string();
    // The unnamed stream creates a file of zero bytes and closes it at the end of the statement.
    // SQLite takes such a file as an empty database, so this is the "nothing registered" case and
    // not an error.
    std::ofstream{path};
    const Outcome empty = List(folder.Path());
    EXPECT_EQ(empty.code, 0) << empty.err;
    EXPECT_THAT(empty.out, HasSubstr("no channel registered\nno notifications\n"));
    // Creating the store's tables while listing would make the file grow.
    EXPECT_EQ(std::filesystem::file_size(path), 0u);

    // The folder itself is absent here, not just the file; listing must succeed without creating
    // either.
    const std::filesystem::path missing = folder.Path() / "never-played";
    const Outcome none = List(missing);
    EXPECT_EQ(none.code, 0) << none.err;
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
}  // namespace Tessel
