#pragma once

#include <concepts>
#include <cstdint>
#include <filesystem>
#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>

struct sqlite3;
struct sqlite3_stmt;

namespace devserver {

struct DbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// One SQLite connection shared by every call, used under one lock. Only prepared statements
// with bound parameters reach it; prepared statements are kept and reused.
class Db {
public:
    explicit Db(const std::filesystem::path &file);
    ~Db();
    Db(const Db &) = delete;
    Db &operator=(const Db &) = delete;

    // A prepared statement borrowed from the connection; reset when it goes out of scope.
    class Stmt {
    public:
        Stmt(sqlite3_stmt *stmt, sqlite3 *db) : m_stmt(stmt), m_db(db) {}
        ~Stmt();
        Stmt(const Stmt &) = delete;
        Stmt &operator=(const Stmt &) = delete;
        Stmt(Stmt &&other) noexcept : m_stmt(other.m_stmt), m_db(other.m_db) { other.m_stmt = nullptr; }

        template <std::integral T>
        Stmt &bind(int index, T value)
        {
            return bindInt(index, int64_t(value));
        }
        Stmt &bind(int index, std::string_view value);
        Stmt &bind(int index, const std::string &value) { return bind(index, std::string_view(value)); }
        Stmt &bind(int index, const char *value) { return bind(index, std::string_view(value)); }
        Stmt &bind(int index, double value);

        // Binds the arguments to parameters 1, 2, ...
        template <class... A>
        Stmt &args(const A &...values)
        {
            int i = 0;
            (bind(++i, values), ...);
            return *this;
        }

        // Steps once: true while a row is available.
        bool step();
        // Runs to the end; answers the number of rows changed.
        int run();

        int64_t i64(int column) const;
        double real(int column) const;
        std::string text(int column) const;
        bool isNull(int column) const;

    private:
        Stmt &bindInt(int index, int64_t value);
        void check(int rc, const char *what) const;

        sqlite3_stmt *m_stmt;
        sqlite3 *m_db;
    };

    // Exclusive use of the connection for one call.
    class Lock {
    public:
        explicit Lock(Db &db) : m_db(&db), m_lock(db.m_mutex) {}
        Stmt prepare(std::string_view sql);
        void exec(const char *sql);
        int64_t lastInsertId() const;

        // Shortcut: prepare, bind and run a statement that returns no rows.
        template <class... A>
        int run(std::string_view sql, const A &...values)
        {
            Stmt st = prepare(sql);
            st.args(values...);
            return st.run();
        }
        // Shortcut: the first column of the first row, or fallback when there is no row.
        template <class... A>
        int64_t scalar(std::string_view sql, int64_t fallback, const A &...values)
        {
            Stmt st = prepare(sql);
            st.args(values...);
            return st.step() ? st.i64(0) : fallback;
        }

    private:
        Db *m_db;
        std::unique_lock<std::mutex> m_lock;
    };

    Lock lock() { return Lock(*this); }

private:
    sqlite3 *m_db = nullptr;
    std::mutex m_mutex;
    std::map<std::string, sqlite3_stmt *, std::less<>> m_cache;
};

// BEGIN IMMEDIATE ... COMMIT; rolled back unless committed.
class Transaction {
public:
    explicit Transaction(Db::Lock &lock);
    ~Transaction();
    void commit();

private:
    Db::Lock &m_lock;
    bool m_done = false;
};

} // namespace devserver
