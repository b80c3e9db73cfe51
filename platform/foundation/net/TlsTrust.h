#pragma once
// Certificate checks stay on for every https load. Besides the system's authorities, the
// certificates of one extra PEM file are trusted, when the application names one.
#include <QSslConfiguration>
#include <QString>

namespace kit {

// The PEM file whose certificates are trusted besides the system's; empty (the default): none.
void setExtraTrustedCaFile(const QString& path);
QString extraTrustedCaFile();
// The system's configuration plus the extra certificates, peer verification required.
// `trustChanged` is set when the extra certificates differ from the last call's (pooled
// connections made under the old trust must not be reused).
QSslConfiguration clientSslConfiguration(bool* trustChanged = nullptr);

} // namespace kit
