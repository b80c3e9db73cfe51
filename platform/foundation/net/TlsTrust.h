#pragma once
// Certificate checks stay on for every https load. Besides the system's authorities, one extra
// authority can be trusted: the PEM file named by the setting service/caFile (by default the
// local stand-in service's certificate, when that file exists).
#include <QSslConfiguration>
#include <QString>

namespace kit {

QString extraTrustedCaFile();
// The system's configuration plus the extra authority, peer verification required.
// `trustChanged` is set when the extra authority differs from the last call's (pooled
// connections made under the old trust must not be reused).
QSslConfiguration clientSslConfiguration(bool* trustChanged = nullptr);

} // namespace kit
