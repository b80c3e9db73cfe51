#include "core/WeiboData.h"

#include "AtomicFile.h"
#include "Folders.h"
#include "Log.h"
#include "Record.h"
#include "StoredFiles.h"
#include "core/AppVars.h"
#include "core/GetPinyin.h"

#include <QFile>
#include <QFileInfo>
#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace {

std::unique_ptr<WeiboData>& sharedStore()
{
    static std::unique_ptr<WeiboData> store;
    return store;
}

QString currentUserId() { return kit::str(AppVars::standardVars()->userInfo(), QStringLiteral("id")); }

// The id comes from the service and names a file, so only digits may reach the path: nothing
// else can point outside the documents folder. Empty when the id cannot name a store.
QString databasePathForUser(const QString& userId)
{
    if (!kit::isDecimalId(userId)) {
        kit::log(userId.isEmpty() ? QStringLiteral("At-user store: no user id, no store opened")
                                  : QStringLiteral("At-user store: user id is not a decimal number, no store opened"));
        return QString();
    }
    return kit::Folders::documents() + QStringLiteral("/data1.0_%1.xml").arg(userId);
}

// A prepared statement that finalizes itself.
class Statement {
public:
    Statement(sqlite3* db, const char* sql)
    {
        if (db && sqlite3_prepare_v2(db, sql, -1, &m_stmt, nullptr) != SQLITE_OK) {
            sqlite3_finalize(m_stmt);
            m_stmt = nullptr;
        }
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    explicit operator bool() const { return m_stmt != nullptr; }
    sqlite3_stmt* get() const { return m_stmt; }

    void bindText(int index, const QString& text)
    {
        const QByteArray utf8 = text.toUtf8();
        sqlite3_bind_text(m_stmt, index, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
    }

private:
    sqlite3_stmt* m_stmt = nullptr;
};

QString columnText(sqlite3_stmt* stmt, int column)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, column));
    return QString::fromUtf8(text, sqlite3_column_bytes(stmt, column));
}

// No SQLITE_OPEN_CREATE: when the copy failed, an empty file left here would stop every later
// start from copying the prepared database again.
sqlite3* openStore(const QString& path)
{
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return nullptr;
    }
    return db;
}

// Whether the file is a sound database with the table and columns the store uses. A busy or
// locked file is not judged (it is kept as it is).
bool isReadableStore(sqlite3* db)
{
    {
        Statement check(db, "PRAGMA quick_check");
        const int code = check ? sqlite3_step(check.get()) : sqlite3_errcode(db);
        if (code == SQLITE_BUSY || code == SQLITE_LOCKED)
            return true;
        if (code != SQLITE_ROW || columnText(check.get(), 0) != QStringLiteral("ok"))
            return false;
    }
    Statement columns(db, "select uid,nick,portrait,vip,FirstLetter,pinyinFirstLetters from at_users limit 1");
    if (!columns) {
        const int code = sqlite3_errcode(db);
        return code == SQLITE_BUSY || code == SQLITE_LOCKED;
    }
    const int code = sqlite3_step(columns.get());
    return code == SQLITE_ROW || code == SQLITE_DONE || code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

// A name's character at `index` as its pinyin initial, or unchanged when it has none.
QString initialAt(const QString& name, qsizetype index)
{
    const QChar unit = name.at(index);
    const char letter = pinyinFirstLetter(unit.unicode());
    return letter == '#' ? QString(unit) : QString(QChar(letter));
}

QString firstLetterOf(const QString& name)
{
    // A character outside the Basic Multilingual Plane (an emoji, say) is kept whole rather
    // than cut to half a surrogate pair, which would not survive as text.
    if (name.size() >= 2 && name.at(0).isHighSurrogate() && name.at(1).isLowSurrogate())
        return name.left(2);
    return initialAt(name, 0);
}

QString pinyinFirstLettersOf(const QString& name)
{
    QString letters;
    letters.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i)
        letters += initialAt(name, i);
    return letters;
}

} // namespace

WeiboData* WeiboData::standardInstance()
{
    auto& store = sharedStore();
    if (!store)
        store = std::make_unique<WeiboData>(currentUserId());
    return store.get();
}

void WeiboData::assureUserName(const QString& userId)
{
    auto& store = sharedStore();
    if (!store || store->userName() == userId)
        return;
    store.reset();
    store = std::make_unique<WeiboData>(currentUserId());
}

