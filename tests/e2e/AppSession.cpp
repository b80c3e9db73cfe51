#include "AppSession.h"

#include "TempHome.h"
#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "core/CacheManager.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/MenuViewController.h"
#include "shell/RootViewController.h"
#include "shell/StackScrollViewController.h"

#include "presentation/MessageCenter.h"
#include "views/Application.h"
#include "views/Window.h"
#include <Settings.h>
#include <UserDefaults.h>
#include <WindowHost.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QThread>
#include <gtest/gtest.h>

namespace e2e {

// The process and its start are function statics, so only the first call starts it and only that
// call's arguments count. A test program that needs special arguments must call this before the
// first launch. If the start fails, the failure is recorded in the test that made the call, and
// the unstarted process is still returned.
servicetest::StandInProcess& service(const QStringList& arguments)
{
    static servicetest::StandInProcess process;
    static const bool started = [&] {
        // No notice, update hint or follow offer unless a test sets one: their alerts would cover
        // the window of every test that runs past the configuration's arrival.
        if (!process.start(QStringList{QStringLiteral("--app-info"), QStringLiteral("_reset=empty")} + arguments)) {
            ADD_FAILURE() << "the stand-in did not start: " << process.errorText().toStdString();
            return false;
        }
        const QString path = testsupport::tempHome().filePath(QStringLiteral("settings.ini"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            const QString host = process.apiHost();
            file.write(QStringLiteral("[service]\napiHost=%1\nsearchHost=%1\ncompanionBaseUrl=%2\n"
                                      "clientHomeUrl=%3/client\nwebSiteBase=%3\ncaFile=%4\n")
                           .arg(host, process.companionBaseUrl(), process.httpBase(), process.caFile())
                           .toUtf8());
        }
        file.close();
        qputenv("CORVANE_SETTINGS", path.toUtf8());
        kit::Settings::reload();
        return true;
    }();
    (void)started;
    return process;
}

// The login is blanked in memory first and then stored, so the blank values replace the saved
// ones. The saved accounts are removed one by one, over a separate list that the deletions do not
// disturb.
void forgetEveryLogin()
{
    AppVars* vars = AppVars::standardVars();
    vars->setUserInfo(QVariantMap());
    vars->setAccessTokenKey(QString());
    vars->setAccessTokenSecret(QString());
    AppUtil::storeUserLoginInfo();
    CacheManager* accounts = CacheManager::getManager(QStringLiteral("WEIBO_ACCOUNTS"));
    const QVariantList items = accounts->getItems();
    for (const QVariant& item : items)
        accounts->deleteItem(item.toMap().value(QStringLiteral("id")).toString());
}

AppSession::AppSession(kit::ManualClock& clock) : m_clock(clock) {}

AppSession::~AppSession() { quit(); }

// The service comes first, so its addresses are in the settings before the application starts. The
// delegate has its window, and the window its host, before the launch callback runs; the window is
// shown only afterwards.
void AppSession::launch()
{
    service();
    kit::Application& application = kit::Application::sharedApplication();
    m_window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    m_window->setInitialOrientation(kit::InterfaceOrientation::LandscapeLeft);
    m_delegate = std::make_shared<CorvaneHDAppDelegate>();
    application.setDelegate(m_delegate);
    m_delegate->setWindow(m_window);
    m_host = std::make_unique<kit::qt::WindowHost>(m_window);
    m_delegate->applicationDidFinishLaunching(application, QVariantMap());
    m_host->show();
    QApplication::processEvents();
}

void AppSession::quit()
{
    // Makes quit harmless before a launch and when repeated, as when a test quits by itself and
    // the destructor calls it again.
    if (!m_delegate)
        return;
    kit::Application& application = kit::Application::sharedApplication();
    m_delegate->applicationWillTerminate(application);
    kit::MessageCenter::defaultCenter().reset();
    // The host goes while the window it shows still exists; the window is released further down.
    m_host.reset();
    application.setDelegate(nullptr);
    m_delegate.reset();
    // What the process keeps only in memory goes with it; what was stored stays.
    AppVars* vars = AppVars::standardVars();
    vars->setStackScrollViewController(nullptr);
    vars->setUserInfo(QVariantMap());
    vars->setAccessTokenKey(QString());
    vars->setAccessTokenSecret(QString());
    vars->setConfs(QVariantMap());
    if (m_window)
        m_window->setRootViewController(nullptr);
    m_window.reset();
    CacheManager::resetForTesting();
    // Reads the stored defaults afresh, as a newly started process would.
    kit::UserDefaults::standard().reload();
    QApplication::processEvents();
    // processEvents does not carry out deleteLater requests made outside a running event loop, so
    // they are delivered here explicitly.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

MenuViewController& AppSession::menu() const { return *m_delegate->rootViewController()->menuViewController(); }

StackScrollViewController& AppSession::stack() const
{
    return *m_delegate->rootViewController()->stackScrollViewController();
}

// Gives null for an index outside the stack, so with two panels both -1 and 2 are answered without
// touching the list.
std::shared_ptr<kit::ViewController> AppSession::panelAt(int index) const
{
    auto& panels = stack().viewControllersStack();
    if (index < 0 || index >= int(panels.size()))
        return nullptr;
    return panels[size_t(index)];
}

int AppSession::panelCount() const { return int(stack().viewControllersStack().size()); }

void AppSession::advance(double seconds)
{
    m_clock.advance(seconds);
    QApplication::processEvents();
}

// The limit is real time, because replies come from another process, while the manual clock is not
// moved here. The condition is tested at least once, even with a limit of 0, and true wins over an
// expired limit.
bool AppSession::waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (true) {
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        m_clock.runPending();
        if (condition())
            return true;
        if (timer.elapsed() > ms)
            return false;
        QThread::msleep(2);
    }
}

// The condition is never met, so this runs events for the full time given.
void AppSession::settle(int ms)
{
    waitFor([] { return false; }, ms);
}

// The touch lasts 0.05 seconds on the manual clock, so both events carry plausible, different
// times.
void AppSession::tap(const QPointF& point)
{
    m_window->touchBegan(point, m_clock.now());
    m_clock.advance(0.05);
    m_window->touchEnded(point, m_clock.now());
    QApplication::processEvents();
}

void AppSession::tapView(const kit::View& view) { tap(view.convertPointToView(view.bounds().center(), nullptr)); }

// Moves in equal parts, one per 1/60 second: with four steps from 0 to 100 the finger passes 25,
// 50, 75 and 100. The cast to double matters, as whole-number division would give 0 until the last
// step.
void AppSession::drag(const QPointF& from, const QPointF& to, int steps)
{
    m_window->touchBegan(from, m_clock.now());
    for (int i = 1; i <= steps; ++i) {
        m_clock.advance(1.0 / 60);
        m_window->touchMoved(from + (to - from) * (double(i) / steps), m_clock.now());
    }
    // Held still a moment before the release, so the drag ends without a flick.
    for (int i = 0; i < 6; ++i) {
        m_clock.advance(1.0 / 60);
        m_window->touchMoved(to, m_clock.now());
    }
    m_window->touchEnded(to, m_clock.now());
    QApplication::processEvents();
}

bool AppSession::saveScreenshot(const QString& path) { return m_host->saveScreenshot(path); }

} // namespace e2e
