#pragma once
// The persistent key-value store behind the preferences: one SQLite table of (key, kind, value)
// where the kind is int, float or string.
//
// Writes are kept in memory, pending, and a read sees every earlier write. `Save()` commits every
// pending write in one transaction: after it returns true the values survive the process being
// killed, while pending writes are lost by a kill. A commit that fails (a full disk, a file taken
// away, another process holding the file: a commit never waits for one) is rolled back whole and
// its writes stay pending, to be retried by the next `Save()`; the failure is logged once, not once
// per write or per retry. So the file only ever holds the values of some moment at which `Save()`
// succeeded, never a mix of two. SQLite's write-ahead log keeps the file readable whatever moment a
// kill lands on (the rollback journal does so where SQLite is built without the log, as in the
// browser).
//
// A batch (BeginBatch / EndBatch) holds commits back: a Save inside it only asks for one, and
// the outermost EndBatch commits once, so the saves of several components land as one moment.
//
// Losses that SQLite would let pass in silence are said at warning level: an empty (0-byte) file
// where a store was, a write-ahead log whose recovery drops saves written after a damaged frame
// (both found at open), and the file deleted under the running game (with its folder, found at
// the next commit): the folder is made again (`SetOnFolderRemade` tells the app, which reopens
// what it keeps there) and every value, the pending moment included, is saved into a new file.
//
// A file that is not a readable database is moved aside to "<path>.corrupt-<n>" (never deleted)
// and the store starts empty. A file (or folder) that cannot be written is detected at open and
// never touched: the store runs in memory for this run, starting from the values the file holds.
// A file that cannot be opened at all leaves an empty in-memory store. Each is one error line. A
// stored value of another kind than the one asked for reads as absent (the caller's default) and
// is logged at warning level.
//
// Main thread only.

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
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
        ReadOnly,              // the file cannot be written: its values, in memory for this run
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
    // False when pending writes could not be committed and are lost (logged as an error).
    bool Close();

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

    // Commits every pending write to disk, or, inside a batch, asks the batch's end to. Returns
    // false when the commit failed; the writes then stay pending for the next Save.
    bool Save();
    // Called after every commit that put writes in the file: the app hands it to the platform,
    // which makes the file outlive the app where writing it is not enough (a browser's storage).
    void SetOnCommitted(std::function<void()> onCommitted) {
        m_OnCommitted = std::move(onCommitted);
    }
    // Called when a commit found the store's folder deleted and made it again, before the new
    // file is written: the app reopens the files it keeps in the folder (its log).
    void SetOnFolderRemade(std::function<void()> onFolderRemade) {
        m_OnFolderRemade = std::move(onFolderRemade);
    }
    // Pending writes that no commit has put on disk yet.
    bool HasPendingWrites() const { return !m_Pending.empty() || m_PendingDeleteAll; }
    // Nests: only the outermost EndBatch commits, and only if a Save was asked for inside.
    void BeginBatch() { ++m_BatchDepth; }
    bool EndBatch();

    // How long a commit waits for another process (a support tool, a second game) that holds
    // the file before it fails; kept across `Open`. The default is no wait at all: the game
    // saves on the main thread, where SQLite's busy wait would stall frames, and a commit that
    // finds the file held keeps its writes pending for the next save point like any failed
    // commit. A support tool, which has no frames to keep, may wait.
    void SetBusyTimeout(std::chrono::milliseconds timeout);

    // Every readable entry, sorted by key (byte order).
    std::vector<Entry> List();
    // The entry under `key`, or none when absent or unreadable.
    std::optional<Entry> Find(std::string_view key);

private:
    struct Row;
    // How one try at opening the file went.
    struct Attempt {
        enum class Outcome { Ok, Unreadable, Unusable };
        Outcome outcome = Outcome::Ok;
        std::string error;
    };
    // A write not yet committed: a value, or none for a deleted key.
    struct Value {
        PrefKind kind = PrefKind::String;
        int64_t integer = 0;
        double real = 0.0;
        std::string text;
    };

    Attempt TryOpen(const std::string& path);
    // Says what an empty file or a damaged write-ahead log at `path` will lose (before opening).
    static void WarnOfLostSaves(const std::string& path);
    // Notes which file the path names now, so a later commit can tell it was deleted.
    void RememberFile();
    // When the opened file is no longer at the path (deleted, its folder too), makes the folder
    // and a new file there holding every committed value, and goes on in it.
    void RemakeLostFile();
    bool PrepareStatements(std::string& error);
    void CloseConnection();
    void FallBackToMemory();
    void CopyReadOnlyFile(const std::string& path);
    bool Commit();
    bool CommitPending(std::string& error);
    void Write(std::string_view key, Value value);
    std::optional<Row> ReadRow(std::string_view key);
    std::optional<Row> ReadStoredRow(std::string_view key);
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
    std::map<std::string, std::optional<Value>, std::less<>> m_Pending;
    bool m_PendingDeleteAll = false;  // every stored key goes, before m_Pending is applied
    bool m_CommitFailing = false;     // the last commit failed (and was logged)
    int m_BatchDepth = 0;
    bool m_SaveWanted = false;  // a Save came during the batch
    std::chrono::milliseconds m_BusyTimeout{0};
    std::function<void()> m_OnCommitted;
    std::function<void()> m_OnFolderRemade;
    // The opened file's device and inode; unset for an in-memory store.
    std::optional<std::pair<uint64_t, uint64_t>> m_FileIdentity;
    bool m_WarnedReplaced = false;
};

}  // namespace Tessel
