// Labels, images and sounds need a GUI application, and the window host a widget one (offscreen
// under ctest); caches go to a temporary home.
#include "GuiTestMain.h"
#include "TempHome.h"

#include <QApplication>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv) { return testsupport::runTestsInApplication<QApplication>(argc, argv); }
