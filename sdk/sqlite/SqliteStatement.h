#pragma once
// One prepared SQLite statement, finalised at scope exit. Values are always bound as parameters,
// never pasted into the SQL, so any text is stored and read back as it is. A statement that did
// not prepare binds nothing and steps to the reason it did not (SQLITE_MISUSE without a
// database), so a damaged file shows as SQLITE_CORRUPT or SQLITE_NOTADB at the first Step.

#include <cstdint>
#include <string>
#include <string_view>

#include <sqlite3.h>

namespace Sdk {

class SqliteStatement {
public:
    // `prepareFlags`: SQLITE_PREPARE_PERSISTENT for a statement kept and stepped many times
    // (Reset between runs).
    SqliteStatement(sqlite3* db, const char* sql, unsigned prepareFlags = 0) {
        if (db != nullptr)
            m_PrepareResult = sqlite3_prepare_v3(db, sql, -1, prepareFlags, &m_Statement, nullptr);
    }
    ~SqliteStatement() { sqlite3_finalize(m_Statement); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    bool Valid() const { return m_Statement != nullptr; }
    // The text is copied by SQLite, so views of temporaries are fine.
    void Bind(int index, std::string_view text) {
        if (Valid())
            sqlite3_bind_text(m_Statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
    }
    // The text is read in place, not copied: it must stay alive and unchanged until the
    // statement is Reset (a hot path's key or value, spared the copy).
    void BindView(int index, std::string_view text) {
        if (Valid())
            sqlite3_bind_text(m_Statement, index, text.data(), static_cast<int>(text.size()),
                              SQLITE_STATIC);
    }
    void BindReal(int index, double value) {
        if (Valid())
            sqlite3_bind_double(m_Statement, index, value);
    }
    // Binds column `column` of `row`'s current row as it is stored (any type, NULL included).
    void BindFrom(int index, const SqliteStatement& row, int column) {
        if (Valid() && row.Valid())
            sqlite3_bind_value(m_Statement, index, sqlite3_column_value(row.m_Statement, column));
    }
    void Bind(int index, int64_t value) {
        if (Valid())
            sqlite3_bind_int64(m_Statement, index, value);
    }
    void BindNull(int index) {
        if (Valid())
            sqlite3_bind_null(m_Statement, index);
    }
    int Step() {
        if (Valid())
            return sqlite3_step(m_Statement);
        return m_PrepareResult != SQLITE_OK ? m_PrepareResult : SQLITE_MISUSE;
    }
    // Readies a kept statement for its next run: the last one's row and bindings go.
    void Reset() {
        if (Valid()) {
            sqlite3_reset(m_Statement);
            sqlite3_clear_bindings(m_Statement);
        }
    }
    int64_t Integer(int column) const { return sqlite3_column_int64(m_Statement, column); }
    double Real(int column) const { return sqlite3_column_double(m_Statement, column); }
    // SQLITE_INTEGER, SQLITE_FLOAT, SQLITE_TEXT, SQLITE_BLOB or SQLITE_NULL.
    int Type(int column) const { return sqlite3_column_type(m_Statement, column); }
    bool IsNull(int column) const {
        return sqlite3_column_type(m_Statement, column) == SQLITE_NULL;
    }
    std::string Text(int column) const {
        const auto* bytes = sqlite3_column_text(m_Statement, column);
        if (bytes == nullptr)
            return {};
        return {reinterpret_cast<const char*>(bytes),
                static_cast<size_t>(sqlite3_column_bytes(m_Statement, column))};
    }

private:
    sqlite3_stmt* m_Statement = nullptr;
    int m_PrepareResult = SQLITE_MISUSE;
};

}  // namespace Sdk