WeiboData::WeiboData(const QString& userId) : m_userName(userId)
{
    const QString path = databasePathForUser(userId);
    if (path.isEmpty())
        return;
    createEditableCopyOfDatabaseIfNeededForUser(userId);
    m_db = openStore(path);
    if (m_db && !isReadableStore(m_db)) {
        // Kept aside for the user; the store starts again from the prepared database.
        sqlite3_close(m_db);
        m_db = nullptr;
        if (kit::StoredFiles::setAside(path, QStringLiteral("not an at-user database")).isEmpty())
            return;
        createEditableCopyOfDatabaseIfNeededForUser(userId);
        m_db = openStore(path);
    }
}

WeiboData::~WeiboData() { sqlite3_close(m_db); }

void WeiboData::createEditableCopyOfDatabaseIfNeededForUser(const QString& userId)
{
    const QString path = databasePathForUser(userId);
    if (path.isEmpty() || QFileInfo::exists(path))
        return;
    const QString resource = kit::Folders::pathForResource(QStringLiteral("weibo"), QStringLiteral("xml"));
    QFile prepared(resource);
    if (resource.isEmpty() || !prepared.open(QIODevice::ReadOnly))
        return;
    // Whole or not at all: a copy cut short by a full disk would be a store that never opens.
    QString error;
    if (kit::AtomicFile::writeFile(path, prepared.readAll(), kit::AtomicFile::Mode::CreateNew, &error) ==
        kit::AtomicFile::Result::Failed)
        kit::log(QStringLiteral("At-user store not made: %1").arg(error));
}

int WeiboData::getRepeatUidAtUsers(const QString& uid)
{
    Statement stmt(m_db, "select count(*) from at_users where uid=?");
    if (!stmt)
        return 0;
    stmt.bindText(1, uid);
    return sqlite3_step(stmt.get()) == SQLITE_ROW ? sqlite3_column_int(stmt.get(), 0) : 0;
}

void WeiboData::insertUser2AtCache(const QVariantMap& user)
{
    const QString uid = kit::str(user, QStringLiteral("id"));
    const QString name = kit::str(user, QStringLiteral("screen_name"));
    // The initials need a first character; a nameless user could never be picked anyway.
    if (!m_db || name.isEmpty() || getRepeatUidAtUsers(uid) > 0)
        return;

    Statement stmt(m_db, "insert into at_users (uid,nick,portrait,vip,FirstLetter,pinyinFirstLetters) "
                         "values (?,?,?,?,?,?)");
    if (!stmt)
        return;
    stmt.bindText(1, uid);
    stmt.bindText(2, name);
    stmt.bindText(3, kit::str(user, QStringLiteral("profile_image_url")));
    stmt.bindText(4, QStringLiteral("0"));
    stmt.bindText(5, firstLetterOf(name));
    stmt.bindText(6, pinyinFirstLettersOf(name));
    sqlite3_step(stmt.get());
}

void WeiboData::insertUsers2AtCache(const QVariantList& users)
{
    for (auto it = users.crbegin(); it != users.crend(); ++it)
        insertUser2AtCache(it->toMap());
}

QVariantList WeiboData::getAtCacheUsers()
{
    return queryAtCacheUsers("select * from at_users order by FirstLetter limit 300");
}

QVariantList WeiboData::getAllAtCacheUsers()
{
    return queryAtCacheUsers("select * from at_users order by FirstLetter");
}

QVariantList WeiboData::queryAtCacheUsers(const char* sql)
{
    QVariantList users;
    Statement stmt(m_db, sql);
    if (!stmt)
        return users;

    // The columns an at-cache user carries, found by name once for all rows.
    static const char* const kKeys[] = {"nick", "uid", "portrait", "vip", "FirstLetter", "pinyinFirstLetters"};
    constexpr int kFirstLetter = 4;
    constexpr int kInitials = 5;
    static const QString keys[] = {QStringLiteral("nick"),        QStringLiteral("uid"),
                                   QStringLiteral("portrait"),    QStringLiteral("vip"),
                                   QStringLiteral("FirstLetter"), QStringLiteral("pinyinFirstLetters")};
    int columns[6] = {-1, -1, -1, -1, -1, -1};
    for (int c = 0; c < sqlite3_column_count(stmt.get()); ++c)
        for (int k = 0; k < 6; ++k)
            if (std::strcmp(sqlite3_column_name(stmt.get(), c), kKeys[k]) == 0)
                columns[k] = c;

    while (sqlite3_step(stmt.get()) == SQLITE_ROW) {
        const auto present = [&](int k) {
            return columns[k] >= 0 && sqlite3_column_type(stmt.get(), columns[k]) != SQLITE_NULL;
        };
        QVariantMap user;
        for (int k = 0; k < 6; ++k) {
            // The initials only come with a first letter; NULL columns are left out.
            if (!present(k) || (k == kInitials && !present(kFirstLetter)))
                continue;
            user.insert(keys[k], columnText(stmt.get(), columns[k]));
        }
        users.append(user);
    }
    return users;
}
