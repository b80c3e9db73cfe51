#pragma once
// The at-user store: per account, the users the current user has come across, kept in an
// SQLite file in the documents folder so the mention picker can offer them.
#include <QString>
#include <QVariantList>
#include <QVariantMap>

struct sqlite3;

class WeiboData {
public:
    // The shared store; opened for the current user's "id" on first use.
    static WeiboData* standardInstance();
    // Keeps the shared store when it belongs to `userId`; otherwise reopens it for the current user.
    static void assureUserName(const QString& userId);

    // Opens (creating from the prepared resource when needed) the store of `userId`. Only a
    // decimal id opens a database; for any other id the store stays empty.
    explicit WeiboData(const QString& userId);
    ~WeiboData();
    WeiboData(const WeiboData&) = delete;
    WeiboData& operator=(const WeiboData&) = delete;

    sqlite3* db() const { return m_db; }
    QString userName() const { return m_userName; }

    // Copies the prepared database to the documents folder when `userId` has no file yet.
    void createEditableCopyOfDatabaseIfNeededForUser(const QString& userId);
    // How many rows hold `uid` (0 when the store is not open).
    int getRepeatUidAtUsers(const QString& uid);
    // Stores the user record unless its id is already there; a stored user is never updated.
    void insertUser2AtCache(const QVariantMap& user);
    // Stores every record, from the last to the first.
    void insertUsers2AtCache(const QVariantList& users);
    // At most 300 stored users, ordered by first letter.
    QVariantList getAtCacheUsers();
    // Every stored user, in the same order (the mention picker searches all of them).
    QVariantList getAllAtCacheUsers();

private:
    QVariantList queryAtCacheUsers(const char* sql);
    sqlite3* m_db = nullptr;
    QString m_userName;
};
