// The notification stand-in's device table: every property round-trips through the file and
// outlives the process, displayed and scheduled notifications are told apart by the local clock,
// a notification on an unknown channel is refused, and a file that is not this store is left
// alone.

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
#include "tests/support/TempDir.h"

namespace Sdk {
namespace {

using Tessel::Testing::TempDir;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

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
    channel.vibrationPattern = {0, 250, 100, 250};
    channel.lockScreenVisibility = LockScreenVisibility::Secret;
    return channel;
}

DeviceNotification ANotification(Engine::LocalTime fireTime, std::string title = "Hello") {
    DeviceNotification n;
    n.title = std::move(title);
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
    DeviceNotification full = ANotification(Engine::MakeLocalTime(2026, 5, 6, 11));
    full.repeatIntervalSeconds = 86400;
    full.shouldAutoCancel = true;
    full.number = 3;
    full.sortKey = "a";
    full.intentData = "{\"from\":\"test\"}";
    DeviceNotification plain = ANotification(Engine::MakeLocalTime(2026, 5, 5, 9), "Plain");
    plain.color.reset();
    plain.group.clear();
    {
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
        ASSERT_EQ(sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READONLY, nullptr), SQLITE_OK);
        sqlite3_stmt* mode = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &mode, nullptr);
        ASSERT_EQ(sqlite3_step(mode), SQLITE_ROW);
        EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(mode, 0)), "wal");
        sqlite3_finalize(mode);
        sqlite3_close(db);
    }
    NotificationStore reopened;
    ASSERT_TRUE(reopened.Open(path));
    EXPECT_THAT(reopened.Channels(), ElementsAre(AChannel()));
    EXPECT_THAT(reopened.Notifications(), ElementsAre(StoredNotification{2, "reminders", plain},
                                                      StoredNotification{1, "reminders", full}))
        << "by fire time";
    EXPECT_EQ(reopened.Find(1), (StoredNotification{1, "reminders", full}));
    EXPECT_EQ(reopened.Find(3), std::nullopt);

    // Registering a channel again updates it.
    NotificationChannel changed = AChannel();
    changed.importance = Importance::High;
    changed.vibrationPattern.clear();
    EXPECT_TRUE(reopened.PutChannel(changed));
    EXPECT_THAT(reopened.Channels(), ElementsAre(changed));
}

TEST(NotificationStore, CancelsDisplayedOrScheduledByTheLocalTime) {
    NotificationStore store;
    ASSERT_TRUE(store.Open(""));
    const Engine::LocalTime now = Engine::MakeLocalTime(2026, 5, 5, 10);
    store.Add(ANotification(now - std::chrono::hours{1}, "shown"), "c");
    store.Add(ANotification(now, "due now"), "c");
    store.Add(ANotification(now + std::chrono::seconds{1}, "ahead"), "c");
    auto titles = [&store] {
        std::vector<std::string> left;
        for (const StoredNotification& n : store.Notifications())
            left.push_back(n.notification.title);
        return left;
    };
    EXPECT_EQ(store.RemoveScheduled(now), 1);
    EXPECT_THAT(titles(), ElementsAre("shown", "due now"));
    EXPECT_EQ(store.RemoveDisplayed(now), 2);
    EXPECT_THAT(titles(), IsEmpty());
}

TEST(NotificationStore, AFileThatIsNotThisStoreIsLeftAlone) {
    TempDir folder;
    const std::string notes = (folder.Path() / "notes.txt").string();
    std::ofstream(notes) << "not a database";
    const std::string otherDb = (folder.Path() / "other.sqlite3").string();
    {
        sqlite3* db = nullptr;
        sqlite3_open(otherDb.c_str(), &db);
        sqlite3_exec(db, "CREATE TABLE notifications (id INTEGER, what TEXT)", nullptr, nullptr,
                     nullptr);
        sqlite3_close(db);
    }
    for (const std::string& path : {notes, otherDb}) {
        SCOPED_TRACE(path);
        const auto before = std::filesystem::file_size(path);
        NotificationStore store;
        EXPECT_FALSE(store.Open(path));
        EXPECT_TRUE(store.IsInMemory());
        EXPECT_FALSE(store.OpenError().empty());
        EXPECT_TRUE(store.PutChannel(AChannel())) << "works in memory for this run";
        EXPECT_EQ(std::filesystem::file_size(path), before);
        EXPECT_FALSE(std::filesystem::exists(path + "-wal")) << "nor switched to another journal";
    }
    std::ifstream in(notes);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), "not a database");
}

TEST(DeviceNotificationsStandIn, KeepsItsTableInTheDataFolderAndRefusesUnknownChannels) {
    TempDir folder;
    SetDataFolder(folder.Path().string());
    Engine::World world;
    world.GetLocalClock().SetStart(Engine::MakeLocalTime(2026, 5, 5, 10));
    {
        DeviceNotificationsStandIn device;
        EXPECT_EQ(device.SendNotification(ANotification(Engine::MakeLocalTime(2026, 5, 6, 11)),
                                          "reminders"),
                  0)
            << "no such channel yet";
        device.RegisterChannel(AChannel());
        EXPECT_EQ(device.SendNotification(ANotification(Engine::MakeLocalTime(2026, 5, 6, 11)),
                                          "reminders"),
                  1);
        device.SendNotification(ANotification(Engine::MakeLocalTime(2026, 5, 4, 11)), "reminders");
        EXPECT_EQ(device.GetLastNotificationIntent(), std::nullopt);
    }
    DeviceNotificationsStandIn nextRun;
    EXPECT_EQ(nextRun.Store().Notifications().size(), 2u);
    nextRun.CancelAllDisplayedNotifications();
    ASSERT_EQ(nextRun.Store().Notifications().size(), 1u);
    EXPECT_EQ(nextRun.Store().Notifications()[0].id, 1);
    nextRun.CancelAllScheduledNotifications();
    EXPECT_THAT(nextRun.Store().Notifications(), IsEmpty());
    EXPECT_TRUE(std::filesystem::exists(folder.Path() / NotificationStore::kFileName));
    SetDataFolder({});
}

}  // namespace
}  // namespace Sdk
