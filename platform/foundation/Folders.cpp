#include "Folders.h"
#include "AppIdentity.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace kit::Folders {

namespace {
// <location>/<application folder><below>, made when missing.
QString appFolder(QStandardPaths::StandardLocation location, const char* below = "")
{
    const QString path = QStandardPaths::writableLocation(location) + "/" + AppIdentity::folderName() + below;
    QDir().mkpath(path);
    return path;
}
} // namespace

QString documents() { return appFolder(QStandardPaths::GenericDataLocation, "/Documents"); }

QString caches() { return appFolder(QStandardPaths::GenericCacheLocation); }

QString config() { return appFolder(QStandardPaths::GenericConfigLocation); }

QString resources()
{
    const QString fromEnv = AppIdentity::environment("RESOURCES");
    if (!fromEnv.isEmpty())
        return fromEnv;
    QString exeDir = QCoreApplication::instance() ? QCoreApplication::applicationDirPath()
                                                  : QFileInfo(QStringLiteral("/proc/self/exe")).canonicalPath();
    for (const QString& candidate : {exeDir + "/../resources", exeDir + "/resources",
                                     exeDir + "/../share/" + AppIdentity::folderName() + "/resources"}) {
        if (QFileInfo(candidate).isDir())
            return QDir(candidate).canonicalPath();
    }
    return exeDir + "/../resources";
}

QString pathForResource(const QString& name, const QString& type)
{
    const QString file = type.isEmpty() ? name : name + "." + type;
    // Names must stay below the resource folder; a harmless "a..b" is refused too.
    if (file.contains("..") || file.startsWith('/'))
        return QString();
    const QString path = resources() + "/" + file;
    return QFileInfo(path).isFile() ? path : QString();
}

} // namespace kit::Folders
