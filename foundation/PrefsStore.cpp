#include "foundation/PrefsStore.h"

#include <sqlite3.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <system_error>

#include <fmt/format.h>

#include "foundation/Logger.h"

namespace Tessel {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS prefs (key TEXT PRIMARY KEY NOT NULL, kind INTEGER NOT NULL, "
    "value)";
constexpr const char* kCheckColumns = "SELECT key, kind, value FROM prefs LIMIT 0";
constexpr const char* kSelect = "SELECT kind, value FROM prefs WHERE key = ?1";
constexpr const char* kUpsert =
    "INSERT INTO prefs (key, kind, value) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (key) DO UPDATE SET kind = excluded.kind, value = excluded.value";
constexpr const char* kDelete = "DELETE FROM prefs WHERE key = ?1";
constexpr const char* kDeleteAll = "DELETE FROM prefs";
constexpr const char* kList = "SELECT key, kind, value FROM prefs ORDER BY key";

bool IsUnreadable(int rc) {
    const int primary = rc & 0xff;
    return primary == SQLITE_NOTADB || primary == SQLITE_CORRUPT;
}

// Runs `sql`, keeping the first column of the first result row in `firstValue` if given.
int Exec(sqlite3* db, const char* sql, std::string& error, std::string* firstValue = nullptr) {
    char* message = nullptr;
    auto keepFirst = [](void* out, int columns, char** values, char**) {
        auto* text = static_cast<std::string*>(out);
        if (text != nullptr && text->empty() && columns > 0 && values[0] != nullptr) {
            *text = values[0];
        }
        return 0;
    };
    const int rc = sqlite3_exec(db, sql, keepFirst, firstValue, &message);
    if (rc != SQLITE_OK) {
        error = message != nullptr ? message : sqlite3_errstr(rc);
    }
    sqlite3_free(message);
    return rc;
}

// Renames `path` (and its write-ahead log files) to the first free "<path>.corrupt-<n>".
// Returns the new path, or an empty string when nothing could be moved.
std::string MoveAside(const std::string& path) {
    namespace fs = std::filesystem;
    constexpr int kMaxCopies = 1000;
    for (int n = 1; n <= kMaxCopies; ++n) {
        const std::string target = fmt::format("{}.corrupt-{}", path, n);
        std::error_code ec;
        if (fs::exists(fs::symlink_status(target, ec))) {
            continue;
        }
        fs::rename(path, target, ec);
        if (ec) {
            return {};
        }
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (fs::exists(path + suffix, ignored)) {
                fs::rename(path + suffix, target + suffix, ignored);
            }
        }
        return target;
    }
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
    return "unknown";
}

// One stored row as SQLite returned it, before any check of its kind.
struct PrefsStore::Row {
    std::string key;
    int kind = -1;
    int type = SQLITE_NULL;
    sqlite3_int64 integer = 0;
    double real = 0.0;
    std::string text;

