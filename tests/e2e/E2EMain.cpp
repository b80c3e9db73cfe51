// The application's classes draw and host native editors: a GUI application, offscreen.
#include "TempHome.h"

#include <QApplication>
#include <gtest/gtest.h>

TESTSUPPORT_TEMP_HOME;

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The token pairs stay in this process's memory: other test programs share the session's
    // throw-away keyring and write the same item names at the same time.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-e2e");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
