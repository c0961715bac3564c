#pragma once
// Opening a stand-in's SQLite file. The file at `path` (created when missing) is used when
// `prepare` can make or check its tables there; otherwise, and for an empty path, a database in
// memory prepared the same way, so the stand-in still works for this run. The reason the file
// was not used is handed back for the caller to report.

#include <initializer_list>
#include <string>

struct sqlite3;

namespace Sdk {

struct SqliteOpened {
    sqlite3* db = nullptr;  // null only when not even a database in memory could be made
    bool inMemory = false;
    std::string error;  // why the file at the path is not in use; empty when it is
};

// Makes or checks the tables of a fresh connection; false with the reason in `error`.
using SqlitePrepare = bool (*)(sqlite3* db, std::string& error);

SqliteOpened OpenSqliteFile(const std::string& path, SqlitePrepare prepare);

// Runs `statements` in one transaction, with a 200 ms wait for another process holding the file.
// At the first that fails everything is rolled back, so a file of another shape is left exactly
// as it was; false with the reason in `error`.
bool ApplySqliteSchema(sqlite3* db, std::initializer_list<const char*> statements,
                       std::string& error);

}  // namespace Sdk
