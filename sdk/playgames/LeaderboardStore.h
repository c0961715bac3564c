#pragma once
// The stand-in service's scores: one SQLite table holding each player's best score per
// leaderboard. Every write is its own committed statement, so a killed process keeps every score
// reported before it. Player names and leaderboard ids are bound as parameters, never pasted into
// SQL, so any text is stored and read back as it is.
//
// Ranks are competition ranks: players with equal scores share a rank and the next score down
// skips as many places (100, 90, 90, 80 rank 1, 2, 2, 4). Rows with equal scores are listed by
// player name (bytewise). A stored score that is not an integer (a hand-edited file) is treated
// as absent.
//
// A file that cannot be opened as a database is left untouched and the store keeps its scores in
// memory for this run (`IsInMemory()`, `OpenError()` tell why). Main thread only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct sqlite3;

namespace Sdk {

struct LeaderboardEntry {
    int rank = 0;  // 1 for the best score
    std::string player;
    int64_t score = 0;
    bool operator==(const LeaderboardEntry&) const = default;
};

class LeaderboardStore {
public:
    LeaderboardStore() = default;
    ~LeaderboardStore();
    LeaderboardStore(const LeaderboardStore&) = delete;
    LeaderboardStore& operator=(const LeaderboardStore&) = delete;

    // Opens (creating it if needed) the file at `path`; an empty path opens a store in memory.
    // False, with the store in memory, when the file cannot be used.
    bool Open(const std::string& path);
    void Close();
    bool IsOpen() const { return m_Db != nullptr; }
    bool IsInMemory() const { return m_InMemory; }
    // The path given to the last Open.
    const std::string& Path() const { return m_Path; }
    const std::string& OpenError() const { return m_OpenError; }

    // Keeps `score` as `player`'s score on `leaderboardId` when it beats the stored one (or there
    // is none). False when the store cannot write; the stored score is then unchanged.
    bool Submit(std::string_view leaderboardId, std::string_view player, int64_t score);

    // The best `count` entries, best first.
    std::vector<LeaderboardEntry> Top(std::string_view leaderboardId, int count) const;
    // The player's entry with its rank, or nullopt when the player has no score there.
    std::optional<LeaderboardEntry> Find(std::string_view leaderboardId,
                                         std::string_view player) const;
    // How many players have a score on the leaderboard.
    int PlayerCount(std::string_view leaderboardId) const;

private:
    sqlite3* m_Db = nullptr;
    std::string m_Path;
    std::string m_OpenError;
    bool m_InMemory = false;
};

}  // namespace Sdk
