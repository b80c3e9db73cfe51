#pragma once
// Shared by the benchmarks that run the whole application against a stand-in.
#include "QXTwitterParserDelegate.h"
#include "QXTwitterUserLibXMLParser.h"
#include "StandInClient.h"
#include "StandInProcess.h"
#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/StackScrollViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "views/Application.h"
#include "views/Window.h"
#include <Settings.h>
#include <WindowHost.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace benchsupport {

struct UserCatcher : QXTwitterParserDelegate {
    QVariantMap user;
    void parsingSucceededForRequest(const QString&, int, const QVariantList& objects) override
    {
        if (!objects.isEmpty())
            user = objects.first().toMap();
    }
    void parsingFailedForRequest(const QString&, int, const QString&) override {}
};

// Runs the event loop until `condition` holds; false after `ms` milliseconds without it.
inline bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 5);
    }
    return true;
}

// Points the client at the running stand-in (a settings file in `home`) and stores the demo
// account's login as an earlier run would have left it, so the application restores it at start.
// Returns the token for requests the benchmark makes itself; none when the login was refused.
inline std::optional<servicetest::TokenPair> storeDemoLogin(const servicetest::StandInProcess& service,
                                                            const QString& home)
{
    const QString settingsPath = QDir(home).filePath(QStringLiteral("settings.ini"));
    QFile settings(settingsPath);
    if (!settings.open(QIODevice::WriteOnly))
        return std::nullopt;
    settings.write(QStringLiteral("[service]\napiHost=%1\nsearchHost=%1\ncompanionBaseUrl=%2\ncaFile=%3\n")
                       .arg(service.apiHost(), service.companionBaseUrl(), service.caFile())
                       .toUtf8());
    settings.close();
    qputenv("CORVANE_SETTINGS", settingsPath.toUtf8());
    kit::Settings::reload();

    servicetest::StandInClient client(service);
    const auto token =
        client.login(QString::fromLatin1(servicetest::kDemoLogin), QString::fromLatin1(servicetest::kDemoPassword));
    if (!token)
        return std::nullopt;
    client.setToken(*token);
    UserCatcher catcher;
    QXTwitterUserLibXMLParser::parserWithXML(client.get(QStringLiteral("account/verify_credentials.xml")).body,
                                             &catcher, QString(), 0, 0, QUrl());
    if (catcher.user.isEmpty())
        return std::nullopt;
    AppVars* vars = AppVars::standardVars();
    vars->setUserInfo(catcher.user);
    vars->setAccessTokenKey(token->key);
    vars->setAccessTokenSecret(token->secret);
    AppUtil::storeUserLoginInfo();
    // The state a new process starts with: only what was stored.
    vars->setUserInfo(QVariantMap());
    vars->setAccessTokenKey(QString());
    vars->setAccessTokenSecret(QString());
    return token;
}

// The application as the program entry starts it, in a 1024 x 768 window (the stored login is
// restored by the application itself).
struct RunningApp {
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    std::shared_ptr<CorvaneHDAppDelegate> delegate = std::make_shared<CorvaneHDAppDelegate>();
    std::unique_ptr<kit::qt::WindowHost> host;

    RunningApp()
    {
        kit::Application& application = kit::Application::sharedApplication();
        window->setInitialOrientation(kit::InterfaceOrientation::LandscapeLeft);
        application.setDelegate(delegate);
        delegate->setWindow(window);
        host = std::make_unique<kit::qt::WindowHost>(window);
        delegate->applicationDidFinishLaunching(application, QVariantMap());
        host->show();
    }
    ~RunningApp()
    {
        host.reset();
        kit::Application::sharedApplication().setDelegate(nullptr);
        delegate.reset();
        AppVars::standardVars()->setStackScrollViewController(nullptr);
        window->setRootViewController(nullptr);
    }
    // The home timeline, once the panels are there.
    std::shared_ptr<HomeTimeLineViewController> home() const
    {
        auto stack = AppVars::standardVars()->stackScrollViewController();
        if (!stack || stack->viewControllersStack().empty())
            return nullptr;
        return std::dynamic_pointer_cast<HomeTimeLineViewController>(stack->viewControllersStack().front());
    }
    // Waits until the home timeline shows its first page.
    bool waitForHome(int ms = 20000) const
    {
        return waitFor(
            [this] {
                auto h = home();
                return h && h->items().size() >= 20 && !h->isReloading();
            },
            ms);
    }
};

} // namespace benchsupport
