/*
 * Keeps typed preferences in a SQLite table, with an in-memory layer of uncommitted changes in
 * front of it. Setters and deletes touch only `m_Pending` and `m_PendingDeleteAll`; lookups go
 * through `ReadRow`, which consults that layer before the table, and `Row` judges whether a stored
 * value matches its kind. `Commit` carries the layer into the table in one transaction and empties
 * it only on success. `Open` picks between the file, a fresh file after moving a damaged one
 * aside, and an in-memory database, so the read and write paths are the same in each case.
 */
#include "foundation/PrefsStore.h"

#include <sqlite3.h>

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <set>
#include <system_error>

#include <fmt/format.h>

#include "foundation/Logger.h"
#include "sdk/sqlite/SqliteFile.h"

namespace Tessel {

namespace {

// `value` has no declared type, so SQLite applies no conversion: 2.0 stays a float and the text
// "12" stays text. `Row::IsValid` depends on this, because it compares the storage type with
// `kind`. The primary key is what `ON CONFLICT (key)` in the upsert matches against.
constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value)";
// Returns no rows; its use is that it fails to compile when one of the three columns is missing.
constexpr const char* kCheckColumns = "SELECT key, kind, value FROM prefs LIMIT 0";
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kList = "SELECT key, kind, value FROM prefs ORDER BY key";

// Runs `sql`, keeping the first column of the first result row in `firstValue` if given.
int Exec(sqlite3* db, const char* sql, std::string& error, std::string* firstValue = nullptr) {
    char* message = nullptr;
    // A check can return several rows, so once `text` is non-empty later rows are ignored.
    // Returning 0 lets the statement run on to its end; any other value would abort it.
    auto keepFirst = [](void* out, int columns, char** values, char**) {
        auto* text = static_cast<std::string*>(out);
        if (text != nullptr && text->empty() && columns > 0 && values[0] != nullptr) {
            *text = values[0];
        }
        return 0;
    };
    const int rc = sqlite3_exec(db, sql, keepFirst, firstValue, &message);
    if (rc != SQLITE_OK) {
        // SQLite may leave `message` null, for instance when it has no memory for the text, so the
        // generic text for the code stands in.
        error = message != nullptr ? message : sqlite3_errstr(rc);
    }
    sqlite3_free(message);
    return rc;
}

// Why the store file at `path` (or the file it would become) cannot be written; empty when it
// can. SQLite writes its log files beside the store, so the folder must be writable too.
std::string WhyNotWritable(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    const bool exists = fs::exists(path, ec);
    if (exists && ::access(path.c_str(), W_OK) != 0)
        return "the file is read-only";
    // A bare name such as "prefs.sqlite3" has an empty parent path, which means the current
    // directory.
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty())
        folder = ".";
    // A folder that does not exist gives no reason here; opening the file then fails in `TryOpen`,
    // which reports it.
    if (fs::is_directory(folder, ec) && ::access(folder.c_str(), W_OK | X_OK) != 0)
        return "its folder is read-only";
    return {};
}

}  // namespace

const char* PrefKindName(PrefKind kind) {
    switch (kind) {
        case PrefKind::Int:
            return "int";
        case PrefKind::Float:
            return "float";
        case PrefKind::String:
            return "string";
    }
    // Reached only by a value cast from an int outside 0 to 2. `Row::Describe` checks `IsValid`
    // first, so it does not get here.
    return "unknown";
}

// One stored row as SQLite returned it, before any check of its kind.
struct PrefsStore::Row {
    std::string key;
    // Held as a plain int because the file may contain any number; it is cast to `PrefKind` only
    // after `IsValid` has accepted it.
    int kind = -1;
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0.0;
    std::string text;

    // True when the value is of the kind the row claims, and fits it.
    bool IsValid() const {
        // Kind and storage type must agree, with no conversion between them. An Int row must also
        // fit an int: a stored 3000000000 is a valid SQLite integer but exceeds 2147483647, so the
        // row counts as unreadable and `GetInt` can narrow without a range check of its own.
        switch (kind) {
            case static_cast<int>(PrefKind::Int):
                return type == SQLITE_INTEGER && integer >= std::numeric_limits<int>::min() &&
                       integer <= std::numeric_limits<int>::max();
            case static_cast<int>(PrefKind::Float):
                return type == SQLITE_FLOAT;
            case static_cast<int>(PrefKind::String):
                return type == SQLITE_TEXT;
            default:
                return false;
        }
    }

