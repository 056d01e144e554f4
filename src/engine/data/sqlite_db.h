#pragma once
// A thin RAII layer over SQLCipher's SQLite API, used for the draw database
// (opened without a key) and the two encrypted key/value stores. Every value
// reaches a statement as a bound parameter.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace vek {

class SqliteDb;

// One prepared statement. Bind indexes are 1-based, column indexes 0-based.
class SqliteStmt {
public:
    SqliteStmt(SqliteDb& db, std::string_view sql);
    ~SqliteStmt();
    SqliteStmt(const SqliteStmt&) = delete;
    SqliteStmt& operator=(const SqliteStmt&) = delete;
    SqliteStmt(SqliteStmt&& other) noexcept;

    SqliteStmt& Bind(int index, int64_t value);
    SqliteStmt& Bind(int index, int value) { return Bind(index, static_cast<int64_t>(value)); }
    SqliteStmt& Bind(int index, double value);
    SqliteStmt& Bind(int index, std::string_view text);
    SqliteStmt& Bind(int index, const char* text) { return Bind(index, std::string_view(text)); }
    SqliteStmt& Bind(int index, const std::string& text) { return Bind(index, std::string_view(text)); }
    SqliteStmt& BindBlob(int index, std::string_view bytes);
    SqliteStmt& BindNull(int index);

    // Advances to the next row: true while a row is there. Throws VekError.
    bool Step();
    // Runs a statement that returns no rows.
    void Exec();
    void Reset();

    bool IsNull(int col) const;
    int64_t Int(int col) const;
    double Double(int col) const;
    std::string Text(int col) const;
    int ColumnCount() const;
    std::string ColumnName(int col) const;

private:
    SqliteDb* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

class SqliteDb {
public:
    SqliteDb() = default;
    ~SqliteDb();
    SqliteDb(const SqliteDb&) = delete;
    SqliteDb& operator=(const SqliteDb&) = delete;

    // Opens (and with `create`, creates) the file. A non-empty key is set
    // with PRAGMA key before anything else and checked by reading the schema;
    // a wrong key or a damaged file throws VekError and leaves it closed.
    void Open(const std::string& path, bool create, const std::string& key = {});
    void Close();
    bool IsOpen() const { return m_db != nullptr; }
    const std::string& Path() const { return m_path; }

    // Runs statements without parameters (schema, pragmas).
    void ExecScript(const std::string& sql);
    SqliteStmt Prepare(std::string_view sql) { return SqliteStmt(*this, sql); }
    // The first column of the first row, or nothing.
    std::optional<int64_t> QueryInt(std::string_view sql);
    int64_t Changes() const;
    // Rows changed through this connection since it was opened.
    int64_t TotalChanges() const;
    // True while a transaction is open on this connection.
    bool InTransaction() const;
    int64_t LastInsertRowId() const;
    std::string ErrorText() const;

    sqlite3* Handle() const { return m_db; }

private:
    void OpenKeyed(const std::string& path, bool create, const std::string& key);

    sqlite3* m_db = nullptr;
    std::string m_path;
};

// A transaction that rolls back unless Commit() was called. Opened while
// another one is running it becomes a savepoint inside it, so a routine that
// keeps its own work atomic can also be one step of a larger action: its
// changes then last only if the outer transaction commits.
class SqliteTransaction {
public:
    explicit SqliteTransaction(SqliteDb& db);
    ~SqliteTransaction();
    SqliteTransaction(const SqliteTransaction&) = delete;
    SqliteTransaction& operator=(const SqliteTransaction&) = delete;
    void Commit();

private:
    SqliteDb& m_db;
    bool m_done = false;
    bool m_nested = false;
};

}  // namespace vek
