#pragma once
// The user's configuration file: <config folder>/settings.ini, or the file named by the
// application's variable SETTINGS (AppIdentity::environment). Values the application treats as
// settings (hosts, keys) are read here with their built-in defaults; a missing file or key gives
// the default.
#include <QString>
#include <QVariant>

namespace kit::Settings {

QString filePath();
QVariant value(const QString& key, const QVariant& defaultValue = QVariant());
QString text(const QString& key, const QString& defaultValue = QString());
// Forgets what was read, so the next value() reads the file again (tests that rewrite it).
void reload();

} // namespace kit::Settings