    bool Is(PrefKind wanted) const { return kind == static_cast<int>(wanted) && IsValid(); }

    std::string Describe() const {
        if (!IsValid()) {
            return "an unreadable value";
        }
        const auto actual = static_cast<PrefKind>(kind);
        return fmt::format("{} {}", actual == PrefKind::Int ? "an" : "a", PrefKindName(actual));
    }

    // Expects the value in the column right after the kind. `key` stays empty for the caller to
    // fill in. Everything is copied out, since SQLite's column pointers die at the next step or
    // reset.
    static Row Read(sqlite3_stmt* statement, int kindColumn) {
        Row row;
        row.kind = sqlite3_column_int(statement, kindColumn);
        const int valueColumn = kindColumn + 1;
        // Asked before the value is fetched, because SQLite leaves the type undefined once a fetch
        // has converted the column. NULL and blob values match no branch below and stay invalid
        // through their type.
        row.type = sqlite3_column_type(statement, valueColumn);
        if (row.type == SQLITE_INTEGER) {
            row.integer = sqlite3_column_int64(statement, valueColumn);
        } else if (row.type == SQLITE_FLOAT) {
            row.real = sqlite3_column_double(statement, valueColumn);
        } else if (row.type == SQLITE_TEXT) {
            // The text is fetched before its byte count, so the count is that of the UTF-8 form;
            // passing the count keeps any zero bytes inside the string.
            const auto* bytes = sqlite3_column_text(statement, valueColumn);
            row.text.assign(reinterpret_cast<const char*>(bytes),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, valueColumn)));
        }
        return row;
    }
};

PrefsStore::~PrefsStore() {
    Close();
}

PrefsStore::OpenStatus PrefsStore::Open(const std::string& path) {
    // Must come before `m_Path` changes: closing commits the old store's pending writes and names
    // the old path if that fails.
    Close();
    m_Path = path;
    m_MovedAsidePath.clear();
    m_InMemory = false;
    m_WarnedReplaced = false;

    // Checked before SQLite sees the file: opening a read-only file "for writing" succeeds
    // read-only, and its write-ahead log files would be left behind to refuse later writes.
    if (const std::string reason = WhyNotWritable(path); !reason.empty()) {
        Logger::e(fmt::format(
            "PrefsStore: {} cannot be written ({}); keeping preferences in memory for this "
            "run, starting from the values it holds, and leaving the file untouched",
            path, reason));
        // The in-memory database has to exist before the copy, which inserts into `m_Db`. `m_Path`
        // keeps the file's path, so `Path()` still names it although nothing is written there.
        FallBackToMemory();
        CopyReadOnlyFile(path);
        return OpenStatus::ReadOnly;
    }

    WarnOfLostSaves(path);
    Attempt attempt = TryOpen(path);
    if (attempt.outcome == Attempt::Outcome::Ok) {
        RememberFile();
        return OpenStatus::Opened;
    }
    // Only a damaged file is moved. One that merely could not be opened or used stays in place and
    // falls through to the in-memory store below.
    if (attempt.outcome == Attempt::Outcome::Unreadable) {
        m_MovedAsidePath = Sdk::MoveAsideDamaged(path);
        if (m_MovedAsidePath.empty()) {
            Logger::e(fmt::format(
                "PrefsStore: {} is not a readable database ({}) and cannot be moved aside; "
                "keeping preferences in memory for this run",
                path, attempt.error));
            FallBackToMemory();
            return OpenStatus::InMemory;
        }
        Logger::e(fmt::format(
            "PrefsStore: {} is not a readable database ({}); moved it to {} and starting from "
            "defaults",
            path, attempt.error, m_MovedAsidePath));
        // The path is free now, so this try creates a new file. If it fails as well, the result is
        // `InMemory`, with `MovedAsidePath` still telling where the old file went.
        attempt = TryOpen(path);
        if (attempt.outcome == Attempt::Outcome::Ok) {
            RememberFile();
            return OpenStatus::RecoveredFromCorrupt;
        }
    }
    // Reached by an unusable file, or by a failed second try after the move; `attempt` holds the
    // error of the latest one.
    Logger::e(
        fmt::format("PrefsStore: cannot open {} ({}); keeping preferences in memory for "
                    "this run",
                    path, attempt.error));
    FallBackToMemory();
    return OpenStatus::InMemory;
}

