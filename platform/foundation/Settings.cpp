#include "Settings.h"
#include "AppIdentity.h"

#include "Folders.h"
#include "StoredFiles.h"

#include <QFileInfo>

#include <QSettings>
#include <memory>

namespace kit::Settings {

namespace {
std::unique_ptr<QSettings>& store()
{
    static std::unique_ptr<QSettings> settings;
    return settings;
}

QSettings& settings()
{
    auto& s = store();
    if (!s) {
        const QString path = filePath();
        s = std::make_unique<QSettings>(path, QSettings::IniFormat);
        s->allKeys(); // the file is read at the first look, and only then has its status
        // A file that cannot be read whole would give some of its values and defaults for the
        // rest: it is kept aside, and every value is the default.
        if (s->status() != QSettings::NoError && QFileInfo::exists(path)) {
            s.reset();
            StoredFiles::setAside(path, QStringLiteral("not a readable settings file"));
            s = std::make_unique<QSettings>(path, QSettings::IniFormat);
        }
    }
    return *s;
}
} // namespace

QString filePath()
{
    const QString fromEnv = AppIdentity::environment("SETTINGS");
    return fromEnv.isEmpty() ? Folders::config() + "/settings.ini" : fromEnv;
}

QVariant value(const QString& key, const QVariant& defaultValue) { return settings().value(key, defaultValue); }

QString text(const QString& key, const QString& defaultValue) { return value(key, defaultValue).toString(); }

void reload() { store().reset(); }

} // namespace kit::Settings
