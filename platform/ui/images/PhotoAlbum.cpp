#include "images/PhotoAlbum.h"

#include <AtomicFile.h>
#include <Log.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QStandardPaths>

namespace kit::PhotoAlbum {

namespace {
QString& albumName()
{
    static QString name = QStringLiteral("Pictures");
    return name;
}
} // namespace

void setAlbumName(const QString& name) { albumName() = name; }

QString folder(bool create)
{
    const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
    if (pictures.isEmpty())
        return QString();
    const QString path = pictures + "/" + albumName();
    if (create && !QDir().mkpath(path))
        return QString();
    return path;
}

QString savePicture(const QByteArray& bytes, const QString& suffix)
{
    if (bytes.isEmpty())
        return QString();
    const QString dir = folder(true);
    if (dir.isEmpty())
        return QString();
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1.%2").arg(stamp, suffix)
                                    : QStringLiteral("%1-%2.%3").arg(stamp).arg(n).arg(suffix);
        const QString path = dir + "/" + name;
        if (QFile::exists(path))
            continue;
        // The name may be taken between that look and the commit: the commit refuses to replace
        // a file, and the next name is tried.
        QString error;
        switch (AtomicFile::writeFile(path, bytes, AtomicFile::Mode::CreateNew, &error)) {
        case AtomicFile::Result::Written: return path;
        case AtomicFile::Result::Exists: continue;
        case AtomicFile::Result::Failed: log(QStringLiteral("Picture not saved: %1").arg(error)); return QString();
        }
    }
    return QString();
}

} // namespace kit::PhotoAlbum
