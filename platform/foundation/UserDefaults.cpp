#include "UserDefaults.h"

#include "Folders.h"
#include "PropertyList.h"
#include "StoredFiles.h"

#include <QFileInfo>

namespace kit {

UserDefaults& UserDefaults::standard()
{
    static UserDefaults defaults;
    return defaults;
}

QString UserDefaults::filePath() const { return Folders::config() + "/defaults.plist"; }

void UserDefaults::ensureLoaded() const
{
    if (m_loaded)
        return;
    m_loaded = true;
    const QString path = filePath();
    const QVariant stored = PropertyList::readFile(path);
    m_values = stored.typeId() == QMetaType::QVariantMap ? stored.toMap() : QVariantMap();
    // Kept for the user, never overwritten by the next synchronize().
    if (stored.typeId() != QMetaType::QVariantMap && QFileInfo::exists(path))
        StoredFiles::setAside(path, QStringLiteral("not a property list of a dictionary"));
}

QVariant UserDefaults::objectForKey(const QString& key) const
{
    ensureLoaded();
    return m_values.value(key);
}

QString UserDefaults::stringForKey(const QString& key) const
{
    const QVariant v = objectForKey(key);
    // A value of another type gives an empty string, not a conversion: a stored number 5 reads as
    // empty.
    return v.typeId() == QMetaType::QString ? v.toString() : QString();
}

void UserDefaults::setObject(const QVariant& value, const QString& key)
{
    ensureLoaded();
    if (!value.isValid())
        m_values.remove(key);
    else
        m_values.insert(key, value);
}

void UserDefaults::removeObject(const QString& key) { setObject(QVariant(), key); }

bool UserDefaults::synchronize()
{
    // Without this, a call made before any access would write an empty map over the stored values.
    ensureLoaded();
    return PropertyList::writeFile(filePath(), m_values);
}

void UserDefaults::reload()
{
    // Unsaved changes are lost here; the file itself is read at the next access.
    m_loaded = false;
    m_values.clear();
}

} // namespace kit
