#include "Database.h"

#include <sqlite3.h>

namespace service {

Statement::Statement(sqlite3* db, const char* sql) : mDb(db)
{
    check(sqlite3_prepare_v2(db, sql, -1, &mStmt, nullptr));
}

Statement::~Statement()
{
    sqlite3_finalize(mStmt);
}

Statement::Statement(Statement&& other) noexcept : mDb(other.mDb), mStmt(other.mStmt)
{
    other.mStmt = nullptr;
}

void Statement::check(int rc) const
{
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DatabaseError(std::string("sqlite: ") + sqlite3_errmsg(mDb));
}

Statement& Statement::bind(int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        check(sqlite3_bind_null(mStmt, index));
        return *this;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool:
        check(sqlite3_bind_int64(mStmt, index, value.toLongLong()));
        break;
    case QMetaType::Double:
        check(sqlite3_bind_double(mStmt, index, value.toDouble()));
        break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        check(sqlite3_bind_blob64(mStmt, index, bytes.constData(), sqlite3_uint64(bytes.size()),
                                  SQLITE_TRANSIENT));
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        check(sqlite3_bind_text64(mStmt, index, utf8.constData(), sqlite3_uint64(utf8.size()),
                                  SQLITE_TRANSIENT, SQLITE_UTF8));
    }
    }
    return *this;
}

Statement& Statement::bindAll(std::initializer_list<QVariant> values)
{
    int index = 1;
    for (const QVariant& v : values)
        bind(index++, v);
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(mStmt);
    check(rc);
    return rc == SQLITE_ROW;
}

void Statement::run()
{
    while (next()) {
    }
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(mStmt, column) == SQLITE_NULL;
}

qint64 Statement::integer(int column) const
{
    return sqlite3_column_int64(mStmt, column);
}

double Statement::real(int column) const
{
    return sqlite3_column_double(mStmt, column);
}

QString Statement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(mStmt, column));
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(mStmt, column)) : QString();
}

QByteArray Statement::blob(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(mStmt, column));
    return data ? QByteArray(data, sqlite3_column_bytes(mStmt, column)) : QByteArray();
}

Database::Database(const QString& path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &mDb,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        const std::string message = mDb ? sqlite3_errmsg(mDb) : "out of memory";
        sqlite3_close(mDb);
        mDb = nullptr;
        throw DatabaseError("cannot open " + path.toStdString() + ": " + message);
    }
    sqlite3_busy_timeout(mDb, 2000);
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA journal_mode = WAL");
}

Database::~Database()
{
    sqlite3_close(mDb);
}

void Database::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(mDb, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("sqlite: " + message);
    }
}

Statement Database::prepare(const char* sql)
{
    return Statement(mDb, sql);
}

qint64 Database::scalar(const char* sql, std::initializer_list<QVariant> values, qint64 fallback)
{
    Statement st(mDb, sql);
    st.bindAll(values);
    return st.next() && !st.isNull(0) ? st.integer(0) : fallback;
}

qint64 Database::lastInsertId() const
{
    return sqlite3_last_insert_rowid(mDb);
}

int Database::changes() const
{
    return sqlite3_changes(mDb);
}

} // namespace service
