// The preferences store's watch for losses that SQLite lets pass without a word: an emptied file,
// a damaged write-ahead log, the file deleted under the running game.

#include <sqlite3.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <system_error>

#include <fmt/format.h>

#include "foundation/Logger.h"
#include "foundation/PrefsStore.h"
#include "sdk/sqlite/WalCheck.h"

namespace Tessel {

namespace {

// The device and inode numbers together identify a file independently of its name, so another file
// put at the same path gives a different pair. An empty result means stat failed, which
// RemakeLostFile takes as the file being gone.
std::optional<std::pair<uint64_t, uint64_t>> IdentityOf(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0)
        return std::nullopt;
    return std::pair<uint64_t, uint64_t>{static_cast<uint64_t>(info.st_dev),
                                         static_cast<uint64_t>(info.st_ino)};
}

}  // namespace

void PrefsStore::WarnOfLostSaves(const std::string& path) {
    std::error_code ec;
    // The error_code overloads report failure through ec instead of throwing. A missing path fails
    // the first test, so its size is never asked for.
    const bool empty = std::filesystem::is_regular_file(path, ec) &&
                       std::filesystem::file_size(path, ec) == 0 && !ec;
    const Sdk::WalScan wal = Sdk::ScanWal(path);
    // The game never leaves an empty file: SQLite writes the header as the store is made.
    if (empty && !wal.present) {
        Logger::w(fmt::format(
            "PrefsStore: {} is empty (0 bytes) where a store was; the saved game and scores it "
            "held are lost, starting from defaults",
            path));
    }
    // Frame checksums in a write-ahead log chain on from its header, so a damaged header leaves no
    // frame that can be verified; lostCommits matters only when the header is intact.
    if (wal.headerDamaged) {
        Logger::w(fmt::format(
            "PrefsStore: the write-ahead log of {} is damaged at its start; every save it held "
            "since the last checkpoint is lost",
            path));
    } else if (wal.lostCommits > 0) {
        Logger::w(fmt::format(
            "PrefsStore: the write-ahead log of {} is damaged; the {} save(s) written after the "
            "damage are lost and the store goes back to the moment saved before it",
            path, wal.lostCommits));
    }
}

// Call this while m_Path still names the file the connection has open, since later checks compare
// against this pair. If stat fails, the identity stays empty and RemakeLostFile does nothing.
void PrefsStore::RememberFile() {
    m_FileIdentity = IdentityOf(m_Path);
}

void PrefsStore::RemakeLostFile() {
    if (m_InMemory || !m_FileIdentity)
        return;
    const std::optional<std::pair<uint64_t, uint64_t>> now = IdentityOf(m_Path);
    if (now == m_FileIdentity)
        return;
    if (now) {
        // Another program put a file of its own there: not ours to overwrite.
        if (!m_WarnedReplaced) {
            Logger::w(fmt::format(
                "PrefsStore: {} is no longer the file the game opened (another program replaced "
                "it); saves go on into the file the game opened",
                m_Path));
            m_WarnedReplaced = true;
        }
        return;
    }
    namespace fs = std::filesystem;
    std::error_code ec;
    const fs::path folder = fs::path(m_Path).parent_path();
    // True only when this call made the folder: a bare file name has no parent path, and an
    // existing folder stops the chain before create_directories.
    const bool remade =
        !folder.empty() && !fs::exists(folder, ec) && fs::create_directories(folder, ec) && !ec;
    if (remade && m_OnFolderRemade)
        m_OnFolderRemade();
    Logger::w(fmt::format(
        "PrefsStore: {} was deleted while the game ran{}; saving every value and the current "
        "moment into a new file there",
        m_Path, remade ? " (with its folder, made again)" : ""));

    // Every committed value, copied out of the deleted file the connection still reads.
    sqlite3_stmt* copy = nullptr;
    // VACUUM INTO refuses a target that already has content, so this is reached only once nothing
    // is found at the path.
    int rc = sqlite3_prepare_v2(m_Db, "VACUUM INTO ?1", -1, &copy, nullptr);
    if (rc == SQLITE_OK) {
        sqlite3_bind_text(copy, 1, m_Path.c_str(), -1, SQLITE_TRANSIENT);
        rc = sqlite3_step(copy);
    }
    // Copied before the finalize, because later calls on the connection may replace the message.
    // Finalizing the null statement left by a failed prepare does nothing.
    const std::string copyError = sqlite3_errmsg(m_Db);
    sqlite3_finalize(copy);
    if (rc != SQLITE_DONE) {
        Logger::e(fmt::format(
            "PrefsStore: cannot make {} again ({}); saves go on into the deleted file and are "
            "lost when the game ends",
            m_Path, copyError));
        // With no identity, the guard at the top returns on later calls.
        m_FileIdentity.reset();  // said once
        return;
    }
    // Closed only after the copy has succeeded, because this connection is what keeps the deleted
    // file's contents reachable.
    CloseConnection();
    if (TryOpen(m_Path).outcome == Attempt::Outcome::Ok) {
        // The new file has its own identity; keeping the old one would make the next check report
        // a replacement by another program.
        RememberFile();
        return;
    }
    Logger::e(
        fmt::format("PrefsStore: cannot open the new {}; keeping preferences in memory "
                    "for this run, from the values saved into it",
                    m_Path));
    FallBackToMemory();
    CopyReadOnlyFile(m_Path);
}

}  // namespace Tessel
