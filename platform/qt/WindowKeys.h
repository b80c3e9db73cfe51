#pragma once
// The desktop keys of the window host, whichever of its widgets has the keyboard focus (a native
// editor included): Escape and Ctrl+Return go to the model as key commands (the frontmost
// popover, alert, sheet or panel takes them), Ctrl+Q closes the window (the application quits
// with it), Ctrl+R rotates. Page Up / Down, Home and End that no editor took scroll what lies
// under the pointer.
#include <QObject>

class QKeyEvent;

namespace kit::qt {

class WindowHost;

class WindowKeys : public QObject {
public:
    explicit WindowKeys(WindowHost& host);

    // A key that reached the host itself; true when it paged something.
    bool page(const QKeyEvent& key);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool command(const QKeyEvent& key);
    WindowHost& m_host;
};

} // namespace kit::qt
