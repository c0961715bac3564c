/*
 * Keeps one best score per player and leaderboard in a SQLite table and works the ranks out when
 * they are read, so no rank is stored. Open chooses between the file and memory, and the other
 * queries run on the connection it leaves in m_Db. The three reading queries share the same
 * integer test, so listing, lookup and count agree on which rows exist.
 */
#include "sdk/playgames/LeaderboardStore.h"

#include <sqlite3.h>

#include <utility>

#include "sdk/sqlite/SqliteFile.h"
#include "sdk/sqlite/SqliteStatement.h"

namespace Sdk {

namespace {

constexpr const char* kCreateTable =
    "CREATE TABLE IF NOT EXISTS scores (leaderboard TEXT NOT NULL, player TEXT NOT NULL, "
    "score INTEGER NOT NULL, PRIMARY KEY (leaderboard, player))";
// Fails on a table of another shape, which the store then leaves alone.
constexpr const char* kCheckColumns = "SELECT leaderboard, player, score FROM scores LIMIT 0";
// A stored value that is not an integer loses to any reported score.
constexpr const char* kSubmit =
    "INSERT INTO scores (leaderboard, player, score) VALUES (?1, ?2, ?3) "
    "ON CONFLICT (leaderboard, player) DO UPDATE SET score = excluded.score "
    "WHERE typeof(scores.score) <> 'integer' OR excluded.score > scores.score";
// The inner query ranks the whole leaderboard before the limit cuts the list. Among equal scores
// at the cut, the player name decides who is listed.
constexpr const char* kTop =
    "SELECT rank, player, score FROM (SELECT player, score, RANK() OVER (ORDER BY score DESC) "
    "AS rank FROM scores WHERE leaderboard = ?1 AND typeof(score) = 'integer') "
    "ORDER BY score DESC, player ASC LIMIT ?2";
// The rank is one more than the number of strictly higher scores, which matches RANK() in kTop:
// with 100, 90, 90, 80, a 90 has one above it and gets 2, the 80 has three and gets 4.
constexpr const char* kFind =
    "SELECT (SELECT COUNT(*) FROM scores AS other WHERE other.leaderboard = ?1 "
    "AND typeof(other.score) = 'integer' AND other.score > mine.score) + 1, player, score "
    "FROM scores AS mine WHERE leaderboard = ?1 AND player = ?2 AND typeof(score) = 'integer'";
constexpr const char* kCount =
    "SELECT COUNT(*) FROM scores WHERE leaderboard = ?1 AND typeof(score) = 'integer'";

using Statement = SqliteStatement;

// Relies on kTop and kFind both selecting rank, player and score in this order.
LeaderboardEntry ReadEntry(const Statement& statement) {
    return {static_cast<int>(statement.Integer(0)), statement.Text(1), statement.Integer(2)};
}

}  // namespace

LeaderboardStore::~LeaderboardStore() {
    Close();
}

bool LeaderboardStore::Open(const std::string& path) {
    Close();
    m_Path = path;
    SqliteOpened opened = OpenSqliteFile(path, [](sqlite3* db, std::string& error) {
        return ApplySqliteSchema(db, {kCreateTable, kCheckColumns}, error);
    });
    m_Db = opened.db;
    m_InMemory = opened.inMemory;
    m_OpenError = std::move(opened.error);
    // A store in memory counts as success only when the path was empty. For a named file it is the
    // fallback, so the caller gets false.
    return m_Db != nullptr && (path.empty() || !m_InMemory);
}

void LeaderboardStore::Close() {
    sqlite3_close(m_Db);
    m_Db = nullptr;
}

bool LeaderboardStore::Submit(std::string_view leaderboardId, std::string_view player,
                              int64_t score) {
    Statement statement(m_Db, kSubmit);
    statement.Bind(1, leaderboardId);
    statement.Bind(2, player);
    statement.Bind(3, score);
    // A score that does not beat the stored one changes no row but still ends in SQLITE_DONE, so
    // the result is true.
    return statement.Step() == SQLITE_DONE;
}

std::vector<LeaderboardEntry> LeaderboardStore::Top(std::string_view leaderboardId,
                                                    int count) const {
    std::vector<LeaderboardEntry> entries;
    // SQLite reads a negative LIMIT as no limit, so without this test a count of -1 would list the
    // whole leaderboard.
    if (count <= 0)
        return entries;
    Statement statement(m_Db, kTop);
    statement.Bind(1, leaderboardId);
    statement.Bind(2, static_cast<int64_t>(count));
    while (statement.Step() == SQLITE_ROW)
        entries.push_back(ReadEntry(statement));
    return entries;
}

std::optional<LeaderboardEntry> LeaderboardStore::Find(std::string_view leaderboardId,
                                                       std::string_view player) const {
    Statement statement(m_Db, kFind);
    statement.Bind(1, leaderboardId);
    statement.Bind(2, player);
    if (statement.Step() != SQLITE_ROW)
        return std::nullopt;
    return ReadEntry(statement);
}

int LeaderboardStore::PlayerCount(std::string_view leaderboardId) const {
    Statement statement(m_Db, kCount);
    statement.Bind(1, leaderboardId);
    return statement.Step() == SQLITE_ROW ? static_cast<int>(statement.Integer(0)) : 0;
}

}  // namespace Sdk