PrefsStore::Attempt PrefsStore::TryOpen(const std::string& path) {
    using Outcome = Attempt::Outcome;
    Attempt attempt;
    // Takes the error by value because `sqlite3_errmsg` points into the connection that is closed
    // here: the text must be copied first. Closing also releases the handle SQLite can hand back
    // from a failed open, and any statements already prepared.
    auto fail = [&](int rc, std::string error) {
        attempt.outcome = Sdk::IsDamagedResult(rc) ? Outcome::Unreadable : Outcome::Unusable;
        attempt.error = std::move(error);
        CloseConnection();
        return attempt;
    };

    int rc =
        sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc, m_Db != nullptr ? sqlite3_errmsg(m_Db) : sqlite3_errstr(rc));
    }
    // Set before the first query, since even the checks below can meet a lock held by another
    // process.
    sqlite3_busy_timeout(m_Db, static_cast<int>(m_BusyTimeout.count()));

    // Read-only checks first, so that a file about to be moved aside keeps its bytes.
    std::string error;
    std::string check;
    rc = Exec(m_Db, "PRAGMA quick_check", error, &check);
    if (rc != SQLITE_OK) {
        return fail(rc, error);
    }
    if (check != "ok") {
        return fail(SQLITE_CORRUPT, check);
    }
    // Stays empty for a new file, which has no such object yet; the table is then created further
    // down. An index or view of that name gives a type other than "table" and is refused.
    std::string existing;
    rc = Exec(m_Db, "SELECT type FROM sqlite_master WHERE name = 'prefs'", error, &existing);
    if (rc != SQLITE_OK) {
        return fail(rc, error);
    }
    if (!existing.empty() &&
        (existing != "table" || Exec(m_Db, kCheckColumns, error) != SQLITE_OK)) {
        // Another program's data under the same name: not ours to read or to change.
        return fail(SQLITE_NOTADB,
                    fmt::format("its 'prefs' {} is not laid out as expected", existing));
    }

    std::string journalMode;
    rc = Exec(m_Db, "PRAGMA journal_mode=WAL", error, &journalMode);
    if (rc != SQLITE_OK) {
        return fail(rc, error);
    }
    // A SQLite built without the write-ahead log (the browser's: its file system has no shared
    // memory) keeps the rollback journal by design; elsewhere another mode means WAL failed.
    if (journalMode != "wal" && sqlite3_compileoption_used("OMIT_WAL") == 0) {
        Logger::w(fmt::format("PrefsStore: {} runs in journal mode '{}' instead of 'wal'", path,
                              journalMode));
    }
    // In WAL mode NORMAL commits survive the app being killed at any moment (only a power cut
    // can take back the last commits, never the file's consistency), and a commit does not
    // wait for the disk: the game commits at every drop, and must not stall a frame for it.
    rc = Exec(m_Db, "PRAGMA synchronous=NORMAL", error);
    if (rc != SQLITE_OK) {
        return fail(rc, error);
    }
    rc = Exec(m_Db, kCreateTable, error);
    if (rc != SQLITE_OK) {
        return fail(rc, error);
    }
    // Last, because preparing a statement compiles it against the schema and needs the table to
    // exist.
    if (!PrepareStatements(error)) {
        return fail(sqlite3_errcode(m_Db), error);
    }
    return attempt;
}

// Stops at the first failure and leaves the earlier statements prepared; both callers then run
// `CloseConnection`, which finalizes them.
bool PrefsStore::PrepareStatements(std::string& error) {
    const std::pair<const char*, sqlite3_stmt**> statements[] = {{kSelect, &m_Select},
                                                                 {kUpsert, &m_Upsert},
                                                                 {kDelete, &m_Delete},
                                                                 {kDeleteAll, &m_DeleteAll},
                                                                 {kList, &m_List}};
    for (const auto& [sql, statement] : statements) {
        if (sqlite3_prepare_v3(m_Db, sql, -1, SQLITE_PREPARE_PERSISTENT, statement, nullptr) !=
            SQLITE_OK) {
            error = sqlite3_errmsg(m_Db);
            return false;
        }
    }
    return true;
}

