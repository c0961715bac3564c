#pragma once
// The persistent key-value store behind the preferences: one SQLite table of (key, kind, value)
// where the kind is int, float or string.
//
// Reads and writes act at once on the connection, so a read sees every earlier write. Writes are
// held in an open transaction that `Save()` commits: after `Save()` returns the values survive the
// process being killed, while unsaved writes are lost by a kill. SQLite's write-ahead log keeps
// the file readable whatever moment a kill lands on.
//
// A file that is not a readable database is moved aside to "<path>.corrupt-<n>" (never deleted)
// and the store starts empty; when the file cannot be opened for writing the store runs in memory
// for this run. Both are logged at error level. A stored value of another kind than the one asked
// for reads as absent (the caller's default) and is logged at warning level.
//
// Main thread only.

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace Tessel {

enum class PrefKind : int { Int = 0, Float = 1, String = 2 };

// "int", "float" or "string".
const char* PrefKindName(PrefKind kind);

class PrefsStore {
public:
    // File name of the store inside the data folder; the game and the support tools share it.
    static constexpr const char* kFileName = "prefs.sqlite3";

    enum class OpenStatus {
        Opened,                // the file at the path is in use
        RecoveredFromCorrupt,  // an unreadable file was moved aside; a fresh file is in use
        InMemory,              // the path could not be used; values last for this run only
    };

    // One stored value as text: ints in decimal, floats in the shortest text that reads back as
    // the same float, strings as stored.
    struct Entry {
        std::string key;
        PrefKind kind = PrefKind::String;
        std::string text;

        bool operator==(const Entry&) const = default;
    };

    PrefsStore() = default;
    // Commits pending writes.
    ~PrefsStore();
    PrefsStore(const PrefsStore&) = delete;
    PrefsStore& operator=(const PrefsStore&) = delete;

    // Opens (creating it if needed) the store file at `path`, closing any store already open.
    OpenStatus Open(const std::string& path);
    // Opens an empty store that lives in memory only.
    void OpenInMemory();
    // Commits pending writes and closes. Reads then return defaults and writes are dropped.
    void Close();

    bool IsOpen() const { return m_Db != nullptr; }
    bool IsInMemory() const { return m_InMemory; }
    // The file path given to the last `Open` (empty for an in-memory store).
    const std::string& Path() const { return m_Path; }
    // Where the last `Open` moved an unreadable file to; empty when nothing was moved.
    const std::string& MovedAsidePath() const { return m_MovedAsidePath; }

    int GetInt(std::string_view key, int defaultValue);
    float GetFloat(std::string_view key, float defaultValue);
    std::string GetString(std::string_view key, std::string_view defaultValue);
    void SetInt(std::string_view key, int value);
    // NaN cannot be stored: it reads back as absent.
    void SetFloat(std::string_view key, float value);
    void SetString(std::string_view key, std::string_view value);

    bool HasKey(std::string_view key);
    void DeleteKey(std::string_view key);
    void DeleteAll();

    // Commits every pending write to disk. Returns false when the commit failed or when a write
    // since the last `Save` was dropped (each failure is logged at error level).
    bool Save();

    // How long a write waits for another process (a support tool) that holds the file, before
    // it is dropped. Kept across `Open`.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    // Every readable entry, sorted by key (byte order).
    std::vector<Entry> List();
    // The entry under `key`, or none when absent or unreadable.
    std::optional<Entry> Find(std::string_view key);

private:
    struct Row;
    struct Attempt;

    Attempt TryOpen(const std::string& path);
    bool PrepareStatements(std::string& error);
    void CloseConnection();
    void FallBackToMemory();
    bool BeginWrite();
    void Write(std::string_view key, PrefKind kind, sqlite3_stmt* bound);
    std::optional<Row> ReadRow(std::string_view key);
    std::optional<Entry> ToEntry(const Row& row);
    void WarnKind(std::string_view key, const Row& row, PrefKind wanted);

    sqlite3* m_Db = nullptr;
    sqlite3_stmt* m_Select = nullptr;
    sqlite3_stmt* m_Upsert = nullptr;
    sqlite3_stmt* m_Delete = nullptr;
    sqlite3_stmt* m_DeleteAll = nullptr;
    sqlite3_stmt* m_List = nullptr;
    std::string m_Path;
    std::string m_MovedAsidePath;
    bool m_InMemory = false;
    bool m_WriteFailed = false;
    std::chrono::milliseconds m_BusyTimeout{2000};
};

}  // namespace Tessel
