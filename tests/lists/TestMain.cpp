// The list tests measure and draw text, so they need a GUI application (offscreen under ctest).
#include "GuiTestMain.h"
#include "TempHome.h"

#include <QGuiApplication>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv) { return testsupport::runTestsInApplication<QGuiApplication>(argc, argv); }