    // True when the value is of the kind the row claims, and fits it.
    bool IsValid() const {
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

    static Row Read(sqlite3_stmt* statement, int kindColumn) {
        Row row;
        row.kind = sqlite3_column_int(statement, kindColumn);
        const int valueColumn = kindColumn + 1;
        row.type = sqlite3_column_type(statement, valueColumn);
        if (row.type == SQLITE_INTEGER) {
            row.integer = sqlite3_column_int64(statement, valueColumn);
        } else if (row.type == SQLITE_FLOAT) {
            row.real = sqlite3_column_double(statement, valueColumn);
        } else if (row.type == SQLITE_TEXT) {
            const auto* bytes = sqlite3_column_text(statement, valueColumn);
            row.text.assign(reinterpret_cast<const char*>(bytes),
                            static_cast<std::size_t>(sqlite3_column_bytes(statement, valueColumn)));
        }
        return row;
    }
};

struct PrefsStore::Attempt {
    enum class Outcome { Ok, Unreadable, Unusable };
    Outcome outcome = Outcome::Ok;
    std::string error;
};

PrefsStore::~PrefsStore() {
    Close();
}

PrefsStore::OpenStatus PrefsStore::Open(const std::string& path) {
    Close();
    m_Path = path;
    m_MovedAsidePath.clear();
    m_InMemory = false;

    Attempt attempt = TryOpen(path);
    if (attempt.outcome == Attempt::Outcome::Ok) {
        return OpenStatus::Opened;
    }
    if (attempt.outcome == Attempt::Outcome::Unreadable) {
        m_MovedAsidePath = MoveAside(path);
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
        attempt = TryOpen(path);
        if (attempt.outcome == Attempt::Outcome::Ok) {
            return OpenStatus::RecoveredFromCorrupt;
        }
    }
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
    auto fail = [&](int rc, std::string error) {
        attempt.outcome = IsUnreadable(rc) ? Outcome::Unreadable : Outcome::Unusable;
        attempt.error = std::move(error);
        CloseConnection();
        return attempt;
    };

    int rc =
        sqlite3_open_v2(path.c_str(), &m_Db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        return fail(rc, m_Db != nullptr ? sqlite3_errmsg(m_Db) : sqlite3_errstr(rc));
    }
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
    if (journalMode != "wal") {
        Logger::w(fmt::format("PrefsStore: {} runs in journal mode '{}' instead of 'wal'", path,
                              journalMode));
    }
    rc = Exec(m_Db, "PRAGMA synchronous=FULL", error);
    if (rc != SQLITE_OK) {
        return fail(rc, error);
    }
    rc = Exec(m_Db, kCreateTable, error);
    if (rc != SQLITE_OK) {
        return fail(rc, error);
    }
    if (!PrepareStatements(error)) {
        return fail(sqlite3_errcode(m_Db), error);
    }
    return attempt;
}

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

void PrefsStore::SetBusyTimeout(std::chrono::milliseconds timeout) {
    m_BusyTimeout = timeout;
    if (m_Db != nullptr) {
        sqlite3_busy_timeout(m_Db, static_cast<int>(timeout.count()));
    }
}

void PrefsStore::Close() {
    if (m_Db == nullptr) {
        return;
    }
    Save();
    CloseConnection();
}

void PrefsStore::CloseConnection() {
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
    if (m_Db == nullptr) {
        return false;
    }
    // A failed write may have rolled back the whole pending transaction with it.
    const bool everyWriteLanded = !m_WriteFailed;
    m_WriteFailed = false;
    if (sqlite3_get_autocommit(m_Db) != 0) {
        return everyWriteLanded;
    }
    std::string error;
    if (Exec(m_Db, "COMMIT", error) != SQLITE_OK) {
        Logger::e(fmt::format("PrefsStore: saving {} failed ({})", m_Path, error));
        return false;
    }
    return everyWriteLanded;
}

bool PrefsStore::BeginWrite() {
    if (m_Db == nullptr) {
        Logger::e("PrefsStore: write dropped, the store is not open");
        return false;
    }
    if (sqlite3_get_autocommit(m_Db) != 0) {
        std::string error;
        if (Exec(m_Db, "BEGIN IMMEDIATE", error) != SQLITE_OK) {
            Logger::e(fmt::format("PrefsStore: write dropped, cannot start a write on {} ({})",
                                  m_Path, error));
            m_WriteFailed = true;
            return false;
        }
    }
    return true;
}

void PrefsStore::Write(std::string_view key, PrefKind kind, sqlite3_stmt* bound) {
    sqlite3_bind_text(bound, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    sqlite3_bind_int(bound, 2, static_cast<int>(kind));
    if (sqlite3_step(bound) != SQLITE_DONE) {
        Logger::e(fmt::format("PrefsStore: cannot write \"{}\" ({})", key, sqlite3_errmsg(m_Db)));
        m_WriteFailed = true;
    }
    sqlite3_reset(bound);
    sqlite3_clear_bindings(bound);
}

void PrefsStore::SetInt(std::string_view key, int value) {
    if (BeginWrite()) {
        sqlite3_bind_int64(m_Upsert, 3, value);
        Write(key, PrefKind::Int, m_Upsert);
    }
}

void PrefsStore::SetFloat(std::string_view key, float value) {
    if (std::isnan(value)) {
        Logger::w(fmt::format("PrefsStore: NaN stored under \"{}\" reads back as absent", key));
    }
    if (BeginWrite()) {
        sqlite3_bind_double(m_Upsert, 3, static_cast<double>(value));
        Write(key, PrefKind::Float, m_Upsert);
    }
}

void PrefsStore::SetString(std::string_view key, std::string_view value) {
    if (BeginWrite()) {
        // A non-null pointer even for an empty value: a null one would store NULL, not "".
        sqlite3_bind_text(m_Upsert, 3, value.empty() ? "" : value.data(),
                          static_cast<int>(value.size()), SQLITE_STATIC);
        Write(key, PrefKind::String, m_Upsert);
    }
}

std::optional<PrefsStore::Row> PrefsStore::ReadRow(std::string_view key) {
    if (m_Db == nullptr) {
        return std::nullopt;
    }
    sqlite3_bind_text(m_Select, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    std::optional<Row> row;
    const int rc = sqlite3_step(m_Select);
    if (rc == SQLITE_ROW) {
        row = Row::Read(m_Select, 0);
        row->key = key;
    } else if (rc != SQLITE_DONE) {
        Logger::e(fmt::format("PrefsStore: cannot read \"{}\" ({})", key, sqlite3_errmsg(m_Db)));
    }
    sqlite3_reset(m_Select);
    sqlite3_clear_bindings(m_Select);
    return row;
}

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

bool PrefsStore::HasKey(std::string_view key) {
    return ReadRow(key).has_value();
}

void PrefsStore::DeleteKey(std::string_view key) {
    if (!BeginWrite()) {
        return;
    }
    sqlite3_bind_text(m_Delete, 1, key.data(), static_cast<int>(key.size()), SQLITE_STATIC);
    if (sqlite3_step(m_Delete) != SQLITE_DONE) {
        Logger::e(fmt::format("PrefsStore: cannot delete \"{}\" ({})", key, sqlite3_errmsg(m_Db)));
        m_WriteFailed = true;
    }
    sqlite3_reset(m_Delete);
    sqlite3_clear_bindings(m_Delete);
}

void PrefsStore::DeleteAll() {
    if (!BeginWrite()) {
        return;
    }
    if (sqlite3_step(m_DeleteAll) != SQLITE_DONE) {
        Logger::e(fmt::format("PrefsStore: cannot delete every key ({})", sqlite3_errmsg(m_Db)));
        m_WriteFailed = true;
    }
    sqlite3_reset(m_DeleteAll);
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
    int rc = SQLITE_OK;
    while ((rc = sqlite3_step(m_List)) == SQLITE_ROW) {
        Row row = Row::Read(m_List, 1);
        const auto* key = sqlite3_column_text(m_List, 0);
        row.key.assign(key != nullptr ? reinterpret_cast<const char*>(key) : "",
                       static_cast<std::size_t>(sqlite3_column_bytes(m_List, 0)));
        if (std::optional<Entry> entry = ToEntry(row)) {
            entries.push_back(std::move(*entry));
        }
    }
    if (rc != SQLITE_DONE) {
        Logger::e(fmt::format("PrefsStore: cannot list {} ({})", m_Path, sqlite3_errmsg(m_Db)));
    }
    sqlite3_reset(m_List);
    return entries;
}

std::optional<PrefsStore::Entry> PrefsStore::Find(std::string_view key) {
    const std::optional<Row> row = ReadRow(key);
    return row ? ToEntry(*row) : std::nullopt;
}

}  // namespace Tessel
