#include "core/CacheManager.h"

#include "CredentialStore.h"
#include "Folders.h"
#include "PropertyList.h"
#include "Record.h"
#include "StoredFiles.h"

#include <QFileInfo>

#include <QJsonDocument>
#include <QJsonObject>
#include <memory>

namespace {
const QString kTokenKey = QStringLiteral("accessTokenKey");
const QString kTokenSecret = QStringLiteral("accessTokenSecret");

std::unique_ptr<CacheManager>& shared()
{
    static std::unique_ptr<CacheManager> manager;
    return manager;
}

QString credentialName(const QString& cacheId, const QString& itemId)
{
    return QStringLiteral("account:%1:%2").arg(cacheId, itemId);
}

// The place of the item with `itemId` in `items`, -1 when none has it.
qsizetype indexOfId(const QVariantList& items, const QString& itemId)
{
    for (qsizetype i = 0; i < items.size(); ++i)
        if (kit::str(items[i].toMap(), "id") == itemId)
            return i;
    return -1;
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

CacheManager::CacheManager(const QString& cacheId) : m_cacheId(cacheId) { mItems.append(loadItemsFromFile()); }

QString CacheManager::filePath() const { return kit::Folders::documents() + "/cache_" + m_cacheId; }

QVariantList CacheManager::loadItemsFromFile()
{
    const QString path = filePath();
    const QVariant stored = kit::PropertyList::readFile(path);
    if (stored.typeId() != QMetaType::QVariantList) {
        // Kept for the user, never overwritten by the next save.
        if (QFileInfo::exists(path))
            kit::StoredFiles::setAside(path, QStringLiteral("not a property list of an array"));
        return QVariantList();
    }
    QVariantList items;
    for (const QVariant& entry : stored.toList()) {
        if (entry.typeId() != QMetaType::QVariantMap)
            continue;
        QVariantMap item = entry.toMap();
        // Tokens belong to the credential store only, whatever a file says.
        item.remove(kTokenKey);
        item.remove(kTokenSecret);
        const QString id = kit::str(item, "id");
        m_storedIds.insert(id);
        if (const auto pair = kit::CredentialStore::item(credentialName(m_cacheId, id))) {
            const QJsonObject tokens = QJsonDocument::fromJson(pair->toUtf8()).object();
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
        if (item.contains(kTokenKey) || item.contains(kTokenSecret)) {
            QJsonObject tokens{{kTokenKey, kit::str(item, kTokenKey)}, {kTokenSecret, kit::str(item, kTokenSecret)}};
            kit::CredentialStore::setItem(credentialName(m_cacheId, id),
                                          QString::fromUtf8(QJsonDocument(tokens).toJson(QJsonDocument::Compact)));
        }
        item.remove(kTokenKey);
        item.remove(kTokenSecret);
        forFile.append(item);
    }
    m_storedIds |= ids;
    // The pairs of removed accounts go only with the file that no longer lists them: a list the
    // disk refused still finds its pairs at the next start.
    if (!kit::PropertyList::writeFile(filePath(), forFile))
        return false;
    for (const QString& gone : m_storedIds - ids)
        kit::CredentialStore::removeItem(credentialName(m_cacheId, gone));
    m_storedIds = ids;
    return true;
}

bool CacheManager::addItem(const QVariantMap& item)
{
    const qsizetype index = indexOfId(mItems, kit::str(item, "id"));
    if (index < 0) {
        mItems.prepend(item);
    } else {
        // A new login of a listed account brings a fresh token pair: keep it, keep the place.
        QVariantMap existing = mItems[index].toMap();
        for (const QString& key : {QStringLiteral("info"), kTokenKey, kTokenSecret}) {
            if (item.contains(key))
                existing.insert(key, item.value(key));
        }
        mItems[index] = existing;
    }
    return saveItemsToFile(mItems);
}

bool CacheManager::deleteItem(const QString& itemId)
{
    const qsizetype index = indexOfId(mItems, itemId);
    const QVariant removed = index >= 0 ? mItems.takeAt(index) : QVariant();
    if (saveItemsToFile(mItems))
        return true;
    // Not removed where it is stored, so not removed here either: what shows is what the next
    // start finds.
    if (index >= 0)
        mItems.insert(index, removed);
    return false;
}

bool CacheManager::isItemExisted(const QString& itemId) const { return indexOfId(mItems, itemId) >= 0; }
