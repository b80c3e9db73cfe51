// The browser engine's tests: a widget application, offscreen, with the pages' schemes registered
// before it exists (as the program entry does).
#include "GuiTestMain.h"
#include "TempHome.h"
#include "WebEnginePeer.h"

#include <QApplication>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv)
{
    return testsupport::runTestsInApplication<QApplication>(argc, argv, [] {
        kit::qt::registerWebSchemes({"viewpic", "comment", "forward", "favorite", "myweb"});
    });
}
