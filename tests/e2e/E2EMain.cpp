// The application's classes draw and host native editors: a GUI application, offscreen.
#include "GuiTestMain.h"
#include "SecretsCheck.h"
#include "TempHome.h"

#include <QApplication>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv)
{
    // The token pairs stay in this process's memory: other test programs share the session's
    // throw-away keyring and write the same item names at the same time.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-e2e");
    e2e::addSecretsCheck();
    return testsupport::runTestsInApplication<QApplication>(argc, argv);
}
