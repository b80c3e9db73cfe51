#include "CacheManager.h"

#include "CredentialStore.h"
#include "Folders.h"
#include "PropertyList.h"
#include "Record.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace {
const QString kTokenKey = QStringLiteral("accessTokenKey");
const QString kTokenSecret = QStringLiteral("accessTokenSecret");

// Held by pointer so that resetForTesting() can drop it; pointers from getManager() are invalid
// after that.
std::unique_ptr<CacheManager>& shared()
{
    static std::unique_ptr<CacheManager> manager;
    return manager;
}

QString credentialName(const QString& cacheId, const QString& itemId)
{
    return QStringLiteral("account:%1:%2").arg(cacheId, itemId);
}
} // namespace

CacheManager* CacheManager::getManager(const QString& cacheId)
{
    auto& m = shared();
    if (!m)
        m = std::make_unique<CacheManager>(cacheId);
    return m.get();
}

void CacheManager::resetForTesting() { shared().reset(); }

CacheManager::CacheManager(const QString& cacheId) : m_cacheId(cacheId)
{
    mItems.append(loadItemsFromFile());
}

QString CacheManager::filePath() const
{
    return kit::Folders::documents() + "/" + QStringLiteral("cache_%1").arg(m_cacheId);
}

QVariantList CacheManager::loadItemsFromFile()
{
    const QVariant stored = kit::PropertyList::readFile(filePath());
    if (stored.typeId() != QMetaType::QVariantList)
        return QVariantList();
    QVariantList items;
    for (const QVariant& entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap item = entry.toMap();
        // Tokens belong to the credential store only, whatever a file says.
        item.remove(kTokenKey);
        item.remove(kTokenSecret);
        const QString id = kit::str(item, "id");
        // Noted even when no credential is found below, so a later save without this record asks
        // for its removal either way.
        m_storedIds.insert(id);
        if (const auto pair = kit::CredentialStore::item(credentialName(m_cacheId, id))) {
            const QJsonObject tokens = QJsonDocument::fromJson(pair->toUtf8()).object();
            // Both tokens or neither: a record with half a pair or unreadable JSON stays listed,
            // without token keys.
            if (tokens.contains(kTokenKey) && tokens.contains(kTokenSecret)) {
                item.insert(kTokenKey, tokens.value(kTokenKey).toString());
                item.insert(kTokenSecret, tokens.value(kTokenSecret).toString());
            }
        }
        items.append(item);
    }
    return items;
}

bool CacheManager::saveItemsToFile(const QVariantList& items)
{
    QVariantList forFile;
    QSet<QString> ids;
    for (const QVariant& entry : items) {
        QVariantMap item = entry.toMap();
        const QString id = kit::str(item, "id");
        ids.insert(id);
        // A record with neither token key leaves its stored pair untouched.
        if (item.contains(kTokenKey) || item.contains(kTokenSecret)) {
            QJsonObject tokens{{kTokenKey, kit::str(item, kTokenKey)}, {kTokenSecret, kit::str(item, kTokenSecret)}};
            kit::CredentialStore::setItem(credentialName(m_cacheId, id),
                                          QString::fromUtf8(QJsonDocument(tokens).toJson(QJsonDocument::Compact)));
        }
        item.remove(kTokenKey);
        item.remove(kTokenSecret);
        forFile.append(item);
    }
    // With stored ids {1, 2, 3} and a list of {1, 3}, the difference is {2}, and only that
    // credential is removed.
    for (const QString& gone : m_storedIds - ids)
        kit::CredentialStore::removeItem(credentialName(m_cacheId, gone));
    m_storedIds = ids;
    // The result speaks for the file only; the credentials have been changed by now even when the
    // write fails.
    return kit::PropertyList::writeFile(filePath(), forFile);
}

void CacheManager::addItem(const QVariantMap& item)
{
    const QString id = kit::str(item, "id");
    for (QVariant& entry : mItems) {
        QVariantMap existing = entry.toMap();
        if (kit::str(existing, "id") != id)
            continue;
        // A new login of a listed account brings a fresh token pair: keep it, keep the place.
        for (const QString& key : {QStringLiteral("info"), kTokenKey, kTokenSecret}) {
            if (item.contains(key))
                existing.insert(key, item.value(key));
        }
        entry = existing;
        saveItemsToFile(mItems);
        return;
    }
    mItems.prepend(item);
    saveItemsToFile(mItems);
}

void CacheManager::deleteItem(const QString& itemId)
{
    for (int i = 0; i < mItems.size(); ++i) {
        if (kit::str(mItems[i].toMap(), "id") == itemId) {
            mItems.removeAt(i);
            break;
        }
    }
    saveItemsToFile(mItems);
}

bool CacheManager::isItemExisted(const QString& itemId) const
{
    for (const QVariant& entry : mItems)
        if (kit::str(entry.toMap(), "id") == itemId)
            return true;
    return false;
}
