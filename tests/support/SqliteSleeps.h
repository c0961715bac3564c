#pragma once
// Counts the sleeps SQLite takes while it waits for a lock another connection holds (its busy
// wait), without a clock: while the guard lives, every database opened goes through a copy of
// the default file system layer whose sleep is counted, then done as before.

#include <sqlite3.h>

#include <atomic>

namespace Tessel::Testing {

class SqliteSleeps {
public:
    SqliteSleeps() {
        sqlite3_initialize();
        s_Default = sqlite3_vfs_find(nullptr);
        m_Counting = *s_Default;
        m_Counting.zName = "tessel-counting-sleeps";
        m_Counting.xSleep = [](sqlite3_vfs*, int microseconds) {
            s_Sleeps.fetch_add(1);
            return s_Default->xSleep(s_Default, microseconds);
        };
        s_Sleeps = 0;
        sqlite3_vfs_register(&m_Counting, 1);
    }
    ~SqliteSleeps() {
        sqlite3_vfs_unregister(&m_Counting);
        sqlite3_vfs_register(s_Default, 1);
    }
    SqliteSleeps(const SqliteSleeps&) = delete;
    SqliteSleeps& operator=(const SqliteSleeps&) = delete;

    // Sleeps taken since the guard was made.
    int Count() const { return s_Sleeps.load(); }

private:
    sqlite3_vfs m_Counting{};
    static inline sqlite3_vfs* s_Default = nullptr;
    static inline std::atomic<int> s_Sleeps{0};
};

}  // namespace Tessel::Testing
