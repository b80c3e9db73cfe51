#pragma once
// The body of a test program's main() for tests that need a GUI application: offscreen unless the
// caller chose a platform. App is QGuiApplication, or QApplication where widgets are involved.
// `beforeApplication` runs before the application object is made (what must be registered
// before it, such as the web pages' custom schemes).
#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QList>
#include <QPointer>
#include <QtGlobal>
#include <functional>
#include <gtest/gtest.h>

namespace testsupport {

// Requests cancelled when a test ended hand their replies to deferred deletion, which needs the
// event loop the tests never ran. A few turns of it, then the network managers go (which ends
// their transfer threads), then the turns again: nothing is left in flight, or leaked, when the
// application object goes.
inline void finishDeferredWork()
{
    const auto turns = [] {
        for (int turn = 0; turn < 5; ++turn) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    turns();
    if (QCoreApplication* app = QCoreApplication::instance()) {
        QList<QPointer<QObject>> managers;
        for (QObject* child : app->findChildren<QObject*>(Qt::FindDirectChildrenOnly))
            if (child->inherits("QNetworkAccessManager"))
                managers.append(child);
        for (const QPointer<QObject>& manager : managers)
            delete manager.data();
    }
    turns();
}

template <typename App>
int runTestsInApplication(int argc, char** argv, const std::function<void()>& beforeApplication = {})
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (beforeApplication)
        beforeApplication();
    App app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    const int result = RUN_ALL_TESTS();
    finishDeferredWork();
    return result;
}

} // namespace testsupport
