// Labels, images and sounds need a GUI application (offscreen under ctest); caches go to a
// temporary home.
#include "GuiTestMain.h"
#include "TempHome.h"

#include <QGuiApplication>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv)
{
    return testsupport::runTestsInApplication<QGuiApplication>(argc, argv);
}
