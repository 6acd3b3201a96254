/*
 * Wraps one SQLite connection. The constructor opens the connection and sets WAL journaling and
 * foreign keys. Callers then take a Lock, which holds the Db mutex for its lifetime, and prepare
 * statements through it; statements are cached by SQL text and reused. A Stmt is bound and
 * stepped, and its destructor resets the cached handle. Transaction runs BEGIN IMMEDIATE on a held
 * Lock and rolls back in its destructor unless commit succeeded, so both Stmt and Transaction must
 * be destroyed before the Lock they came from.
 */
#include "db.h"

#include <sqlite3.h>

namespace devserver {

Db::Db(const std::filesystem::path &file)
{
    // On failure SQLite may still return a handle that carries the error text and must be closed;
    // a null handle means it could not allocate one.
    if (sqlite3_open_v2(file.c_str(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_FULLMUTEX,
                        nullptr) != SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DbError("cannot open database " + file.string() + ": " + message);
    }
    // When another connection to the file holds a lock, for example another process, a call waits
    // up to 5000 ms before failing as busy.
    sqlite3_busy_timeout(m_db, 5000);
    auto l = lock();
    l.exec("PRAGMA journal_mode=WAL");
    l.exec("PRAGMA synchronous=NORMAL");
    l.exec("PRAGMA foreign_keys=ON");
}

Db::~Db()
{
    for (auto &[sql, stmt] : m_cache)
        sqlite3_finalize(stmt);
    if (m_db)
        sqlite3_close(m_db);
}

Db::Stmt::~Stmt()
{
    if (m_stmt) {
        // Resetting and clearing bindings returns the shared cached statement to a fresh state for
        // the next prepare of the same SQL. A moved-from Stmt has a null handle and does nothing
        // here.
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }
}

void Db::Stmt::check(int rc, const char *what) const
{
    if (rc != SQLITE_OK)
        throw DbError(std::string(what) + ": " + sqlite3_errmsg(m_db));
}

Db::Stmt &Db::Stmt::bindInt(int index, int64_t value)
{
    check(sqlite3_bind_int64(m_stmt, index, value), "bind");
    return *this;
}

Db::Stmt &Db::Stmt::bind(int index, std::string_view value)
{
    // SQLITE_TRANSIENT makes SQLite copy the text, so the string_view may end before the statement
    // runs.
    check(sqlite3_bind_text(m_stmt, index, value.data(), int(value.size()), SQLITE_TRANSIENT), "bind");
    return *this;
}

Db::Stmt &Db::Stmt::bind(int index, double value)
{
    check(sqlite3_bind_double(m_stmt, index, value), "bind");
    return *this;
}

bool Db::Stmt::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw DbError(std::string("step: ") + sqlite3_errmsg(m_db));
}

int Db::Stmt::run()
{
    while (step()) {
    }
    // sqlite3_changes counts the rows changed by the latest INSERT, UPDATE or DELETE on the
    // connection.
    return sqlite3_changes(m_db);
}

int64_t Db::Stmt::i64(int column) const
{
    return sqlite3_column_int64(m_stmt, column);
}

double Db::Stmt::real(int column) const
{
    return sqlite3_column_double(m_stmt, column);
}

std::string Db::Stmt::text(int column) const
{
    // sqlite3_column_bytes is read after sqlite3_column_text, so it gives that text's length. NULL
    // yields an empty string, so isNull is the way to tell NULL from ''.
    const auto *p = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    return p ? std::string(p, size_t(sqlite3_column_bytes(m_stmt, column))) : std::string();
}

bool Db::Stmt::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Db::Stmt Db::Lock::prepare(std::string_view sql)
{
    // The std::less<> comparator lets the lookup use the string_view without building a string;
    // only a miss copies the SQL as a key. Two live Stmts for the same SQL share one handle, so
    // destroying the inner one resets the outer one.
    auto it = m_db->m_cache.find(sql);
    if (it == m_db->m_cache.end()) {
        sqlite3_stmt *stmt = nullptr;
        if (sqlite3_prepare_v3(m_db->m_db, sql.data(), int(sql.size()), SQLITE_PREPARE_PERSISTENT, &stmt, nullptr) !=
            SQLITE_OK)
            throw DbError(std::string("prepare: ") + sqlite3_errmsg(m_db->m_db));
        it = m_db->m_cache.emplace(std::string(sql), stmt).first;
    }
    return Stmt(it->second, m_db->m_db);
}

void Db::Lock::exec(const char *sql)
{
    char *error = nullptr;
    if (sqlite3_exec(m_db->m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DbError(message);
    }
}

int64_t Db::Lock::lastInsertId() const
{
    return sqlite3_last_insert_rowid(m_db->m_db);
}

Transaction::Transaction(Db::Lock &lock) : m_lock(lock)
{
    // IMMEDIATE takes the write lock at the start, so writes inside the transaction never meet a
    // busy error halfway through.
    m_lock.exec("BEGIN IMMEDIATE");
}

Transaction::~Transaction()
{
    if (!m_done) {
        // Errors are swallowed because this destructor may run while an exception is already
        // unwinding.
        try {
            m_lock.exec("ROLLBACK");
        } catch (...) {
        }
    }
}

void Transaction::commit()
{
    // m_done is set only after COMMIT succeeds; if COMMIT throws, the destructor still rolls back.
    m_lock.exec("COMMIT");
    m_done = true;
}

} // namespace devserver
