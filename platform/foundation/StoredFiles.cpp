#include "StoredFiles.h"

#include "AtomicFile.h"
#include "Log.h"
#include "NotificationCenter.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QVariantMap>

#include <cerrno>

namespace kit::StoredFiles {

QString setAside(const QString& path, const QString& why)
{
    if (!QFileInfo::exists(path))
        return QString();
    const QString stem = path + QStringLiteral(".unreadable-") +
                         QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString keptAs;
    for (int n = 1; n < 1000 && keptAs.isEmpty(); ++n) {
        const QString candidate = n == 1 ? stem : stem + QStringLiteral("-%1").arg(n);
        // Never over an earlier file set aside.
        const int error = AtomicFile::renameWithoutReplacing(path, candidate);
        if (error == 0)
            keptAs = candidate;
        else if (error != EEXIST)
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