void PrefsStore::OpenInMemory() {
    Close();
    m_Path.clear();
    m_MovedAsidePath.clear();
    FallBackToMemory();
}

// Leaves `m_Path` and the pending writes alone, unlike `OpenInMemory`, which closes the store
// fully and clears the path. If even this database fails, `m_Db` is null, and that is what the
// other methods test.
void PrefsStore::FallBackToMemory() {
    CloseConnection();
    m_InMemory = true;
    std::string error;
    if (sqlite3_open(":memory:", &m_Db) != SQLITE_OK ||
        Exec(m_Db, kCreateTable, error) != SQLITE_OK || !PrepareStatements(error)) {
        // Only an out-of-memory process gets here; every operation then returns defaults.
        Logger::e(fmt::format("PrefsStore: cannot open an in-memory store ({})", error));
        CloseConnection();
    }
}

// Writes straight into the in-memory table, not through `m_Pending`, so the copied values do not
// count as unsaved changes. A step that fails is not reported; the store keeps whatever rows were
// copied.
void PrefsStore::CopyReadOnlyFile(const std::string& path) {
    if (m_Db == nullptr)
        return;
    // "immutable": SQLite reads the file as it stands and creates no lock or log file beside it.
    const std::string uri = "file:" + path + "?immutable=1";
    sqlite3* file = nullptr;
    if (sqlite3_open_v2(uri.c_str(), &file, SQLITE_OPEN_READONLY | SQLITE_OPEN_URI, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* rows = nullptr;
        if (sqlite3_prepare_v2(file, kList, -1, &rows, nullptr) == SQLITE_OK) {
            sqlite3_stmt* insert = nullptr;
            if (sqlite3_prepare_v2(m_Db, "INSERT OR REPLACE INTO prefs VALUES (?1, ?2, ?3)", -1,
                                   &insert, nullptr) == SQLITE_OK) {
                while (sqlite3_step(rows) == SQLITE_ROW) {
                    // Relies on `kList` giving key, kind and value in the table's own column
                    // order. Each value is bound with its storage type, so a mismatched one is
                    // still recognised as unreadable later.
                    for (int column = 0; column < 3; ++column)
                        sqlite3_bind_value(insert, column + 1, sqlite3_column_value(rows, column));
                    sqlite3_step(insert);
                    sqlite3_reset(insert);
                }
            }
            sqlite3_finalize(insert);
        }
        sqlite3_finalize(rows);
    }
    // Outside the condition because a failed open can still return a handle. The statement on
    // `file` is finalized first, as SQLite refuses to close a connection that has one left.
    sqlite3_close(file);
}

void PrefsStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
    // Remembered as well as applied, so that `TryOpen` can give it to the next connection.
    m_BusyTimeout = timeout;
    if (m_Db != nullptr) {
        sqlite3_busy_timeout(m_Db, static_cast<int>(timeout.count()));
    }
}

bool PrefsStore::Close() {
    if (m_Db == nullptr) {
        return true;
    }
    // Abandons any open batch; an `EndBatch` that arrives afterwards finds depth 0 and does
    // nothing.
    m_BatchDepth = 0;
    // `Commit` also returns false when an earlier failure is still flagged but nothing is pending;
    // no change is lost then, so that counts as saved.
    const bool saved = Commit() || !HasPendingWrites();
    if (!saved) {
        Logger::e(
            fmt::format("PrefsStore: closing {} with changes that could not be saved; "
                        "they are lost",
                        m_Path));
    }
    CloseConnection();
    // Unsaved writes must not leak into the next store opened on this object, and clearing the
    // failure flag below lets that store log its own first failure.
    m_Pending.clear();
    m_PendingDeleteAll = false;
    m_CommitFailing = false;
    return saved;
}

void PrefsStore::CloseConnection() {
    m_FileIdentity.reset();
    // Statements go before the connection, which SQLite would otherwise refuse to close.
    // Finalizing a null one is harmless, so this also works on a half-opened store.
    for (sqlite3_stmt** statement : {&m_Select, &m_Upsert, &m_Delete, &m_DeleteAll, &m_List}) {
        sqlite3_finalize(*statement);
        *statement = nullptr;
    }
    if (m_Db != nullptr) {
        sqlite3_close(m_Db);
        m_Db = nullptr;
    }
}

