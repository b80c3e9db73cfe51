#pragma once
// The application object and its delegate. The backend makes the window, hands it to the
// delegate, and reports the application's life: launch, resign active (hidden or minimised),
// back to the foreground, becoming active, and termination.
#include <QVariantMap>
#include <memory>

namespace kit {

class Application;
class Window;

class ApplicationDelegate {
public:
    virtual ~ApplicationDelegate() = default;
    virtual bool applicationDidFinishLaunching(Application& application, const QVariantMap& options) = 0;
    virtual void applicationWillResignActive(Application&) {}
    virtual void applicationDidEnterBackground(Application&) {}
    virtual void applicationWillEnterForeground(Application&) {}
    virtual void applicationDidBecomeActive(Application&) {}
    virtual void applicationWillTerminate(Application&) {}
    virtual void applicationDidReceiveMemoryWarning(Application&) {}

    const std::shared_ptr<Window>& window() const { return m_window; }
    void setWindow(const std::shared_ptr<Window>& window) { m_window = window; }

private:
    std::shared_ptr<Window> m_window;
};

class Application {
public:
    static Application& sharedApplication();

    ApplicationDelegate* delegate() const { return m_delegate.get(); }
    void setDelegate(std::shared_ptr<ApplicationDelegate> delegate) { m_delegate = std::move(delegate); }
    Window* keyWindow() const;

private:
    std::shared_ptr<ApplicationDelegate> m_delegate;
};

} // namespace kit
