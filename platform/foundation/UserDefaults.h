#pragma once
// The user defaults: property-list values by key, kept in <config folder>/defaults.plist.
// Values are held in memory and written out (atomically) by synchronize().
#include <QString>
#include <QVariant>
#include <QVariantMap>

namespace kit {

class UserDefaults {
public:
    static UserDefaults& standard();

    QVariant objectForKey(const QString& key) const;
    QString stringForKey(const QString& key) const;
    // An invalid (nil) value removes the key.
    void setObject(const QVariant& value, const QString& key);
    void removeObject(const QString& key);
    // Writes the values to the file now; false when the write failed.
    bool synchronize();

    // Drops what is in memory and reads the file again (tests simulating a restart).
    void reload();
    QString filePath() const;

private:
    UserDefaults() = default;
    void ensureLoaded() const;
    mutable bool m_loaded = false;
    mutable QVariantMap m_values;
};

} // namespace kit
