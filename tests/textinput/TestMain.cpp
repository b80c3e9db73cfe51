// The native editors are widgets, and text is measured and drawn: a GUI application (offscreen
// under ctest).
#include "TempHome.h"

#include <QApplication>
#include <gtest/gtest.h>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
