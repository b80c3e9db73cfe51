#pragma once
// A small list cache of records kept in the documents folder ("cache_<id>", an XML property
// list). The program uses one: the accounts list "WEIBO_ACCOUNTS", newest first. Token pairs are
// kept in the credential store, one item per account, never in the file.
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

class CacheManager {
public:
    // The one list cache; the first call makes it with `cacheId`, later calls return it whatever id
    // they pass.
    static CacheManager* getManager(const QString& cacheId);

    explicit CacheManager(const QString& cacheId);

    QString cacheId() const { return m_cacheId; }
    void setCacheId(const QString& id) { m_cacheId = id; }

    QVariantList loadItemsFromFile();
    // Writes the list and the token pairs; false when the file could not be written.
    bool saveItemsToFile(const QVariantList& items);

    // The live list.
    QVariantList& getItems() { return mItems; }
    // A new id goes to the front; an id already listed gets the new record and token pair in place.
    // False when the list could not be written (it stays changed in memory).
    bool addItem(const QVariantMap& item);
    // False when the list could not be written: the item then stays listed, as it stays stored.
    bool deleteItem(const QString& itemId);
    bool isItemExisted(const QString& itemId) const;

    QString filePath() const;

    // Tests: forget the process's list cache so the next getManager() loads the file again.
    static void resetForTesting();

private:
    QString m_cacheId;
    QVariantList mItems;
    QSet<QString> m_storedIds; // ids whose token pairs are in the credential store
};
