#include "shell/CorvaneHDAppDelegate.h"

#include "AppConfig.h"
#include "QXTwitterEngine.h"
#include "Record.h"
#include "core/AppVars.h"
#include "shell/RootViewController.h"
#include "views/Window.h"

CorvaneHDAppDelegate::~CorvaneHDAppDelegate()
{
    if (UsageReporter::delegate() == this)
        UsageReporter::setDelegate(nullptr);
}

CorvaneHDAppDelegate* CorvaneHDAppDelegate::instance()
{
    return dynamic_cast<CorvaneHDAppDelegate*>(kit::Application::sharedApplication().delegate());
}

bool CorvaneHDAppDelegate::applicationDidFinishLaunching(kit::Application&, const QVariantMap&)
{
    AppConfig::applyTrustedCaFile();
    // Operations that put the current user's id into their path read it from the application state.
    QXTwitterEngine::setCurrentUserIdProvider([] { return kit::str(AppVars::standardVars()->userInfo(), "id"); });
    m_rootViewController = std::make_shared<RootViewController>();
    if (const auto& win = window()) {
        win->setBackgroundColor(kit::Color::clearColor());
        win->setRootViewController(m_rootViewController);
        win->makeKeyAndVisible();
    }
    m_storageNotices.windowIsReady();
    UsageReporter::setDelegate(this);
    UsageReporter::appLaunched();
    return true;
}

void CorvaneHDAppDelegate::applicationWillResignActive(kit::Application&) { UsageReporter::appTerminated(); }

void CorvaneHDAppDelegate::applicationWillTerminate(kit::Application&) { UsageReporter::appTerminated(); }

void CorvaneHDAppDelegate::applicationWillEnterForeground(kit::Application&) { UsageReporter::appLaunched(); }

QString CorvaneHDAppDelegate::appKey() { return AppConfig::reporterKey(); }
