#include "Database.h"

#include <sqlite3.h>

namespace service {

Statement::Statement(sqlite3* db, const char* sql) : m_db(db)
{
    // If this throws, the destructor does not run, but nothing leaks: SQLite leaves the statement
    // pointer null when preparing fails.
    check(sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr));
}

Statement::~Statement() { sqlite3_finalize(m_stmt); }

Statement::Statement(Statement&& other) noexcept : m_db(other.m_db), m_stmt(other.m_stmt) { other.m_stmt = nullptr; }

void Statement::check(int rc) const
{
    // The message is the connection's most recent error, so check has to follow the failing call
    // before any other use of the connection.
    if (rc != SQLITE_OK && rc != SQLITE_ROW && rc != SQLITE_DONE)
        throw DatabaseError(std::string("sqlite: ") + sqlite3_errmsg(m_db));
}

Statement& Statement::bind(int index, const QVariant& value)
{
    if (!value.isValid() || value.isNull()) {
        check(sqlite3_bind_null(m_stmt, index));
        return *this;
    }
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Bool: check(sqlite3_bind_int64(m_stmt, index, value.toLongLong())); break;
    case QMetaType::Double: check(sqlite3_bind_double(m_stmt, index, value.toDouble())); break;
    case QMetaType::QByteArray: {
        const QByteArray bytes = value.toByteArray();
        check(sqlite3_bind_blob64(m_stmt, index, bytes.constData(), sqlite3_uint64(bytes.size()), SQLITE_TRANSIENT));
        break;
    }
    default: {
        const QByteArray utf8 = value.toString().toUtf8();
        check(sqlite3_bind_text64(m_stmt, index, utf8.constData(), sqlite3_uint64(utf8.size()), SQLITE_TRANSIENT,
                                  SQLITE_UTF8));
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
    const int rc = sqlite3_step(m_stmt);
    check(rc);
    // False means only that the rows are finished; errors have already been thrown by check.
    return rc == SQLITE_ROW;
}

void Statement::run()
{
    while (next()) {
    }
}

bool Statement::isNull(int column) const { return sqlite3_column_type(m_stmt, column) == SQLITE_NULL; }

qint64 Statement::integer(int column) const { return sqlite3_column_int64(m_stmt, column); }

double Statement::real(int column) const { return sqlite3_column_double(m_stmt, column); }

QString Statement::text(int column) const
{
    const auto* data = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, column));
    // The length is asked for after the text, since reading a number as text converts it and the
    // byte count then refers to the converted form.
    return data ? QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column)) : QString();
}

QByteArray Statement::blob(int column) const
{
    const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, column));
    // SQLite returns a null pointer for a zero-length blob as well as for NULL; isNull tells them
    // apart.
    return data ? QByteArray(data, sqlite3_column_bytes(m_stmt, column)) : QByteArray();
}

Database::Database(const QString& path)
{
    if (sqlite3_open_v2(path.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        const std::string message = m_db ? sqlite3_errmsg(m_db) : "out of memory";
        sqlite3_close(m_db);
        m_db = nullptr;
        throw DatabaseError("cannot open " + path.toStdString() + ": " + message);
    }
    sqlite3_busy_timeout(m_db, 2000);
    exec("PRAGMA foreign_keys = ON");
    exec("PRAGMA journal_mode = WAL");
}

Database::~Database() { sqlite3_close(m_db); }

void Database::exec(const char* sql)
{
    char* error = nullptr;
    if (sqlite3_exec(m_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        const std::string message = error ? error : "unknown error";
        sqlite3_free(error);
        throw DatabaseError("sqlite: " + message);
    }
}

Statement Database::prepare(const char* sql) { return Statement(m_db, sql); }

qint64 Database::scalar(const char* sql, std::initializer_list<QVariant> values, qint64 fallback)
{
    Statement st(m_db, sql);
    st.bindAll(values);
    // The fallback also covers a NULL result: SELECT MAX(id) on an empty table still returns one
    // row, holding NULL.
    return st.next() && !st.isNull(0) ? st.integer(0) : fallback;
}

qint64 Database::lastInsertId() const { return sqlite3_last_insert_rowid(m_db); }

int Database::changes() const { return sqlite3_changes(m_db); }

} // namespace service
