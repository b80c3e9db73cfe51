#pragma once
// The application delegate: makes the root view controller at launch and keeps the
// usage-statistics reporter informed of the application's life.
#include "core/UsageReporter.h"
#include "shell/StorageNotices.h"
#include "views/Application.h"

#include <QString>
#include <memory>

class RootViewController;

class CorvaneHDAppDelegate : public kit::ApplicationDelegate, public UsageReporterDelegate {
public:
    ~CorvaneHDAppDelegate() override;

    // The shared application's delegate (null before the application has one).
    static CorvaneHDAppDelegate* instance();

    bool applicationDidFinishLaunching(kit::Application& application, const QVariantMap& options) override;
    void applicationWillResignActive(kit::Application& application) override;
    void applicationWillTerminate(kit::Application& application) override;
    void applicationWillEnterForeground(kit::Application& application) override;

    // The reporter's key: the setting reporter/key.
    QString appKey() override;

    const std::shared_ptr<RootViewController>& rootViewController() const { return m_rootViewController; }

private:
    // Made with the delegate, before launching reads the first stored file.
    StorageNotices m_storageNotices;
    std::shared_ptr<RootViewController> m_rootViewController;
};
