/*
 * Keeps notification channels and posted notifications in two SQLite tables and reads them back as
 * structs. Open takes a file for writing and creates its tables, while OpenForReading only
 * inspects one; either has to come first, since the other operations run on the m_Db it sets. Each
 * read or write of rows clears m_LastError, binds its values, steps one statement and hands an
 * unexpected result to Fail. Fail records the reason and, for a damaged writable file, switches to
 * another store and raises m_Replaced, which a caller reads through Replaced() to decide on a
 * second try.
 */
#include "sdk/notifications/NotificationStore.h"

#include <charconv>
#include <utility>

#include <fmt/format.h>
#include <sqlite3.h>

#include "sdk/sqlite/SqliteFile.h"
#include "sdk/sqlite/SqliteStatement.h"

namespace Sdk {

namespace {

// IF NOT EXISTS accepts a table of this name whatever its columns, so a create that succeeds
// proves nothing about the shape; the check statements below do that. A column added here and to
// the check would make files with the older table fail the check, because the create does not
// alter them.
constexpr const char* kCreateChannels =
    "CREATE TABLE IF NOT EXISTS channels (id TEXT PRIMARY KEY, name TEXT NOT NULL, "
    "description TEXT NOT NULL, importance INTEGER NOT NULL, can_bypass_dnd INTEGER NOT NULL, "
    "can_show_badge INTEGER NOT NULL, enable_lights INTEGER NOT NULL, "
    "enable_vibration INTEGER NOT NULL, vibration_pattern TEXT NOT NULL, "
    "lock_screen_visibility INTEGER NOT NULL)";
// AUTOINCREMENT keeps SQLite from giving a deleted row's id to a later notification in the same
// file. Only color and repeat_interval_s may be NULL, which stands for an unset optional.
constexpr const char* kCreateNotifications =
    "CREATE TABLE IF NOT EXISTS notifications (id INTEGER PRIMARY KEY AUTOINCREMENT, "
    "channel TEXT NOT NULL, title TEXT NOT NULL, body TEXT NOT NULL, small_icon TEXT NOT NULL, "
    "large_icon TEXT NOT NULL, fire_time TEXT NOT NULL, color TEXT, group_key TEXT NOT NULL, "
    "repeat_interval_s INTEGER, auto_cancel INTEGER NOT NULL, number INTEGER NOT NULL, "
    "sort_key TEXT NOT NULL, intent_data TEXT NOT NULL)";
// Fail on tables of another shape, which the store then leaves alone.
constexpr const char* kCheckChannels =
    "SELECT id, name, description, importance, can_bypass_dnd, can_show_badge, enable_lights, "
    "enable_vibration, vibration_pattern, lock_screen_visibility FROM channels LIMIT 0";
// ReadNotification takes these columns by position, so their order here and the indexes there have
// to change together. Sharing one list keeps the check, the lookup by id and the listing on the
// same order.
#define TESSEL_NOTIFICATION_COLUMNS                                                   \
    "id, channel, title, body, small_icon, large_icon, fire_time, color, group_key, " \
    "repeat_interval_s, auto_cancel, number, sort_key, intent_data"
constexpr const char* kCheckNotifications =
    "SELECT " TESSEL_NOTIFICATION_COLUMNS " FROM notifications LIMIT 0";
constexpr const char* kFindNotification =
    "SELECT " TESSEL_NOTIFICATION_COLUMNS " FROM notifications WHERE id = ?1";
constexpr const char* kListNotifications =
    "SELECT " TESSEL_NOTIFICATION_COLUMNS " FROM notifications ORDER BY fire_time, id";
#undef TESSEL_NOTIFICATION_COLUMNS

// REPLACE swaps the whole row for the one with the same id, so nothing of the channel's earlier
// settings is merged in.
constexpr const char* kPutChannel =
    "INSERT OR REPLACE INTO channels (id, name, description, importance, can_bypass_dnd, "
    "can_show_badge, enable_lights, enable_vibration, vibration_pattern, "
    "lock_screen_visibility) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10)";
constexpr const char* kChannels =
    "SELECT id, name, description, importance, can_bypass_dnd, can_show_badge, enable_lights, "
    "enable_vibration, vibration_pattern, lock_screen_visibility FROM channels ORDER BY id";
// The id is left for SQLite to assign. Parameter n here is therefore the same field as column n in
// ReadNotification: fire_time is ?6 when written and Text(6) when read.
constexpr const char* kAdd =
    "INSERT INTO notifications (channel, title, body, small_icon, large_icon, fire_time, color, "
    "group_key, repeat_interval_s, auto_cancel, number, sort_key, intent_data) "
    "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)";
// The times are compared as text, which works because both sides come from FormatLocalTime. With
// now at "2026-05-06 11:00:00", a row of exactly that time is displayed and one of "2026-05-06
// 11:00:01" is scheduled, so a row matches one of the two deletes and not the other.
constexpr const char* kRemoveDisplayed = "DELETE FROM notifications WHERE fire_time <= ?1";
constexpr const char* kRemoveScheduled = "DELETE FROM notifications WHERE fire_time > ?1";

// Red 255, green 128, blue 0, alpha 255 gives "#FF8000FF"; alpha comes last, and ParseColor
// expects that order and this fixed length of nine.
std::string FormatColor(const NotificationColor& c) {
    return fmt::format("#{:02X}{:02X}{:02X}{:02X}", c.r, c.g, c.b, c.a);
}

std::optional<NotificationColor> ParseColor(const std::string& text) {
    if (text.size() != 9 || text[0] != '#')
        return std::nullopt;
    uint8_t parts[4];
    for (int i = 0; i < 4; ++i) {
        const char* begin = text.data() + 1 + 2 * i;
        // Both digits must be consumed: for "G0" parsing stops at the first character and for "1G"
        // at the second, and either rejects the whole color rather than keep half a value.
        if (std::from_chars(begin, begin + 2, parts[i], 16).ptr != begin + 2)
            return std::nullopt;
    }
    return NotificationColor{parts[0], parts[1], parts[2], parts[3]};
}

// Joins the values with commas, so 0, 250, 500 becomes "0,250,500"; an empty pattern becomes an
// empty text, which ParsePattern turns back into an empty pattern.
std::string FormatPattern(const std::vector<int64_t>& pattern) {
    std::string text;
    for (int64_t ms : pattern)
        text += (text.empty() ? "" : ",") + std::to_string(ms);
    return text;
}

// Reads what FormatPattern wrote. A text that is not a list of numbers gives an empty pattern
// instead of the part read so far, so a channel does not end up with a truncated vibration.
std::vector<int64_t> ParsePattern(const std::string& text) {
    std::vector<int64_t> pattern;
    const char* at = text.data();
    const char* end = at + text.size();
    while (at < end) {
        int64_t ms = 0;
        const auto [next, ec] = std::from_chars(at, end, ms);
        if (ec != std::errc())
            return {};
        pattern.push_back(ms);
        // Steps over one comma. If no comma follows and text remains, as in "100x200", at stays on
        // next and the check below gives up; without it "100-200" would be read as two numbers.
        at = next < end && *next == ',' ? next + 1 : next;
        if (next == at && next < end)
            return {};
    }
    return pattern;
}

// Turns the current row into a struct. The fire time is parsed first because a row without one
// cannot be placed as displayed or scheduled and is dropped whole; a color that does not parse
// merely leaves the color unset.
std::optional<StoredNotification> ReadNotification(const SqliteStatement& row) {
    const std::optional<Engine::LocalTime> fireTime = Engine::ParseLocalTime(row.Text(6));
    if (!fireTime)
        return std::nullopt;
    StoredNotification stored;
    stored.id = row.Integer(0);
    stored.channel = row.Text(1);
    DeviceNotification& n = stored.notification;
    n.title = row.Text(2);
    n.text = row.Text(3);
    n.smallIcon = row.Text(4);
    n.largeIcon = row.Text(5);
    n.fireTime = *fireTime;
    if (!row.IsNull(7))
        n.color = ParseColor(row.Text(7));
    n.group = row.Text(8);
    if (!row.IsNull(9))
        n.repeatIntervalSeconds = row.Integer(9);
    n.shouldAutoCancel = row.Integer(10) != 0;
    n.number = static_cast<int>(row.Integer(11));
    n.sortKey = row.Text(12);
    n.intentData = row.Text(13);
    return stored;
}

}  // namespace

// Channels() casts the stored integer straight to the enum, so a value outside the enumerators can
// arrive here; it leaves the switch and is named "unknown".
const char* ImportanceName(Importance importance) {
    switch (importance) {
        case Importance::None:
            return "none";
        case Importance::Low:
            return "low";
        case Importance::Default:
            return "default";
        case Importance::High:
            return "high";
    }
    return "unknown";
}

const char* LockScreenVisibilityName(LockScreenVisibility visibility) {
    switch (visibility) {
        case LockScreenVisibility::Secret:
            return "secret";
        case LockScreenVisibility::Private:
            return "private";
        case LockScreenVisibility::Public:
            return "public";
    }
    return "unknown";
}

NotificationStore::~NotificationStore() {
    Close();
}

namespace {

bool PrepareTables(sqlite3* db, std::string& error) {
    // The creates stand before the checks in the list because a check on a table that does not
    // exist yet would fail, and a new file would be refused.
    if (!ApplySqliteSchema(
            db, {kCreateChannels, kCreateNotifications, kCheckChannels, kCheckNotifications},
            error)) {
        return false;
    }
    // The schedule is rewritten on the main thread while the game plays: in WAL mode with
    // NORMAL syncing a commit is a write to the log, not a wait for the disk (the rollback
    // journal's default made each notification four fdatasyncs, and a schedule a frame of tens
    // of milliseconds). A kill still loses nothing committed; a power cut can take back the last
    // commits, never the file's consistency. Set once the tables are known to be ours, so a
    // file of another shape is left as it was.
    if (sqlite3_exec(db, "PRAGMA journal_mode=WAL", nullptr, nullptr, nullptr) != SQLITE_OK ||
        sqlite3_exec(db, "PRAGMA synchronous=NORMAL", nullptr, nullptr, nullptr) != SQLITE_OK) {
        // The message is taken at once, since sqlite3_errmsg describes the connection's most
        // recent call and a later one would overwrite it.
        error = sqlite3_errmsg(db);
        return false;
    }
    return true;
}

}  // namespace

// Resets what an earlier open left behind, apart from the problem sink, and then opens the file. A
// damaged file that could be moved aside is followed by a second open at the same path, now free;
// if the move failed, the in-memory store of the first attempt stays in use.
bool NotificationStore::Open(const std::string& path) {
    Close();
    m_Path = path;
    m_MovedAsidePath.clear();
    m_ReadOnly = false;
    m_NoTables = false;
    m_Replaced = false;
    m_LastError.clear();
    SqliteOpened opened = OpenSqliteFile(path, PrepareTables);
    if (opened.damaged) {
        m_MovedAsidePath = MoveAsideDamaged(path);
        if (!m_MovedAsidePath.empty()) {
            Report(fmt::format(
                "notification stand-in: {} is damaged ({}); kept it as {} and started a fresh "
                "store (the game schedules its reminders again)",
                path, opened.error, m_MovedAsidePath));
            // The in-memory store the damaged open fell back to gives way to the fresh file.
            sqlite3_close(opened.db);
            opened = OpenSqliteFile(path, PrepareTables);
        }
    }
    // After a replacement these come from the second open, so m_OpenError no longer tells of the
    // damage; that went to the sink, and MovedAsidePath() names the kept file.
    m_Db = opened.db;
    m_InMemory = opened.inMemory;
    m_OpenError = std::move(opened.error);
    // Being in memory is a success only when it was asked for: an empty path gives true, while a
    // real path that ended up in memory gives false even though the store works.
    return m_Db != nullptr && (path.empty() || !m_InMemory);
}

// Failures are collected in m_OpenError and settled at the end, where a text in it closes the
// connection. m_ReadOnly is set so that Fail, after a later read finds damage, records the error
// and leaves the file where it is.
bool NotificationStore::OpenForReading(const std::string& path) {
    Close();
    m_Path = path;
    m_MovedAsidePath.clear();
    m_OpenError.clear();
    m_LastError.clear();
    m_InMemory = false;
    m_ReadOnly = true;
    m_NoTables = false;
    m_Replaced = false;
    // The store's file is in WAL mode: a connection opened read-only leaves the log and its
    // index beside the file when it closes, so the file is opened for writing where it may be,
    // with every statement kept from changing it (query_only); closing then removes what the
    // reading made, as the game's last connection does.
    int rc = sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE, nullptr);
    if (rc == SQLITE_OK) {
        rc = sqlite3_exec(m_Db, "PRAGMA query_only=1", nullptr, nullptr, nullptr);
    }
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 usually hands back a handle even when it fails, so that handle is closed
        // before the second attempt overwrites the pointer.
        sqlite3_close(m_Db);
        m_Db = nullptr;
        rc = sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READONLY, nullptr);
    }
    if (rc == SQLITE_OK) {
        // A game may be writing the file: wait for it rather than fail at once.
        sqlite3_busy_timeout(m_Db, 2000);
        bool damaged = false;
        // The check runs before any table is looked at, so damage is reported as damage and not as
        // another program's file.
        const std::string check = QuickCheck(m_Db, damaged);
        if (check != "ok") {
            m_OpenError = damaged ? fmt::format("the file is damaged: {}", check) : check;
        } else {
            SqliteStatement tables(m_Db, "SELECT count(*) FROM sqlite_master");
            rc = tables.Step();
            if (rc != SQLITE_ROW) {
                m_OpenError = sqlite3_errmsg(m_Db);
            } else if (tables.Integer(0) == 0) {
                // An empty file is a valid database without tables. The flag makes the reading
                // methods answer "nothing stored" early, as their SELECT would fail on the missing
                // tables.
                m_NoTables = true;
            } else {
                for (const char* sql : {kCheckChannels, kCheckNotifications}) {
                    SqliteStatement check(m_Db, sql);
                    // The checks end in LIMIT 0, so a fitting table answers done without a row; a
                    // missing table or column gives an error instead.
                    if (check.Step() != SQLITE_DONE) {
                        m_OpenError =
                            fmt::format("not a notifications store ({})", sqlite3_errmsg(m_Db));
                        break;
                    }
                }
            }
        }
    } else {
        m_OpenError = m_Db != nullptr ? sqlite3_errmsg(m_Db) : sqlite3_errstr(rc);
    }
    if (!m_OpenError.empty()) {
        Close();
        return false;
    }
    return true;
}

