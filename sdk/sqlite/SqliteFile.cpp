/*
 * Opens a SQLite file, falling back to a prepared in-memory database when the file fails to open,
 * fails the integrity check or is refused by the caller's prepare step. The check runs before
 * prepare, which can use ApplySqliteSchema to set up tables in one transaction. Moving a damaged
 * file aside is a separate call left to the caller.
 */
#include "sdk/sqlite/SqliteFile.h"

#include <filesystem>
#include <system_error>

#include <fmt/format.h>
#include <sqlite3.h>

namespace Sdk {

namespace {

bool Run(sqlite3* db, const char* sql, std::string& error) {
    char* message = nullptr;
    if (sqlite3_exec(db, sql, nullptr, nullptr, &message) == SQLITE_OK)
        return true;
    error = message != nullptr ? message : sqlite3_errmsg(db);
    sqlite3_free(message);
    return false;
}

}  // namespace

bool IsDamagedResult(int rc) {
    // Extended codes keep the primary code in the low byte: SQLITE_CORRUPT_VTAB is 267, and 267 &
    // 0xff is 11, SQLITE_CORRUPT.
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

std::string QuickCheck(sqlite3* db, bool& damaged) {
    damaged = false;
    std::string found;
    // A sound file gives a single "ok" row, a damaged one a row per problem; returning 0 lets the
    // query run on while only the first text is kept.
    auto keepFirst = [](void* out, int columns, char** values, char**) {
        auto* text = static_cast<std::string*>(out);
        if (text->empty() && columns > 0 && values[0] != nullptr)
            *text = values[0];
        return 0;
    };
    char* message = nullptr;
    const int rc = sqlite3_exec(db, "PRAGMA quick_check", keepFirst, &found, &message);
    if (rc != SQLITE_OK) {
        damaged = IsDamagedResult(rc);
        found = message != nullptr ? message : sqlite3_errstr(rc);
    } else if (found != "ok") {
        damaged = true;
    }
    sqlite3_free(message);
    return found;
}

std::string MoveAsideDamaged(const std::string& path) {
    namespace fs = std::filesystem;
    constexpr int kMaxCopies = 1000;
    for (int n = 1; n <= kMaxCopies; ++n) {
        const std::string target = fmt::format("{}.corrupt-{}", path, n);
        std::error_code ec;
        // symlink_status does not follow links, so a dangling link also counts as a taken name.
        if (fs::exists(fs::symlink_status(target, ec)))
            continue;
        fs::rename(path, target, ec);
        if (ec)
            return {};
        // The log files follow under matching names, since SQLite finds them by adding these
        // suffixes to the database path.
        for (const char* suffix : {"-wal", "-shm"}) {
            std::error_code ignored;
            if (fs::exists(path + suffix, ignored))
                fs::rename(path + suffix, target + suffix, ignored);
        }
        return target;
    }
    return {};
}

SqliteOpened OpenSqliteFile(const std::string& path, SqlitePrepare prepare) {
    SqliteOpened opened;
    if (!path.empty()) {
        sqlite3* db = nullptr;
        const int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string error;
        if (rc != SQLITE_OK) {
            error = sqlite3_errstr(rc);
            opened.damaged = IsDamagedResult(rc);
        } else if (const std::string check = QuickCheck(db, opened.damaged); check != "ok") {
            // Checked before the tables are touched, so a damaged file keeps its bytes.
            error = check;
        } else if (prepare(db, error)) {
            opened.db = db;
            return opened;
        } else {
            opened.damaged = IsDamagedResult(sqlite3_extended_errcode(db));
        }
        opened.error = error.empty() ? sqlite3_errstr(rc) : error;
        // A failed open usually still yields a handle, so it is closed on each failing path;
        // closing null does nothing.
        sqlite3_close(db);
    }
    opened.inMemory = true;
    sqlite3* memory = nullptr;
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
    // IMMEDIATE takes the write lock here, so a busy file fails before any statement has run.
    if (!Run(db, "BEGIN IMMEDIATE", error))
        return false;
    for (const char* sql : statements) {
        if (!Run(db, sql, error)) {
            // Called directly rather than through Run, so the failed statement's reason stays in
            // error.
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
            return false;
        }
    }
    return Run(db, "COMMIT", error);
}

}  // namespace Sdk
