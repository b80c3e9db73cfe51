/*
 * Builds the TLS settings for https loads from Qt's default configuration and the certificates of
 * one optional file. The path is shared by the whole process, and the parsed certificates are kept
 * between calls until the path or the file's modification time changes.
 */
#include "TlsTrust.h"

#include "../Log.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSslCertificate>

namespace kit {

namespace {
QString& extraFile()
{
    static QString path;
    return path;
}
} // namespace

void setExtraTrustedCaFile(const QString& path) { extraFile() = path; }

QString extraTrustedCaFile() { return extraFile(); }

QSslConfiguration clientSslConfiguration(bool* trustChanged)
{
    // Read the file again only when it changed, so a test can start a fresh stand-in.
    static QString cachedPath;
    static QDateTime cachedTime;
    static QList<QSslCertificate> cachedCerts;

    QSslConfiguration config = QSslConfiguration::defaultConfiguration();
    config.setPeerVerifyMode(QSslSocket::VerifyPeer);
    const QString path = extraTrustedCaFile();
    const QFileInfo info(path);
    // Going from a file to an empty path is a change too. The cache is updated below, so a change
    // is reported to one call only, and that caller has to act on it.
    const bool changed = path != cachedPath || (!path.isEmpty() && info.lastModified() != cachedTime);
    if (trustChanged)
        *trustChanged = changed;
    if (path.isEmpty()) {
        cachedPath.clear();
        cachedCerts.clear();
        return config;
    }
    if (changed) {
        cachedPath = path;
        // Stored even when the read fails, so an unreadable file is not tried again until its path
        // or time changes; until then no extra certificates are added.
        cachedTime = info.lastModified();
        cachedCerts.clear();
        QFile file(path);
        if (file.open(QIODevice::ReadOnly))
            cachedCerts = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
        if (cachedCerts.isEmpty())
            logOnce("tls-ca:" + path, "No certificate could be read from the trusted CA file " + path);
    }
    config.addCaCertificates(cachedCerts);
    return config;
}

} // namespace kit
