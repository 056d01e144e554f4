#include "engine/data/sqlite_db.h"

#include <openssl/crypto.h>
#include <sqlcipher/sqlite3.h>

#include <filesystem>

#include "engine/common/errors.h"
#include "engine/common/file_util.h"
#include "engine/data/cipher_key.h"

namespace vek {

namespace {

[[noreturn]] void Fail(sqlite3* db, const std::string& what) {
    throw VekError(what + ": " + (db ? sqlite3_errmsg(db) : "no database"));
}

std::string QuoteKey(const std::string& key) {
    std::string out = "'";
    for (char c : key) {
        if (c == '\'') out += '\'';
        out += c;
    }
    return out + "'";
}

}  // namespace

SqliteStmt::SqliteStmt(SqliteDb& db, std::string_view sql) : m_db(&db) {
    if (!db.Handle()) throw VekError("database is not open");
    if (sqlite3_prepare_v2(db.Handle(), sql.data(), static_cast<int>(sql.size()), &m_stmt, nullptr) != SQLITE_OK)
        Fail(db.Handle(), "cannot prepare statement");
}

SqliteStmt::~SqliteStmt() { sqlite3_finalize(m_stmt); }

SqliteStmt::SqliteStmt(SqliteStmt&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt) {
    other.m_stmt = nullptr;
}

SqliteStmt& SqliteStmt::Bind(int index, int64_t value) {
    if (sqlite3_bind_int64(m_stmt, index, value) != SQLITE_OK) Fail(m_db->Handle(), "bind");
    return *this;
}

SqliteStmt& SqliteStmt::Bind(int index, double value) {
    if (sqlite3_bind_double(m_stmt, index, value) != SQLITE_OK) Fail(m_db->Handle(), "bind");
    return *this;
}

SqliteStmt& SqliteStmt::Bind(int index, std::string_view text) {
    if (sqlite3_bind_text(m_stmt, index, text.data(), static_cast<int>(text.size()), SQLITE_TRANSIENT) != SQLITE_OK)
        Fail(m_db->Handle(), "bind");
    return *this;
}

SqliteStmt& SqliteStmt::BindBlob(int index, std::string_view bytes) {
    if (sqlite3_bind_blob(m_stmt, index, bytes.data(), static_cast<int>(bytes.size()), SQLITE_TRANSIENT) !=
        SQLITE_OK)
        Fail(m_db->Handle(), "bind");
    return *this;
}

SqliteStmt& SqliteStmt::BindNull(int index) {
    if (sqlite3_bind_null(m_stmt, index) != SQLITE_OK) Fail(m_db->Handle(), "bind");
    return *this;
}

bool SqliteStmt::Step() {
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    Fail(m_db->Handle(), "statement failed");
}

void SqliteStmt::Exec() {
    // A failed statement is reset too, so the next use starts clean.
    try {
        while (Step()) {
        }
    } catch (...) {
        Reset();
        throw;
    }
    Reset();
}

void SqliteStmt::Reset() {
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

bool SqliteStmt::IsNull(int col) const { return sqlite3_column_type(m_stmt, col) == SQLITE_NULL; }
int64_t SqliteStmt::Int(int col) const { return sqlite3_column_int64(m_stmt, col); }
double SqliteStmt::Double(int col) const { return sqlite3_column_double(m_stmt, col); }

std::string SqliteStmt::Text(int col) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_blob(m_stmt, col));
    const int n = sqlite3_column_bytes(m_stmt, col);
    return p ? std::string(p, static_cast<size_t>(n)) : std::string();
}

int SqliteStmt::ColumnCount() const { return sqlite3_column_count(m_stmt); }

std::string SqliteStmt::ColumnName(int col) const {
    const char* n = sqlite3_column_name(m_stmt, col);
    return n ? n : "";
}

SqliteDb::~SqliteDb() { Close(); }

