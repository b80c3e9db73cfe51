// The application with the browser engine, headless, against the stand-in: the pages' schemes
// registered before the application object and the engine installed, as the program entry does.
#include "GuiTestMain.h"
#include "TempHome.h"
#include "WebEnginePeer.h"
#include "detail/WeiboDetailViewController.h"

#include <QApplication>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv)
{
    // The token pairs stay in this process's memory (see the other end-to-end program).
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-web-e2e");
    return testsupport::runTestsInApplication<QApplication>(argc, argv, [] {
        kit::qt::registerWebSchemes(WeiboDetailViewController::pageSchemes());
        kit::qt::limitWebRendererProcesses(1);
        kit::qt::installWebViews();
    });
}
