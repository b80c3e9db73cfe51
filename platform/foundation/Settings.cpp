#include "Settings.h"
#include "AppIdentity.h"

#include "Folders.h"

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
    if (!s)
        s = std::make_unique<QSettings>(filePath(), QSettings::IniFormat);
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
