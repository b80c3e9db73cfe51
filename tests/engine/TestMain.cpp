// The engine tests run on a Qt event loop of their own.
#include "GuiTestMain.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    // Nothing in flight when the application object goes.
    testsupport::finishDeferredWork();
    return result;
}
