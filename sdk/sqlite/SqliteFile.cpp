/*
 * Opens a SQLite file and falls back to a database in memory when the file cannot be opened or
 * prepared. The returned connection belongs to the caller, who has to close it.
 */
#include "sdk/sqlite/SqliteFile.h"

#include <sqlite3.h>

namespace Sdk {

namespace {

bool Run(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message != nullptr ? message : sqlite3_errmsg(db);
    // SQLite allocated the message, so it is freed here, after its text was copied into `error`.
    sqlite3_free(message);
    return false;
}

}  // namespace

SqliteOpened OpenSqliteFile(const std::string& path, SqlitePrepare prepare) {
    SqliteOpened opened;
    if (!path.empty()) {
        sqlite3* db = nullptr;
        const int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string error;
        if (rc == SQLITE_OK && prepare(db, error)) {
            opened.db = db;
            return opened;
        }
        opened.error = error.empty() ? sqlite3_errstr(rc) : error;
        // A failed open can still hand back a connection, and closing a null one does nothing.
        sqlite3_close(db);
    }
    opened.inMemory = true;
    sqlite3* memory = nullptr;
    // Local to this attempt: opened.error keeps the reason the file was refused.
    std::string error;
    if (sqlite3_open(":memory:", &memory) == SQLITE_OK && prepare(memory, error)) {
        opened.db = memory;
    } else {
        sqlite3_close(memory);
    }
    return opened;
}

bool ApplySqliteSchema(sqlite3* db, std::initializer_list<const char*> statements,
                       std::string& error) {
    sqlite3_busy_timeout(db, 200);
    // Takes the write lock up front, so a file held elsewhere fails here, with nothing to roll
    // back.
    if (!Run(db, "BEGIN IMMEDIATE", error))
        return false;
    for (const char* sql : statements) {
        if (!Run(db, sql, error)) {
            // Its result is ignored so that `error` keeps the statement's own failure.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return Run(db, "COMMIT", error);
}

}  // namespace Sdk