bool PrefsStore::Save() {
    // True here means only that the request was noted; the outcome of the commit comes from the
    // outermost `EndBatch`.
    if (m_BatchDepth > 0) {
        m_SaveWanted = true;
        return true;
    }
    return Commit();
}

bool PrefsStore::EndBatch() {
    // The order of tests matters, as the second one does the decrement. With depth 2 the first
    // call lowers it to 1 and returns; the next lowers it to 0 and commits if a save was asked
    // for. At depth 0 the count is left alone, so it cannot go negative.
    if (m_BatchDepth == 0 || --m_BatchDepth > 0 || !m_SaveWanted)
        return true;
    m_SaveWanted = false;
    return Commit();
}

bool PrefsStore::Commit() {
    if (m_Db == nullptr) {
        return false;
    }
    if (!HasPendingWrites()) {
        return !m_CommitFailing;
    }
    // Before the transaction starts, so that the writes go to a file that is still at the path.
    RemakeLostFile();
    std::string error;
    if (!CommitPending(error)) {
        // Zero means a transaction is still open, as after a COMMIT refused for a lock. When BEGIN
        // itself failed, or SQLite already rolled back on an error such as a full disk, there is
        // nothing to roll back.
        if (sqlite3_get_autocommit(m_Db) == 0) {
            std::string ignored;
            Exec(m_Db, "ROLLBACK", ignored);
        }
        if (!m_CommitFailing) {
            Logger::e(fmt::format(
                "PrefsStore: saving {} failed ({}); the changes are kept in memory and saved "
                "again at the next save point",
                m_Path, error));
        }
        m_CommitFailing = true;
        return false;
    }
    // Only now, after COMMIT succeeded, may the pending changes go. They are cleared before the
    // callback runs, so it sees `HasPendingWrites()` as false.
    m_Pending.clear();
    m_PendingDeleteAll = false;
    if (m_OnCommitted)
        m_OnCommitted();
    if (m_CommitFailing) {
        Logger::w(
            fmt::format("PrefsStore: saving {} works again; every kept change is saved", m_Path));
        m_CommitFailing = false;
    }
    return true;
}

