// Opening post details: from the tap on a home-timeline row to the detail's page loaded and the
// window painted after it, for the first detail (the engine starts: cold) and the next ones
// (warm); then the memory of the whole application with three detail panels open: the
// proportional set size of this process and of every process it started (the engine's).
// Prints one line of key=value figures. Runs on the real clock against a stand-in on a free port.
#include "QXTwitterParserDelegate.h"
#include "QXTwitterUserLibXMLParser.h"
#include "StandInClient.h"
#include "StandInProcess.h"
#include "WebEnginePeer.h"
#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "detail/WeiboDetailViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/StackScrollViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "lists/TableView.h"
#include "views/Application.h"
#include "views/Window.h"
#include <Settings.h>
#include <WindowHost.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// Tests the condition before handling any events, so one that already holds returns at once, and
// between tests handles events for at most 2 ms. Passing a lambda that is always false turns it
// into a plain pause that keeps the application running, which is how main lets things settle.
bool waitFor(const std::function<bool()>& condition, int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (!condition()) {
        if (timer.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 2);
    }
    return true;
}

// Proportional set size in KiB of `pid` and every process below it.
long treePssKiB(long pid)
{
    // Recursive: adds the figure of `pid` itself, then calls itself for each process whose parent
    // is `pid`. A process whose files cannot be opened, for instance because it has just ended,
    // adds nothing and stops nothing.
    long total = 0;
    QFile rollup(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
    if (rollup.open(QIODevice::ReadOnly))
        for (const QByteArray& line : rollup.readAll().split('\n'))
            if (line.startsWith("Pss:"))
                total += line.mid(4).trimmed().split(' ').first().toLong();
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool numeric = false;
        const long child = entry.toLong(&numeric);
        if (!numeric || child == pid)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(child));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        const QByteArray line = stat.readAll();
        // The command name stands in parentheses and may itself hold spaces or parentheses, so the
        // split starts after the last ')'. With "412 (a b) S 400 ..." the fields begin "S", "400":
        // index 0 is the state and index 1 the parent's pid.
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toLong() == pid)
            total += treePssKiB(child);
    }
    return total;
}

// Keeps the first object the parser delivers. A failed or empty parse leaves `user` empty, and
// main tests for that instead of handling an error callback.
struct UserCatcher : QXTwitterParserDelegate {
    QVariantMap user;
    void parsingSucceededForRequest(const QString&, int, const QVariantList& objects) override
    {
        if (!objects.isEmpty())
            user = objects.first().toMap();
    }
    void parsingFailedForRequest(const QString&, int, const QString&) override {}
};

