// The panels measure and draw text: a GUI application (offscreen under ctest). The service
// settings point at a port where nothing listens, and no test runs the event loop, so no request
// ever gets an answer but the ones a test hands in.
#include "GuiTestMain.h"
#include "TempHome.h"

#include <Settings.h>

#include <QFile>
#include <QGuiApplication>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv)
{
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-mainroad");
    const QString settings = testsupport::tempHome().filePath(QStringLiteral("settings.ini"));
    QFile file(settings);
    if (file.open(QIODevice::WriteOnly))
        file.write("[service]\napiHost=127.0.0.1:9\ncompanionBaseUrl=https://127.0.0.1:9/companion/\n");
    file.close();
    qputenv("CORVANE_SETTINGS", settings.toUtf8());
    kit::Settings::reload();
    return testsupport::runTestsInApplication<QGuiApplication>(argc, argv);
}
