#pragma once
// A thin owner of one SQLite connection and its prepared statements. Every value reaches SQL
// through a bound parameter, never through the statement's text.
#include <QByteArray>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace service {

class DatabaseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class Statement {
public:
    Statement(sqlite3* db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    Statement(Statement&& other) noexcept;

    // Binds by position, counted from 1. A null QVariant binds SQL NULL.
    Statement& bind(int index, const QVariant& value);
    Statement& bindAll(std::initializer_list<QVariant> values);

    // Advances to the next row; false when there is none.
    bool next();
    // Runs a statement that returns no rows.
    void run();

    bool isNull(int column) const;
    qint64 integer(int column) const;
    double real(int column) const;
    QString text(int column) const;
    QByteArray blob(int column) const;

private:
    void check(int rc) const;
    sqlite3* m_db = nullptr;
    sqlite3_stmt* m_stmt = nullptr;
};

class Database {
public:
    explicit Database(const QString& path);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    void exec(const char* sql);
    Statement prepare(const char* sql);
    // One-row, one-column reads; the fallback when no row matches.
    qint64 scalar(const char* sql, std::initializer_list<QVariant> values, qint64 fallback = 0);
    qint64 lastInsertId() const;
    int changes() const;

    // All statements of `work` in one transaction, rolled back when it throws.
    template <typename Work> void transaction(Work&& work)
    {
        exec("BEGIN IMMEDIATE");
        try {
            work();
        } catch (...) {
            exec("ROLLBACK");
            throw;
        }
        exec("COMMIT");
    }

private:
    sqlite3* m_db = nullptr;
};

} // namespace service
