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
// Every SQLite answer other than a row or "done" is an error: the operation fails (false, 0,
// -1 or none) and LastError() says why, so a store that cannot be read is never taken for an
// empty one. A damaged file (SQLite finds it corrupt or not a database, at open or at any later
// statement) is kept aside as "<path>.corrupt-<n>", a fresh file takes its place, and the problem
// sink is told; the failed operation is not retried here (`Replaced()` tells the caller that it
// may do it again on the fresh store). A file that holds another program's tables under these
// names is left untouched and the store works in memory for this run (`IsInMemory()`,
// `OpenError()` tell why). Main thread only.

#include <cstdint>
#include <functional>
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
    using ProblemSink = std::function<void(const std::string&)>;

    NotificationStore() = default;
    ~NotificationStore();
    NotificationStore(const NotificationStore&) = delete;
    NotificationStore& operator=(const NotificationStore&) = delete;

    // Where warnings go (a damaged file kept aside); empty: nowhere. Kept across Open.
    void SetProblemSink(ProblemSink sink) { m_ProblemSink = std::move(sink); }

    // Opens (creating it if needed) the file at `path`; an empty path opens a store in memory.
    // False, with the store in memory, when the file cannot be used.
    bool Open(const std::string& path);
    // Opens the existing file at `path` for reading only: nothing is created, checked into shape
    // or moved, whatever the file holds. False, with OpenError() set, when it cannot be read as
    // this store (damaged, another program's file, missing); a file with no tables at all (an
    // empty file) reads as an empty store.
    bool OpenForReading(const std::string& path);
    void Close();
    bool IsInMemory() const { return m_InMemory; }
    const std::string& Path() const { return m_Path; }
    const std::string& OpenError() const { return m_OpenError; }
    // Where the last damaged file was kept; empty when none was moved.
    const std::string& MovedAsidePath() const { return m_MovedAsidePath; }
    // Why the last operation failed; empty after one that worked.
    const std::string& LastError() const { return m_LastError; }
    // True once after an operation found the file damaged and a fresh one took its place (the
    // flag clears when read): the caller may redo that operation on the fresh store.
    bool Replaced();

    // Inserts or replaces the channel with the same id. False when the store cannot write.
    bool PutChannel(const NotificationChannel& channel);
    // Every channel by id; none when the store cannot be read.
    std::optional<std::vector<NotificationChannel>> Channels();

    // The new notification's id (1 and up), or 0 when the store cannot write.
    int64_t Add(const DeviceNotification& notification, std::string_view channel);
    // None when there is no such notification or the store cannot be read (LastError() is set).
    std::optional<StoredNotification> Find(int64_t id);
    // Every notification by fire time, then id; none when the store cannot be read.
    std::optional<std::vector<StoredNotification>> Notifications();
    // Removes the notifications whose fire time is at or before `now` (displayed), or after it
    // (scheduled). Returns how many went, or -1 when the store cannot write.
    int RemoveDisplayed(Engine::LocalTime now);
    int RemoveScheduled(Engine::LocalTime now);

private:
    // Records a statement's failure; a damaged file is kept aside and replaced by a fresh one.
    void Fail(const char* what, int rc);
    bool OpenFresh();
    void Report(const std::string& problem) const;

    sqlite3* m_Db = nullptr;
    std::string m_Path;
    std::string m_OpenError;
    std::string m_MovedAsidePath;
    std::string m_LastError;
    bool m_InMemory = false;
    bool m_ReadOnly = false;
    bool m_NoTables = false;  // read-only: the file holds no tables yet (an empty file)
    bool m_Replaced = false;
    ProblemSink m_ProblemSink;
};

}  // namespace Sdk
