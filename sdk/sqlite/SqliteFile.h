#pragma once
// Opening a stand-in's SQLite file. The file at `path` (created when missing) is used when it
// passes SQLite's quick integrity check and `prepare` can make or check its tables there;
// otherwise, and for an empty path, a database in memory prepared the same way, so the stand-in
// still works for this run. The reason the file was not used is handed back for the caller to
// report, with whether the file is damaged (not a database, or one SQLite finds corrupt), which a
// caller may keep aside (MoveAsideDamaged) before starting a fresh file.

#include <initializer_list>
#include <string>

struct sqlite3;

namespace Sdk {

struct SqliteOpened {
    sqlite3* db = nullptr;  // null only when not even a database in memory could be made
    bool inMemory = false;
    bool damaged = false;  // the file is not a readable database (see IsDamagedResult)
    std::string error;     // why the file at the path is not in use; empty when it is
};

// Makes or checks the tables of a fresh connection; false with the reason in `error`.
using SqlitePrepare = bool (*)(sqlite3* db, std::string& error);

SqliteOpened OpenSqliteFile(const std::string& path, SqlitePrepare prepare);

// Runs `statements` in one transaction, with a 200 ms wait for another process holding the file.
// At the first that fails everything is rolled back, so a file of another shape is left exactly
// as it was; false with the reason in `error`.
bool ApplySqliteSchema(sqlite3* db, std::initializer_list<const char*> statements,
                       std::string& error);

// True for the SQLite results that mean the file is damaged: SQLITE_CORRUPT or SQLITE_NOTADB
// (extended codes included).
bool IsDamagedResult(int rc);

// "ok" when SQLite's quick check finds the open database sound; otherwise what it found (or the
// error that stopped it), with `damaged` set when that error is a damaged result.
std::string QuickCheck(sqlite3* db, bool& damaged);

// Renames `path` and its write-ahead log files ("-wal", "-shm") to the first free
// "<path>.corrupt-<n>" (n from 1), so a damaged file is kept for support, never deleted. Returns
// the new path, or an empty string when nothing could be moved.
std::string MoveAsideDamaged(const std::string& path);

}  // namespace Sdk