void SqliteDb::Open(const std::string& path, bool create, const std::string& key) {
    Close();
    // A keyed file is opened with the page key derived here from its salt
    // (a new file: from a new random salt), which is much quicker than the
    // library's own derivation (every start opens two stores). Should that
    // key not open it, the library derives the key itself.
    if (!key.empty()) {
        std::error_code ec;
        const bool made = create && !std::filesystem::exists(path, ec) && !std::filesystem::exists(path + "-wal", ec);
        std::string raw = made ? NewPageKey(key) : DerivedPageKey(path, key);
        if (!raw.empty()) {
            try {
                OpenKeyed(path, create, raw);
            } catch (const VekError&) {
            }
            OPENSSL_cleanse(raw.data(), raw.size());
            if (m_db) return;
        }
    }
    OpenKeyed(path, create, key);
}

void SqliteDb::OpenKeyed(const std::string& path, bool create, const std::string& key) {
    const int flags = SQLITE_OPEN_READWRITE | (create ? SQLITE_OPEN_CREATE : 0) | SQLITE_OPEN_FULLMUTEX;
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(path.c_str(), &db, flags, nullptr) != SQLITE_OK) {
        // The library's own words are English; the errno of the open says
        // what the user can mend (rights, a missing file, a folder).
        const int err = db ? sqlite3_system_errno(db) : ENOMEM;
        sqlite3_close(db);
        throw VekError(CannotOpenReadWriteText(path, err));
    }
    m_db = db;
    m_path = path;
    sqlite3_busy_timeout(m_db, 5000);
    try {
        if (!key.empty()) {
            std::string pragma = "PRAGMA key = " + QuoteKey(key) + ";";
            ExecScript(pragma);
            OPENSSL_cleanse(pragma.data(), pragma.size());
        }
        // Reading the schema is what tells a wrong key or a file that is not a
        // database.
        ExecScript("SELECT count(*) FROM sqlite_master;");
    } catch (const VekError& e) {
        Close();
        throw VekError("对不起，数据库文件已损坏，或不是本程序的数据库文件，无法打开：\r\n" + path);
    }
}

void SqliteDb::Close() {
    if (m_db) {
        sqlite3_close_v2(m_db);
        m_db = nullptr;
    }
}

void SqliteDb::ExecScript(const std::string& sql) {
    if (!m_db) throw VekError("database is not open");
    char* err = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &err) != SQLITE_OK) {
        std::string msg = err ? err : "error";
        sqlite3_free(err);
        throw VekError("statement failed: " + msg);
    }
}

std::optional<int64_t> SqliteDb::QueryInt(std::string_view sql) {
    SqliteStmt st(*this, sql);
    if (st.Step() && !st.IsNull(0)) return st.Int(0);
    return std::nullopt;
}

int64_t SqliteDb::Changes() const { return m_db ? sqlite3_changes(m_db) : 0; }
int64_t SqliteDb::TotalChanges() const { return m_db ? sqlite3_total_changes(m_db) : 0; }
bool SqliteDb::InTransaction() const { return m_db && sqlite3_get_autocommit(m_db) == 0; }
int64_t SqliteDb::LastInsertRowId() const { return m_db ? sqlite3_last_insert_rowid(m_db) : 0; }
std::string SqliteDb::ErrorText() const { return m_db ? sqlite3_errmsg(m_db) : "database is not open"; }

SqliteTransaction::SqliteTransaction(SqliteDb& db) : m_db(db) {
    m_nested = m_db.InTransaction();
    m_db.ExecScript(m_nested ? "SAVEPOINT vek_nested;" : "BEGIN IMMEDIATE;");
}

SqliteTransaction::~SqliteTransaction() {
    if (!m_done) {
        try {
            m_db.ExecScript(m_nested ? "ROLLBACK TO vek_nested; RELEASE vek_nested;" : "ROLLBACK;");
        } catch (...) {
        }
    }
}

void SqliteTransaction::Commit() {
    m_db.ExecScript(m_nested ? "RELEASE vek_nested;" : "COMMIT;");
    m_done = true;
}

}  // namespace vek
