#include "sdk/playgames/LeaderboardStore.h"

#include <sqlite3.h>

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
constexpr const char* kTop =
    "SELECT rank, player, score FROM (SELECT player, score, RANK() OVER (ORDER BY score DESC) "
    "AS rank FROM scores WHERE leaderboard = ?1 AND typeof(score) = 'integer') "
    "ORDER BY score DESC, player ASC LIMIT ?2";
constexpr const char* kFind =
    "SELECT (SELECT COUNT(*) FROM scores AS other WHERE other.leaderboard = ?1 "
    "AND typeof(other.score) = 'integer' AND other.score > mine.score) + 1, player, score "
    "FROM scores AS mine WHERE leaderboard = ?1 AND player = ?2 AND typeof(score) = 'integer'";
constexpr const char* kCount =
    "SELECT COUNT(*) FROM scores WHERE leaderboard = ?1 AND typeof(score) = 'integer'";

using Statement = SqliteStatement;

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
    m_OpenError.clear();
    m_InMemory = path.empty();
    if (!path.empty()) {
        sqlite3* db = nullptr;
        const int rc =
            sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
        std::string error;
        if (rc == SQLITE_OK && Prepare(db, error)) {
            m_Db = db;
            return true;
        }
        m_OpenError = error.empty() ? sqlite3_errstr(rc) : error;
        sqlite3_close(db);
        m_InMemory = true;
    }
    sqlite3* memory = nullptr;
    std::string error;
    if (sqlite3_open(":memory:", &memory) == SQLITE_OK && Prepare(memory, error)) {
        m_Db = memory;
    } else {
        sqlite3_close(memory);
    }
    return path.empty() && m_Db != nullptr;
}

bool LeaderboardStore::Prepare(sqlite3* db, std::string& error) {
    sqlite3_busy_timeout(db, 200);
    for (const char* sql : {kCreateTable, kCheckColumns}) {
        char* message = nullptr;
        if (sqlite3_exec(db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            error = message != nullptr ? message : sqlite3_errmsg(db);
            sqlite3_free(message);
            return false;
        }
    }
    return true;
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
    return statement.Step() == SQLITE_DONE;
}

std::vector<LeaderboardEntry> LeaderboardStore::Top(std::string_view leaderboardId,
                                                    int count) const {
    std::vector<LeaderboardEntry> entries;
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
