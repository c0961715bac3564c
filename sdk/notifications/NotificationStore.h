#pragma once
// What the notification stand-in keeps on the "device": its channels and the notifications
// posted on them, in two SQLite tables of one file in the data folder, so that, as on a phone,
// they outlive the app. Every write is its own committed statement, in WAL mode with NORMAL syncing
// (a commit does not wait for the disk). Texts are bound as parameters, never pasted into SQL.
//
// Fire times are stored as local date-time text ("2026-05-06 11:00:00"), which sorts by time.
// A notification whose fire time has come counts as displayed (the device would have shown it
// while the app was closed); the others are scheduled. A row whose fire time does not read back
// (a hand-edited file) is skipped when listed.
//
// A file that cannot be opened as this store is left untouched and the store works in memory for
// this run (`IsInMemory()`, `OpenError()` tell why). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "sdk/notifications/DeviceNotifications.h"

struct sqlite3;

namespace Sdk {

struct StoredNotification {
    int64_t id = 0;
    std::string channel;
    DeviceNotification notification;
    bool operator==(const StoredNotification&) const = default;
};

class NotificationStore {
public:
    static constexpr const char* kFileName = "notifications.sqlite3";

    NotificationStore() = default;
    ~NotificationStore();
    NotificationStore(const NotificationStore&) = delete;
    NotificationStore& operator=(const NotificationStore&) = delete;

    // Opens (creating it if needed) the file at `path`; an empty path opens a store in memory.
    // False, with the store in memory, when the file cannot be used.
    bool Open(const std::string& path);
    void Close();
    bool IsInMemory() const { return m_InMemory; }
    const std::string& Path() const { return m_Path; }
    const std::string& OpenError() const { return m_OpenError; }

    // Inserts or replaces the channel with the same id. False when the store cannot write.
    bool PutChannel(const NotificationChannel& channel);
    std::vector<NotificationChannel> Channels() const;

    // The new notification's id (1 and up), or 0 when the store cannot write.
    int64_t Add(const DeviceNotification& notification, std::string_view channel);
    std::optional<StoredNotification> Find(int64_t id) const;
    // Every notification by fire time, then id.
    std::vector<StoredNotification> Notifications() const;
    // Removes the notifications whose fire time is at or before `now` (displayed), or after it
    // (scheduled). Returns how many went.
    int RemoveDisplayed(Engine::LocalTime now);
    int RemoveScheduled(Engine::LocalTime now);

private:
    sqlite3* m_Db = nullptr;
    std::string m_Path;
    std::string m_OpenError;
    bool m_InMemory = false;
};

}  // namespace Sdk
