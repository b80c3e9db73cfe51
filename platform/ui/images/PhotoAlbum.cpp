/*
 * Saves picture bytes under a time-stamped name in the album folder, which savePicture() creates
 * on demand through folder(). The album name is one static string for the process, so renaming it
 * affects only later calls and moves no saved pictures.
 */
#include "images/PhotoAlbum.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QSaveFile>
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
    // Pictures saved within the same second get a counter: the stamp alone, then stamp-2, stamp-3
    // and so on to stamp-9999, after which saving fails.
    for (int n = 1; n < 10000; ++n) {
        const QString name = n == 1 ? QStringLiteral("%1.%2").arg(stamp, suffix)
                                    : QStringLiteral("%1-%2.%3").arg(stamp).arg(n).arg(suffix);
        const QString path = dir + "/" + name;
        if (QFile::exists(path))
            continue;
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        if (file.write(bytes) != bytes.size()) {
            // Drops the temporary file, so a short write leaves nothing under the final name.
            file.cancelWriting();
            return QString();
        }
        // The name may have been taken meanwhile: never replace a picture.
        if (QFile::exists(path)) {
            file.cancelWriting();
            continue;
        }
        // The picture first appears under its final name here; a failed commit is reported as an
        // empty path.
        return file.commit() ? path : QString();
    }
    return QString();
}

} // namespace kit::PhotoAlbum