// sqlite3_close does nothing with a null handle, so this may run on a store that was never opened,
// or twice. The path and the error texts are kept for the caller to read.
void NotificationStore::Close() {
    sqlite3_close(m_Db);
    m_Db = nullptr;
}

bool NotificationStore::Replaced() {
    return std::exchange(m_Replaced, false);
}

void NotificationStore::Report(const std::string& problem) const {
    if (m_ProblemSink)
        m_ProblemSink(problem);
}

// The message is built first, while m_Db is still the connection that failed. Errors other than
// damage, such as a full disk or a locked file, end after that with the store unchanged.
void NotificationStore::Fail(const char* what, int rc) {
    m_LastError =
        fmt::format("{}: {}", what, m_Db != nullptr ? sqlite3_errmsg(m_Db) : sqlite3_errstr(rc));
    // Moving a file aside is only for a store that owns one for writing: a reader must not alter
    // the file, and a store in memory has none to move.
    if (!IsDamagedResult(rc) || m_ReadOnly || m_InMemory || m_Path.empty())
        return;
    Close();
    m_MovedAsidePath = MoveAsideDamaged(m_Path);
    if (m_MovedAsidePath.empty()) {
        Report(fmt::format(
            "notification stand-in: {} is damaged ({}) and cannot be moved aside; notifications "
            "are kept in memory for this run",
            m_Path, m_LastError));
    } else {
        Report(fmt::format(
            "notification stand-in: {} is damaged ({}); kept it as {} and started a fresh store",
            m_Path, m_LastError, m_MovedAsidePath));
    }
    OpenFresh();
    // Raised for the in-memory fallback too, so the caller can repeat the operation there.
    // m_LastError still holds the original failure until the next operation clears it.
    m_Replaced = true;
}

