// The notification stand-in's device table: every property round-trips through the file and
// outlives the process, displayed and scheduled notifications are told apart by the local clock,
// a notification on an unknown channel is refused, a damaged file is kept aside for a fresh one,
// another program's file is left alone, and a file that cannot be read is never read as empty.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/core/World.h"
#include "sdk/SdkSettings.h"
#include "sdk/notifications/DeviceNotificationsStandIn.h"
#include "sdk/notifications/NotificationStore.h"
#include "tests/support/DamagedFile.h"
#include "tests/support/TempDir.h"

namespace Sdk {
namespace {

using Tessel::Testing::TempDir;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::IsEmpty;
using ::testing::Optional;

// Each call builds an equal channel, so a test can compare what a store reads back with a fresh
// call instead of holding on to the one it wrote.
NotificationChannel AChannel() {
    NotificationChannel channel;
    channel.id = "reminders";
    channel.name = "Reminders";
    channel.description = "Come back";
    channel.importance = Importance::Low;
    channel.canBypassDnd = true;
    channel.canShowBadge = false;
    channel.enableLights = true;
    channel.enableVibration = true;
    // A list inside the channel: the round trip has to keep the number and the order of its
    // entries, not just single values.
    channel.vibrationPattern = {0, 250, 100, 250};
    channel.lockScreenVisibility = LockScreenVisibility::Secret;
    return channel;
}

// Only the fire time and title vary here. A test that needs the repeat interval, number, sort key
// or intent data sets them on its own copy.
DeviceNotification ANotification(Engine::LocalTime fireTime, std::string title = "Hello") {
    DeviceNotification n;
    n.title = std::move(title);
    // The line break and both kinds of quote come back unchanged only if the text is stored as
    // data and never becomes part of an SQL statement.
    n.text = "Line one\nline two, \"quoted\" and 'single'";
    n.smallIcon = "icon_0";
    n.largeIcon = "large_icon_id";
    n.fireTime = fireTime;
    n.color = NotificationColor{0, 87, 231, 255};
    n.group = "g";
    return n;
}

TEST(NotificationStore, EveryPropertyOutlivesTheProcessThatWroteIt) {
    TempDir folder;
    const std::string path = (folder.Path() / NotificationStore::kFileName).string();
    // Added first but due on 6 May at 11:00, after the other one's 5 May at 9:00. Id order and
    // fire order are therefore opposite, and the list read back below shows which of them is used.
    DeviceNotification full = ANotification(Engine::MakeLocalTime(2026, 5, 6, 11));
    full.repeatIntervalSeconds = 86400;
    full.shouldAutoCancel = true;
    full.number = 3;
    full.sortKey = "a";
    full.intentData = "{\"from\":\"test\"}";
    DeviceNotification plain = ANotification(Engine::MakeLocalTime(2026, 5, 5, 9), "Plain");
    // A notification without a colour has to come back without one, not with a colour made of
    // zeros.
    plain.color.reset();
    plain.group.clear();
    {
        // The inner scope destroys this store before the file is looked at again, so what the
        // second store returns can only have come from the file.
        NotificationStore store;
        ASSERT_TRUE(store.Open(path)) << store.OpenError();
        EXPECT_TRUE(store.PutChannel(AChannel()));
        EXPECT_EQ(store.Add(full, "reminders"), 1);
        EXPECT_EQ(store.Add(plain, "reminders"), 2);
    }
    {
        // The schedule is rewritten during play: its commits go to a write-ahead log instead of
        // waiting for the disk as a rollback journal's do.
        sqlite3* db = nullptr;
        // A separate read-only connection sees the mode because SQLite records WAL in the database
        // file itself, and the connection cannot change what it is checking.
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* mode = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
        ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
        // The text belongs to the statement, so it has to be compared before sqlite3_finalize
        // releases it.
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
        sqlite3_finalize(mode);
        sqlite3_close(db);
    }
    NotificationStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_THAT(reopened.Channels(), Optional(ElementsAre(AChannel())));
    EXPECT_THAT(reopened.Notifications(),
                Optional(ElementsAre(StoredNotification{2, "reminders", plain},
                                     StoredNotification{1, "reminders", full})))
        << "by fire time";
    EXPECT_EQ(reopened.Find(1), (StoredNotification{1, "reminders", full}));
    // Ids 1 and 2 were given out. An id that was never used gives no value rather than an empty
    // notification.
    EXPECT_EQ(reopened.Find(3), std::nullopt);

    // Registering a channel again updates it.
    NotificationChannel changed = AChannel();
    changed.importance = Importance::High;
    changed.vibrationPattern.clear();
    EXPECT_TRUE(reopened.PutChannel(changed));
    // One element, not two: the second PutChannel with the id "reminders" replaced the first, and
    // the emptied vibration pattern replaced the four stored entries.
    EXPECT_THAT(reopened.Channels(), Optional(ElementsAre(changed)));
}

TEST(NotificationStore, CancelsDisplayedOrScheduledByTheLocalTime) {
    NotificationStore store;
    ASSERT_TRUE(store.Open(""));
    const Engine::LocalTime now = Engine::MakeLocalTime(2026, 5, 5, 10);
    store.Add(ANotification(now - std::chrono::hours{1}, "shown"), "c");
    // The boundary case. A fire time equal to `now` counts as displayed, so RemoveScheduled takes
    // only "ahead", one second later, and returns 1, while RemoveDisplayed takes the other two and
    // returns 2.
    store.Add(ANotification(now, "due now"), "c");
    store.Add(ANotification(now + std::chrono::seconds{1}, "ahead"), "c");
    auto titles = [&store] {
        std::vector<std::string> left;
        // The local keeps the returned list alive for the whole loop, and value() throws if the
        // read gave no list, so a failed read cannot pass for an empty store.
        const auto stored = store.Notifications();
        for (const StoredNotification& n : stored.value())
            left.push_back(n.notification.title);
        return left;
    };
    EXPECT_EQ(store.RemoveScheduled(now), 1);
    EXPECT_THAT(titles(), ElementsAre("shown", "due now"));
    EXPECT_EQ(store.RemoveDisplayed(now), 2);
    EXPECT_THAT(titles(), IsEmpty());
}

// A store with a channel and one notification, written and closed.
void WriteAStore(const std::string& path) {
    NotificationStore store;
    // ASSERT macros need a function returning void, and a failure ends only this helper: the test
    // that called it carries on with its next statement.
    ASSERT_TRUE(store.Open(path)) << store.OpenError();
    ASSERT_TRUE(store.PutChannel(AChannel()));
    ASSERT_EQ(store.Add(ANotification(Engine::MakeLocalTime(2026, 5, 6, 11)), "reminders"), 1);
}

TEST(NotificationStore, ADamagedFileIsKeptAsideAndAFreshStoreTakesItsPlace) {
    TempDir folder;
    const std::string path = (folder.Path() / NotificationStore::kFileName).string();
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas below capture nothing and receive
        // the path as their argument.
        void (*make)(const std::string& path);
    };
    const Case cases[] = {
        {"not a database", [](const std::string& p) { std::ofstream(p) << "not a database"; }},
        {"a damaged page",
         [](const std::string& p) {
             // A whole store comes first, so that there is a second page to damage. Page 1 with
             // the header stays intact, so the file still looks like a database and the damage has
             // to be found further in.
             WriteAStore(p);
             Tessel::Testing::DamageSqlitePage(p, 2);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(path);
        // Both cases share one folder and expect the name ".corrupt-1", so the copy kept by the
        // first case has to go before the second runs.
        std::filesystem::remove(path + ".corrupt-1");
        c.make(path);
        // Taken before Open, which moves the file: these bytes are what the copy kept aside is
        // compared with.
        const std::string damaged = Tessel::Testing::ReadFile(path);
        std::vector<std::string> problems;
        {
            NotificationStore store;
            // The sink has to be set before Open, since that is where the damage is found and
            // reported. `problems` lives outside the store's scope and so outlives the reference
            // held here.
            store.SetProblemSink([&](const std::string& line) { problems.push_back(line); });
            // Replacing a damaged file counts as success: Open returns true and the store is empty
            // but on disk, unlike the fallback to memory for another program's file.
            EXPECT_TRUE(store.Open(path)) << store.OpenError();
            EXPECT_FALSE(store.IsInMemory());
            EXPECT_EQ(store.MovedAsidePath(), path + ".corrupt-1");
            EXPECT_THAT(store.Channels(), Optional(IsEmpty()));
            EXPECT_TRUE(store.PutChannel(AChannel()));
        }
        EXPECT_EQ(Tessel::Testing::ReadFile(path + ".corrupt-1"), damaged) << "kept as it was";
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_THAT(problems[0], HasSubstr(path + " is damaged"));
        EXPECT_THAT(problems[0], HasSubstr(path + ".corrupt-1"));
        NotificationStore reopened;
        ASSERT_TRUE(reopened.Open(path));
        EXPECT_THAT(reopened.Channels(), Optional(ElementsAre(AChannel()))) << "on disk";
    }
}

TEST(NotificationStore, AnotherProgramsTablesAreLeftAlone) {
    TempDir folder;
    const std::string otherDb = (folder.Path() / "other.sqlite3").string();
    {
        sqlite3* db = nullptr;
        sqlite3_open(otherDb.c_str(), &db);
        // A sound database with a table of the same name but other columns: the name alone must
        // not make the store adopt the file, and a sound file must not be moved aside as damaged.
        sqlite3_exec(db, "CREATE TABLE notifications (id INTEGER, what TEXT)", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    const std::string before = Tessel::Testing::ReadFile(otherDb);
    NotificationStore store;
    EXPECT_FALSE(store.Open(otherDb));
    EXPECT_TRUE(store.IsInMemory());
    EXPECT_FALSE(store.OpenError().empty());
    EXPECT_EQ(store.MovedAsidePath(), "");
    EXPECT_TRUE(store.PutChannel(AChannel())) << "works in memory for this run";
    EXPECT_EQ(Tessel::Testing::ReadFile(otherDb), before);
    EXPECT_FALSE(std::filesystem::exists(otherDb + "-wal")) << "nor switched to another journal";
}

// Another process is writing the file: every write fails and says why, instead of reading as
// "done", and reads give what is committed (the file is in WAL mode, where a writer does not
// hold readers out), never "nothing stored".
TEST(NotificationStore, AStoreAnotherProcessIsWritingRefusesWritesAndStillReadsWhatIsCommitted) {
    TempDir folder;
    const std::string path = (folder.Path() / NotificationStore::kFileName).string();
    WriteAStore(path);
    NotificationStore store;
    ASSERT_TRUE(store.Open(path));
    sqlite3* holder = nullptr;
    ASSERT_EQ(sqlite3_open(path.c_str(), &holder), SQLITE_OK);
    // BEGIN IMMEDIATE takes the write lock at once, and the DELETE stays uncommitted, so a read
    // that saw it would find no notifications.
    ASSERT_EQ(sqlite3_exec(holder, "BEGIN IMMEDIATE; DELETE FROM notifications", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    const Engine::LocalTime now = Engine::MakeLocalTime(2026, 5, 5, 10);
    EXPECT_FALSE(store.PutChannel(AChannel()));
    EXPECT_THAT(store.LastError(), HasSubstr("locked"));
    // Add reports failure as 0, which is never an id here since they start at 1. The removals use
    // -1, because 0 would mean that nothing matched.
    EXPECT_EQ(store.Add(ANotification(now), "reminders"), 0);
    EXPECT_EQ(store.RemoveScheduled(now), -1);
    EXPECT_EQ(store.RemoveDisplayed(now), -1);
    EXPECT_FALSE(store.LastError().empty());
    EXPECT_FALSE(store.Replaced()) << "a busy file is not a damaged one";
    EXPECT_THAT(store.Notifications(), Optional(testing::SizeIs(1)))
        << "the other process's delete is not committed";
    EXPECT_NE(store.Find(1), std::nullopt);
    EXPECT_THAT(store.Channels(), Optional(testing::SizeIs(1)));
    sqlite3_exec(holder, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(holder);
    // Once the other connection rolls back, the same open store can write again without being
    // reopened, and the success clears the earlier error text.
    EXPECT_NE(store.Add(ANotification(now), "reminders"), 0);
    EXPECT_EQ(store.LastError(), "");
}

TEST(DeviceNotificationsStandIn, KeepsItsTableInTheDataFolderAndRefusesUnknownChannels) {
    TempDir folder;
    SetDataFolder(folder.Path().string());
    Engine::World world;
    // With the clock at 5 May, 10:00, the notification for 6 May is scheduled and the one for 4
    // May is already displayed.
    world.GetLocalClock().SetStart(Engine::MakeLocalTime(2026, 5, 5, 10));
    {
        DeviceNotificationsStandIn device;
        EXPECT_EQ(device.SendNotification(ANotification(Engine::MakeLocalTime(2026, 5, 6, 11)),
                                          "reminders"),
                  0)
            << "no such channel yet";
        device.RegisterChannel(AChannel());
        // The refused attempt used up no id: the same notification, sent again once its channel
        // exists, gets 1.
        EXPECT_EQ(device.SendNotification(ANotification(Engine::MakeLocalTime(2026, 5, 6, 11)),
                                          "reminders"),
                  1);
        device.SendNotification(ANotification(Engine::MakeLocalTime(2026, 5, 4, 11)), "reminders");
        EXPECT_EQ(device.GetLastNotificationIntent(), std::nullopt);
    }
    DeviceNotificationsStandIn nextRun;
    EXPECT_EQ(nextRun.Store().Notifications().value().size(), 2u);
    nextRun.CancelAllDisplayedNotifications();
    ASSERT_EQ(nextRun.Store().Notifications().value().size(), 1u);
    // Cancelling the displayed ones removed only the 4 May notification, so the one left is the
    // first that was accepted.
    EXPECT_EQ(nextRun.Store().Notifications().value()[0].id, 1);
    nextRun.CancelAllScheduledNotifications();
    EXPECT_THAT(nextRun.Store().Notifications(), Optional(IsEmpty()));
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / NotificationStore::kFileName));
    SetDataFolder({});
}

}  // namespace
}  // namespace Sdk
