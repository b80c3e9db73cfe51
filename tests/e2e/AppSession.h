#pragma once
// One run of the application in this process, as the program entry starts it (window, window
// host, application delegate), against the stand-in started for the test program. Time is a
// manual clock; the network is real, so waits pump Qt's event loop until a condition holds.
#include "StandInProcess.h"

#include <Clock.h>

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace kit {
class Window;
class View;
class ViewController;
namespace qt {
class WindowHost;
}
} // namespace kit
class CorvaneHDAppDelegate;
class MenuViewController;
class StackScrollViewController;

namespace e2e {

// The stand-in of the whole test program, started on first use (with `arguments`, such as
// --archive-posts or --channels), and the settings file that points the application at it. It
// starts with an empty application configuration (tests set what they need).
servicetest::StandInProcess& service(const QStringList& arguments = {});

class AppSession {
public:
    explicit AppSession(kit::ManualClock& clock);
    ~AppSession();

    // Starts the application (the menu then restores the login info).
    void launch();
    // Ends it as the process would end: every object goes, what was stored stays.
    void quit();

    kit::Window& window() const { return *m_window; }
    kit::qt::WindowHost& host() const { return *m_host; }
    MenuViewController& menu() const;
    StackScrollViewController& stack() const;
    // The controller of the panel at `index` of the stack (0 = the stack start); null if none.
    template <class T> std::shared_ptr<T> panel(int index = 0) const;
    int panelCount() const;

    // Steps the manual clock and lets whatever fell due run (network replies too).
    void advance(double seconds);
    // Pumps events (and what the clock has due now) until `condition` holds or `ms` passed.
    bool waitFor(const std::function<bool()>& condition, int ms = 20000);
    // Runs the event loop for a while without looking for anything.
    void settle(int ms = 200);

    // Input through the window's hit testing, in window coordinates.
    void tap(const QPointF& point);
    void tapView(const kit::View& view);
    // A one-finger drag in `steps` moves of 1/60 s.
    void drag(const QPointF& from, const QPointF& to, int steps = 12);

    bool saveScreenshot(const QString& path);

private:
    std::shared_ptr<kit::ViewController> panelAt(int index) const;

    kit::ManualClock& m_clock;
    std::shared_ptr<kit::Window> m_window;
    std::shared_ptr<CorvaneHDAppDelegate> m_delegate;
    std::unique_ptr<kit::qt::WindowHost> m_host;
};

template <class T> std::shared_ptr<T> AppSession::panel(int index) const
{
    return std::dynamic_pointer_cast<T>(panelAt(index));
}

// Forgets the login info and the accounts list, as on a machine where nobody has logged in.
void forgetEveryLogin();

} // namespace e2e