// Relies on Fail having set m_MovedAsidePath: if it is empty the damaged file still occupies
// m_Path, so an empty path is passed to get a store in memory.
bool NotificationStore::OpenFresh() {
    SqliteOpened opened =
        OpenSqliteFile(m_MovedAsidePath.empty() ? std::string() : m_Path, PrepareTables);
    m_Db = opened.db;
    m_InMemory = opened.inMemory;
    m_OpenError = std::move(opened.error);
    return m_Db != nullptr && !m_InMemory;
}

bool NotificationStore::PutChannel(const NotificationChannel& channel) {
    m_LastError.clear();
    SqliteStatement statement(m_Db, kPutChannel);
    statement.Bind(1, channel.id);
    statement.Bind(2, channel.name);
    statement.Bind(3, channel.description);
    statement.Bind(4, static_cast<int64_t>(channel.importance));
    statement.Bind(5, int64_t{channel.canBypassDnd});
    statement.Bind(6, int64_t{channel.canShowBadge});
    statement.Bind(7, int64_t{channel.enableLights});
    statement.Bind(8, int64_t{channel.enableVibration});
    statement.Bind(9, FormatPattern(channel.vibrationPattern));
    statement.Bind(10, static_cast<int64_t>(channel.lockScreenVisibility));
    if (const int rc = statement.Step(); rc != SQLITE_DONE) {
        Fail("writing the channel", rc);
        return false;
    }
    return true;
}

