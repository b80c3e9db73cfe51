#pragma once
// The body of a test program's main() for tests that need a GUI application: offscreen unless the
// caller chose a platform. App is QGuiApplication, or QApplication where widgets are involved.
#include <QByteArray>
#include <QtGlobal>
#include <gtest/gtest.h>

namespace testsupport {

template <typename App>
int runTestsInApplication(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

} // namespace testsupport
