#include "StoredFiles.h"

#include "Log.h"
#include "NotificationCenter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVariantMap>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace kit::StoredFiles {

QString setAside(const QString& path, const QString& why)
{
    if (!QFileInfo::exists(path))
        return QString();
    const QString stem = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QByteArray from = QFile::encodeName(path);
    QString keptAs;
    for (int n = 1; n < 1000 && keptAs.isEmpty(); ++n) {
        const QString candidate = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        // Never over an earlier file set aside: the rename refuses a name that is taken.
        const QByteArray to = QFile::encodeName(candidate);
        int renamed = ::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE);
        if (renamed != 0 && errno == EINVAL) { // a file system without that rename
            renamed = ::link(from.constData(), to.constData());
            if (renamed == 0)
                ::unlink(from.constData());
        }
        if (renamed == 0)
            keptAs = candidate;
        else if (errno != EEXIST)
            break;
    }
    if (keptAs.isEmpty())
        log(QStringLiteral("%1 cannot be read (%2) and could not be moved aside; it is left as it is").arg(path, why));
    else
        log(QStringLiteral("%1 cannot be read (%2); kept as %3, starting from the defaults").arg(path, why, keptAs));
    // Said once per file and run, however often it is found unreadable.
    static QSet<QString> told;
    if (told.contains(path))
        return keptAs;
    told.insert(path);
    NotificationCenter::defaultCenter().postNotification(
        kSetAsideNotification, QVariantMap{{QStringLiteral("path"), path}, {QStringLiteral("keptAs"), keptAs}});
    return keptAs;
}

} // namespace kit::StoredFiles