// An error halfway through gives none and discards the channels already read, so a caller does not
// mistake a partial list for the full one. An empty list means the table was read and holds
// nothing.
std::optional<std::vector<NotificationChannel>> NotificationStore::Channels() {
    m_LastError.clear();
    std::vector<NotificationChannel> channels;
    if (m_NoTables)
        return channels;
    SqliteStatement row(m_Db, kChannels);
    int rc = SQLITE_OK;
    while ((rc = row.Step()) == SQLITE_ROW) {
        NotificationChannel channel;
        channel.id = row.Text(0);
        channel.name = row.Text(1);
        channel.description = row.Text(2);
        channel.importance = static_cast<Importance>(row.Integer(3));
        channel.canBypassDnd = row.Integer(4) != 0;
        channel.canShowBadge = row.Integer(5) != 0;
        channel.enableLights = row.Integer(6) != 0;
        channel.enableVibration = row.Integer(7) != 0;
        channel.vibrationPattern = ParsePattern(row.Text(8));
        channel.lockScreenVisibility = static_cast<LockScreenVisibility>(row.Integer(9));
        channels.push_back(std::move(channel));
    }
    if (rc != SQLITE_DONE) {
        Fail("reading the channels", rc);
        return std::nullopt;
    }
    return channels;
}

int64_t NotificationStore::Add(const DeviceNotification& n, std::string_view channel) {
    m_LastError.clear();
    SqliteStatement statement(m_Db, kAdd);
    statement.Bind(1, channel);
    statement.Bind(2, n.title);
    statement.Bind(3, n.text);
    statement.Bind(4, n.smallIcon);
    statement.Bind(5, n.largeIcon);
    statement.Bind(6, Engine::FormatLocalTime(n.fireTime));
    if (n.color)
        statement.Bind(7, FormatColor(*n.color));
    else
        statement.BindNull(7);
    statement.Bind(8, n.group);
    if (n.repeatIntervalSeconds)
        statement.Bind(9, *n.repeatIntervalSeconds);
    else
        statement.BindNull(9);
    statement.Bind(10, int64_t{n.shouldAutoCancel});
    statement.Bind(11, int64_t{n.number});
    statement.Bind(12, n.sortKey);
    statement.Bind(13, n.intentData);
    if (const int rc = statement.Step(); rc != SQLITE_DONE) {
        Fail("posting a notification", rc);
        return 0;
    }
    // The id column is the table's rowid, so this is the id just assigned. Ids start at 1, which
    // leaves 0 free to mean failure.
    return sqlite3_last_insert_rowid(m_Db);
}

