#pragma once
// Points the XDG folders at a fresh temporary folder for the whole test program, before anything
// reads them, so tests never touch the user's real files.
#include <QByteArray>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdlib>

namespace testsupport {

inline QTemporaryDir& tempHome()
{
    static QTemporaryDir dir;
    static bool once = [] {
        const QByteArray root = dir.path().toUtf8();
        for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"}) {
            const QByteArray path = root + "/" + var;
            QDir().mkpath(QString::fromUtf8(path));
            setenv(var, path.constData(), 1);
        }
        return true;
    }();
    (void)once;
    return dir;
}

// Every file under the temporary home, read whole: for checks that a secret never reached a file.
QByteArray allFileBytes();

} // namespace testsupport

// Installs the temporary home at program start.
#define TESTSUPPORT_TEMP_HOME static const bool testsupport_home_ready = (testsupport::tempHome(), true)