// Returns 1 so that main can report and leave in one statement; a first detail that did not open
// ends with status 2 instead.
int fail(const QString& message)
{
    QTextStream(stderr) << "detail_bench: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir tempHome;
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(var, (tempHome.path() + QLatin1Char('/') + QLatin1String(var)).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (geteuid() == 0)
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    kit::qt::registerWebSchemes(WeiboDetailViewController::pageSchemes());
    kit::qt::limitWebRendererProcesses(1);
    kit::qt::installWebViews();
    QApplication qapp(argc, argv);

    servicetest::StandInProcess service;
    if (!service.start())
        return fail(service.errorText());
    const QString settingsPath = tempHome.filePath(QStringLiteral("settings.ini"));
    {
        QFile settings(settingsPath);
        if (!settings.open(QIODevice::WriteOnly))
            return fail(QStringLiteral("cannot write the settings"));
        settings.write(
            QStringLiteral("[service]\napiHost=%1\nsearchHost=%1\ncompanionBaseUrl=%2\ncaFile=%3\nwebSiteBase=%4\n")
                .arg(service.apiHost(), service.companionBaseUrl(), service.caFile(), service.httpBase())
                .toUtf8());
    }
    qputenv("CORVANE_SETTINGS", settingsPath.toUtf8());
    kit::Settings::reload();

    servicetest::StandInClient client(service);
    const auto token =
        client.login(QString::fromLatin1(servicetest::kDemoLogin), QString::fromLatin1(servicetest::kDemoPassword));
    if (!token)
        return fail(QStringLiteral("the demo login was refused"));
    client.setToken(*token);
    UserCatcher catcher;
    QXTwitterUserLibXMLParser::parserWithXML(client.get(QStringLiteral("account/verify_credentials.xml")).body,
                                             &catcher, QString(), 0, 0, QUrl());
    if (catcher.user.isEmpty())
        return fail(QStringLiteral("no user record for the demo account"));
    AppVars* vars = AppVars::standardVars();
    vars->setUserInfo(catcher.user);
    vars->setAccessTokenKey(token->key);
    vars->setAccessTokenSecret(token->secret);
    AppUtil::storeUserLoginInfo();
    vars->setUserInfo(QVariantMap());
    vars->setAccessTokenKey(QString());
    vars->setAccessTokenSecret(QString());

    kit::Application& application = kit::Application::sharedApplication();
    auto window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    window->setInitialOrientation(kit::InterfaceOrientation::LandscapeLeft);
    auto delegate = std::make_shared<CorvaneHDAppDelegate>();
    application.setDelegate(delegate);
    delegate->setWindow(window);
    auto host = std::make_unique<kit::qt::WindowHost>(window);
    delegate->applicationDidFinishLaunching(application, QVariantMap());
    host->show();

    auto panels = [&]() -> std::vector<kit::ViewControllerPtr>& {
        return vars->stackScrollViewController()->viewControllersStack();
    };
    std::shared_ptr<HomeTimeLineViewController> home;
    if (!waitFor(
            [&] {
                if (!vars->stackScrollViewController() || panels().empty())
                    return false;
                home = std::dynamic_pointer_cast<HomeTimeLineViewController>(panels().front());
                return home && home->items().size() == 20 && !home->isReloading();
            },
            20000))
        return fail(QStringLiteral("no home timeline"));
    waitFor([] { return false; }, 300);
    const long beforeKiB = treePssKiB(getpid());

    // Opens the detail of `row` as the tap does and returns the milliseconds to its painted page.
    auto openRow = [&](int row) -> double {
        QElapsedTimer timer;
        timer.start();
        home->didSelectRowAtIndexPath(*home->tableView(), kit::IndexPath{0, row});
        auto detail = std::dynamic_pointer_cast<WeiboDetailViewController>(panels().back());
        if (!detail || !waitFor([&] { return detail->isPageLoaded(); }, 30000))
            return -1;
        const int frames = host->framesPainted();
        host->syncScene();
        host->repaint();
        waitFor([&] { return host->framesPainted() > frames; }, 2000);
        return timer.nsecsElapsed() / 1e6;
    };
    const double cold = openRow(0);
    waitFor([] { return false; }, 500);
    std::vector<double> warm;
    for (int row = 1; row <= 5; ++row) {
        warm.push_back(openRow(row));
        waitFor([] { return false; }, 300);
    }
    std::sort(warm.begin(), warm.end());

    // Three detail panels at once: each opened from the one before.
    auto stack = vars->stackScrollViewController();
    kit::ViewController* invoker = home.get();
    stack->addViewInSlider(std::make_shared<WeiboDetailViewController>(home->items().at(6).toMap()), invoker, false);
    for (int i = 0; i < 3 - 1; ++i) {
        invoker = panels().back().get();
        stack->addViewInSlider(std::make_shared<WeiboDetailViewController>(home->items().at(7 + i).toMap()), invoker,
                               false);
    }
    int details = 0;
    for (const auto& panel : panels())
        if (auto d = std::dynamic_pointer_cast<WeiboDetailViewController>(panel)) {
            waitFor([&] { return d->isPageLoaded(); }, 30000);
            ++details;
        }
    waitFor([] { return false; }, 1000);
    const long threeKiB = treePssKiB(getpid());

    std::printf("cold_open_ms=%.1f warm_open_median_ms=%.1f warm_open_max_ms=%.1f details_open=%d "
                "pss_before_engine_mib=%.1f pss_three_details_mib=%.1f\n",
                cold, warm[warm.size() / 2], warm.back(), details, beforeKiB / 1024.0, threeKiB / 1024.0);

    host.reset();
    application.setDelegate(nullptr);
    delegate.reset();
    vars->setStackScrollViewController(nullptr);
    window->setRootViewController(nullptr);
    service.stop();
    return cold > 0 ? 0 : 2;
}