// None has more than one cause: LastError() is empty when the id is unknown or the row's fire time
// does not parse, and set when the read failed.
std::optional<StoredNotification> NotificationStore::Find(int64_t id) {
    m_LastError.clear();
    if (m_NoTables)
        return std::nullopt;
    SqliteStatement row(m_Db, kFindNotification);
    row.Bind(1, id);
    const int rc = row.Step();
    if (rc == SQLITE_ROW)
        return ReadNotification(row);
    if (rc != SQLITE_DONE)
        Fail("reading a notification", rc);
    return std::nullopt;
}

std::optional<std::vector<StoredNotification>> NotificationStore::Notifications() {
    m_LastError.clear();
    std::vector<StoredNotification> notifications;
    if (m_NoTables)
        return notifications;
    SqliteStatement row(m_Db, kListNotifications);
    int rc = SQLITE_OK;
    while ((rc = row.Step()) == SQLITE_ROW) {
        // A row that does not parse is passed over without ending the listing, so one bad fire
        // time does not hide the other notifications.
        if (std::optional<StoredNotification> stored = ReadNotification(row))
            notifications.push_back(std::move(*stored));
    }
    if (rc != SQLITE_DONE) {
        Fail("reading the notifications", rc);
        return std::nullopt;
    }
    return notifications;
}

int NotificationStore::RemoveDisplayed(Engine::LocalTime now) {
    m_LastError.clear();
    SqliteStatement statement(m_Db, kRemoveDisplayed);
    statement.Bind(1, Engine::FormatLocalTime(now));
    if (const int rc = statement.Step(); rc != SQLITE_DONE) {
        Fail("cancelling the displayed notifications", rc);
        return -1;
    }
    // Counts the rows of the latest delete on this connection, so it has to be read before another
    // statement changes rows. Zero means nothing matched, unlike -1 for a failure.
    return sqlite3_changes(m_Db);
}

int NotificationStore::RemoveScheduled(Engine::LocalTime now) {
    m_LastError.clear();
    SqliteStatement statement(m_Db, kRemoveScheduled);
    statement.Bind(1, Engine::FormatLocalTime(now));
    if (const int rc = statement.Step(); rc != SQLITE_DONE) {
        Fail("cancelling the scheduled notifications", rc);
        return -1;
    }
    return sqlite3_changes(m_Db);
}

}  // namespace Sdk
