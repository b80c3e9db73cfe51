#include "Folders.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kit::Folders {

namespace {
const char* const kAppFolder = "corvane-hd";

QString ensured(const QString& path)
{
    QDir().mkpath(path);
    return path;
}
} // namespace

QString documents()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/" + kAppFolder
                   + "/Documents");
}

QString caches()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) + "/" + kAppFolder);
}

QString config()
{
    return ensured(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + kAppFolder);
}

QString resources()
{
    const QString fromEnv = qEnvironmentVariable("CORVANE_RESOURCES");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                  : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString& candidate : {exeDir + "/../resources", exeDir + "/resources",
                                     exeDir + "/../share/corvane-hd/resources"}) {
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).canonicalPath();
    }
    return exeDir + "/../resources";
}

QString pathForResource(const QString& name, const QString& type)
{
    const QString file = type.isEmpty() ? name : name + "." + type;
    if (file.contains("..") || file.startsWith('/'))
        return QString();
    const QString path = resources() + "/" + file;
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace kit::Folders
