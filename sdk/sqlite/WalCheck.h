#pragma once
// What SQLite's recovery of a write-ahead log will keep, read before SQLite opens the database.
// Recovery replays the log's frames up to the first that does not check out (its salts or its
// running checksum), silently: a frame damaged in the middle of the log takes every commit after
// it with it, and the database goes back to an older moment without a word. This reads the log
// the same way and also counts the commits written after the damage, so the caller can say what
// was lost. A commit torn by a kill while it was written is not damage: its frames end the log,
// and nothing committed comes after them.

#include <string>

namespace Sdk {

struct WalScan {
    bool present = false;        // a log with at least a header is beside the database
    bool headerDamaged = false;  // the header does not check out: recovery ignores the whole log
    int keptCommits = 0;         // commits recovery replays
    int lostCommits = 0;         // commits written after the damage, which recovery drops
};

// Reads "<databasePath>-wal"; a missing or empty log is `present == false`.
WalScan ScanWal(const std::string& databasePath);

}  // namespace Sdk
