// The native editors are widgets, and text is measured and drawn: a GUI application (offscreen
// under ctest).
#include "GuiTestMain.h"
#include "TempHome.h"

#include <QApplication>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv) { return testsupport::runTestsInApplication<QApplication>(argc, argv); }
