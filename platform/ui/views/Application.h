#pragma once
// The application object and its delegate. The backend makes the window, hands it to the
// delegate, and reports the application's life: launch, resign active (hidden or minimised),
// back to the foreground, becoming active, and termination.
#include <QUrl>
#include <QVariantMap>
#include <functional>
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

    // Opens `url` outside the application (the desktop's handler). Only http and https addresses
    // are opened; false for any other, or when the handler refused it.
    bool openURL(const QUrl& url);
    // Whether an address of `url`'s scheme would be handed to the desktop's handler (http and
    // https; a host is not looked at).
    bool canOpenURL(const QUrl& url) const;
    // Replaces the desktop's handler (tests).
    using OpenURLHandler = std::function<bool(const QUrl& url)>;
    void setOpenURLHandler(OpenURLHandler handler) { m_openURL = std::move(handler); }

private:
    std::shared_ptr<ApplicationDelegate> m_delegate;
    OpenURLHandler m_openURL;
};

} // namespace kit
