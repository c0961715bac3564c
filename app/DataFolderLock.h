#pragma once
// One game per data folder. Two games on one folder would each save over the other's moments
// (the last writer wins), and one finishing the tutorial while the other is in it leaves that one
// unable to place a piece. A game takes an exclusive lock on "<dataDir>/tessel.lock" for its
// whole run; the kernel gives it back however the process ends, a kill included, so a folder is
// never left locked by a game that is gone. The support commands (`prefs`, `notifications`) take
// no lock and work beside a running game.

#include <string>

namespace Tessel {

class DataFolderLock {
public:
    static constexpr const char* kFileName = "tessel.lock";

    enum class Outcome {
        Held,    // this process holds the folder until the lock goes
        InUse,   // another process holds it
        NoLock,  // the lock file cannot be made (a read-only folder): nothing to guard
    };

    DataFolderLock() = default;
    // Releases the lock.
    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

    // Takes the lock of `dataDir` without waiting. `detail` says who holds it (InUse) or why
    // there is no lock file (NoLock).
    Outcome Acquire(const std::string& dataDir, std::string& detail);

private:
    int m_Fd = -1;
};

}  // namespace Tessel