bool PrefsStore::CommitPending(std::string& error) {
    // IMMEDIATE takes the write lock at once, so a file held by another process fails here and not
    // after some of the writes.
    if (Exec(m_Db, "BEGIN IMMEDIATE", error) != SQLITE_OK) {
        return false;
    }
    auto step = [&](sqlite3_stmt* statement) {
        const bool done = sqlite3_step(statement) == SQLITE_DONE;
        if (!done) {
            // Read before the reset and the later ROLLBACK, either of which could replace the
            // connection's message.
            error = sqlite3_errmsg(m_Db);
        }
        sqlite3_reset(statement);
        // The bindings point into `m_Pending` without a copy, so they are dropped before the map
        // can change.
        sqlite3_clear_bindings(statement);
        return done;
    };
    // Goes first because `DeleteAll` emptied `m_Pending`, so whatever is in it now was written
    // afterwards. Setting "a", calling `DeleteAll` and then setting "b" leaves only "b" in the
    // table.
    if (m_PendingDeleteAll && !step(m_DeleteAll)) {
        return false;
    }
    for (const auto& [key, value] : m_Pending) {
        // The delete statement has only the key parameter; kind and value are bound for an upsert
        // alone. Deleting a key that was not stored changes no row and still counts as done.
        sqlite3_stmt* statement = value ? m_Upsert : m_Delete;
        sqlite3_bind_text(statement, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
        if (value) {
            sqlite3_bind_int(statement, 2, static_cast<int>(value->kind));
            switch (value->kind) {
                case PrefKind::Int:
                    sqlite3_bind_int64(statement, 3, value->integer);
                    break;
                case PrefKind::Float:
                    sqlite3_bind_double(statement, 3, value->real);
                    break;
                case PrefKind::String:
                    // A non-null pointer even for "": a null one would store NULL.
                    sqlite3_bind_text(statement, 3, value->text.c_str(),
                                      static_cast<int>(value->text.size()), SQLITE_STATIC);
                    break;
            }
        }
        if (!step(statement)) {
            return false;
        }
    }
    return Exec(m_Db, "COMMIT", error) == SQLITE_OK;
}

void PrefsStore::Write(std::string_view key, Value value) {
    if (m_Db == nullptr) {
        Logger::e(fmt::format("PrefsStore: write of \"{}\" dropped, the store is not open", key));
        return;
    }
    // One entry per key, the latest winning: three writes to a key between two saves become a
    // single upsert, and a write after `DeleteKey` replaces the deletion.
    m_Pending.insert_or_assign(std::string(key), std::optional<Value>(std::move(value)));
}

void PrefsStore::SetInt(std::string_view key, int value) {
    Write(key, {PrefKind::Int, value, 0.0, {}});
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    // The value is stored regardless. SQLite turns NaN into NULL, which does not match the Float
    // kind, so `GetFloat` returns the default although `HasKey` is true.
    if (std::isnan(value)) {
        Logger::w(fmt::format("PrefsStore: NaN stored under \"{}\" reads back as absent", key));
    }
    Write(key, {PrefKind::Float, 0, static_cast<double>(value), {}});
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    Write(key, {PrefKind::String, 0, 0.0, std::string(value)});
}

// Three layers, newest first: a pending write or deletion of this key, then a pending `DeleteAll`,
// then the table. The result is only "absent" or a row; judging its kind is left to the caller.
std::optional<PrefsStore::Row> PrefsStore::ReadRow(std::string_view key) {
    if (m_Db == nullptr) {
        return std::nullopt;
    }
    // The map's transparent comparison lets the `string_view` be looked up without building a
    // string.
    if (const auto pending = m_Pending.find(key); pending != m_Pending.end()) {
        if (!pending->second) {
            return std::nullopt;
        }
        const Value& value = *pending->second;
        Row row;
        row.key = key;
        row.kind = static_cast<int>(value.kind);
        switch (value.kind) {
            case PrefKind::Int:
                row.type = SQLITE_INTEGER;
                row.integer = value.integer;
                break;
            case PrefKind::Float:
                // As SQLite would keep it: NaN becomes NULL, an unreadable value.
                row.type = std::isnan(value.real) ? SQLITE_NULL : SQLITE_FLOAT;
                row.real = value.real;
                break;
            case PrefKind::String:
                row.type = SQLITE_TEXT;
                row.text = value.text;
                break;
        }
        return row;
    }
    // Tested after the pending entry, or values set since the `DeleteAll` would be hidden too.
    if (m_PendingDeleteAll) {
        return std::nullopt;
    }
    return ReadStoredRow(key);
}

std::optional<PrefsStore::Row> PrefsStore::ReadStoredRow(std::string_view key) {
    sqlite3_bind_text(m_Select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<Row> row;
    // The key is unique, so one step gives the only row or none. A read error is logged and then
    // looks like an absent key to the caller.
    const int rc = sqlite3_step(m_Select);
    if (rc == SQLITE_ROW) {
        row = Row::Read(m_Select, 0);
        row->key = key;
    } else if (rc != SQLITE_DONE) {
        Logger::e(fmt::format("PrefsStore: cannot read \"{}\" ({})", key, sqlite3_errmsg(m_Db)));
    }
    // Ends the read; a statement left on its row would keep a read transaction open on the file.
    // The clearing after it drops the pointer to the caller's key.
    sqlite3_reset(m_Select);
    sqlite3_clear_bindings(m_Select);
    return row;
}

// For a Float row read with `GetInt("volume", 5)` the line says that "volume" holds a float, not
// an int.
void PrefsStore::WarnKind(std::string_view key, const Row& row, PrefKind wanted) {
    Logger::w(fmt::format("PrefsStore: \"{}\" holds {}, not {} {}; using the default", key,
                          row.Describe(), wanted == PrefKind::Int ? "an" : "a",
                          PrefKindName(wanted)));
}

int PrefsStore::GetInt(std::string_view key, int defaultValue) {
    const std::optional<Row> row = ReadRow(key);
    if (!row) {
        return defaultValue;
    }
    // Kinds are not converted into each other: a key set with `SetFloat(key, 3.0f)` gives the
    // default here, not 3.
    if (!row->Is(PrefKind::Int)) {
        WarnKind(key, *row, PrefKind::Int);
        return defaultValue;
    }
    return static_cast<int>(row->integer);
}

float PrefsStore::GetFloat(std::string_view key, float defaultValue) {
    const std::optional<Row> row = ReadRow(key);
    if (!row) {
        return defaultValue;
    }
    if (!row->Is(PrefKind::Float)) {
        WarnKind(key, *row, PrefKind::Float);
        return defaultValue;
    }
    // Gives back exactly the float that was set, since widening it to double in `SetFloat` lost
    // nothing.
    return static_cast<float>(row->real);
}

std::string PrefsStore::GetString(std::string_view key, std::string_view defaultValue) {
    std::optional<Row> row = ReadRow(key);
    if (!row) {
        return std::string(defaultValue);
    }
    if (!row->Is(PrefKind::String)) {
        WarnKind(key, *row, PrefKind::String);
        return std::string(defaultValue);
    }
    return std::move(row->text);
}

// True for a row of whichever kind, even an unreadable one, so it does not promise that a getter
// will return a stored value.
bool PrefsStore::HasKey(std::string_view key) {
    return ReadRow(key).has_value();
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (m_Db == nullptr) {
        return;
    }
    // Records a deletion instead of erasing the entry: the key may also be in the table, and
    // without this marker `ReadRow` would find the old value there.
    m_Pending.insert_or_assign(std::string(key), std::nullopt);
}

void PrefsStore::DeleteAll() {
    if (m_Db == nullptr) {
        return;
    }
    // Earlier pending writes would be deleted anyway, and keeping them would bring them back, as
    // `CommitPending` applies the map after the delete.
    m_Pending.clear();
    m_PendingDeleteAll = true;
}

std::optional<PrefsStore::Entry> PrefsStore::ToEntry(const Row& row) {
    if (!row.IsValid()) {
        Logger::w(fmt::format("PrefsStore: \"{}\" holds an unreadable value; skipped", row.key));
        return std::nullopt;
    }
    Entry entry{row.key, static_cast<PrefKind>(row.kind), {}};
    switch (entry.kind) {
        case PrefKind::Int:
            entry.text = fmt::format("{}", row.integer);
            break;
        case PrefKind::Float:
            // Narrowed before formatting to get the short text: 0.1f is held as the double
            // 0.10000000149011612, but prints as 0.1 once it is a float again.
            entry.text = fmt::format("{}", static_cast<float>(row.real));
            break;
        case PrefKind::String:
            entry.text = row.text;
            break;
    }
    return entry;
}

std::vector<PrefsStore::Entry> PrefsStore::List() {
    std::vector<Entry> entries;
    if (m_Db == nullptr) {
        return entries;
    }
    // Stored keys and pending ones, in byte order; each read as a lookup would read it.
    std::set<std::string, std::less<>> keys;
    // With a `DeleteAll` pending no stored key counts, so only pending ones are gathered.
    if (!m_PendingDeleteAll) {
        int rc = SQLITE_OK;
        while ((rc = sqlite3_step(m_List)) == SQLITE_ROW) {
            const auto* key = sqlite3_column_text(m_List, 0);
            keys.emplace(key != nullptr ? reinterpret_cast<const char*>(key) : "",
                         static_cast<std::size_t>(sqlite3_column_bytes(m_List, 0)));
        }
        if (rc != SQLITE_DONE) {
            Logger::e(fmt::format("PrefsStore: cannot list {} ({})", m_Path, sqlite3_errmsg(m_Db)));
        }
        // The listing ends before any value is read, so the lookups below do not run inside an
        // open scan.
        sqlite3_reset(m_List);
    }
    for (const auto& pending : m_Pending) {
        // Keys with a pending deletion are added too; `ReadRow` reports them absent below, which
        // also removes their stored rows from the result. The set merges keys found both in the
        // table and in `m_Pending`.
        keys.insert(pending.first);
    }
    for (const std::string& key : keys) {
        if (const std::optional<Row> row = ReadRow(key)) {
            if (std::optional<Entry> entry = ToEntry(*row)) {
                entries.push_back(std::move(*entry));
            }
        }
    }
    return entries;
}

std::optional<PrefsStore::Entry> PrefsStore::Find(std::string_view key) {
    const std::optional<Row> row = ReadRow(key);
    // An unreadable row gives none, like an absent key, but `ToEntry` logs it.
    return row ? ToEntry(*row) : std::nullopt;
}

}  // namespace Tessel
