// Labels, images and sounds need a GUI application (offscreen under ctest); caches go to a
// temporary home.
#include "TempHome.h"

#include <QGuiApplication>
#include <gtest/gtest.h>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
