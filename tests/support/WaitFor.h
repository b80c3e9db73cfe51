#pragma once
// Runs the event loop until `condition` holds or `ms` milliseconds passed; whether it held.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <functional>

namespace testsupport {

inline bool waitFor(const std::function<bool()>& condition, int ms = 20000)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

} // namespace testsupport
