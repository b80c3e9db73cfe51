// The demo account's followers list paged to the end against the stand-in, started with 2,000
// followers for that account: the application logs in through its panel, opens the followers
// panel and scrolls to the bottom of the list for every next page. Reports the main thread's
// processor time per page at pages 1, 50 and 100, twice: the handling of the page's reply (parsed,
// listed, the table laid out), and the whole turn (from asking for the page until it is listed,
// plus the 150 ms after, less what an idle 150 ms costs; noisy, as it holds the repaints). Each
// beside its floor: a bare libxml2 walk of the same page's reply and a bare layout of its rows'
// texts.
// Usage: bench_people [followers]
#include "../Floors.h"
#include "../Percentile.h"
#include "../ThreadCpu.h"
#include "AppSession.h"
#include "StandInClient.h"
#include "TempHome.h"
#include "TestSteps.h"
#include "core/AppVars.h"
#include "people/ProfileUsersViewController.h"
#include "shell/StackScrollViewController.h"

#include "lists/TableView.h"
#include "text/Font.h"

#include <Record.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <map>
#include <vector>

TESTSUPPORT_TEMP_HOME;

namespace {

constexpr int kPageSize = 20;
constexpr int kAfterMs = 150;

// Lays out the texts a user row shows (one line each, no cache); the time in milliseconds.
double bareRowLayoutMs(const QVariantList& users, int from)
{
    static const kit::Font bold = kit::Font::boldSystemFontOfSize(16);
    static const kit::Font plain = kit::Font::systemFontOfSize(14);
    QElapsedTimer timer;
    timer.start();
    int lines = 0;
    auto layOut = [&](const QString& text, const kit::Font& font) {
        QTextLayout layout(text, font.qfont());
        layout.beginLayout();
        QTextLine line = layout.createLine();
        if (line.isValid())
            line.setLineWidth(200);
        layout.endLayout();
        lines += layout.lineCount();
    };
    for (int i = from; i < from + kPageSize && i < int(users.size()); ++i) {
        const QVariantMap user = users[i].toMap();
        layOut(kit::str(user, QStringLiteral("screen_name")), bold);
        layOut(kit::str(user, QStringLiteral("location")), plain);
        layOut(QStringLiteral("关注：%1").arg(kit::str(user, QStringLiteral("friends_count"))), plain);
        layOut(QStringLiteral("粉丝：%1").arg(kit::str(user, QStringLiteral("followers_count"))), plain);
        layOut(QStringLiteral("微博：%1").arg(kit::str(user, QStringLiteral("statuses_count"))), plain);
    }
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    return lines >= 0 ? ms : 0;
}

// The followers panel, timing the handling of each page's reply on the main thread: from the
// reply's end (before the engine parses it) until its users are listed and the table is laid out.
class TimedFans : public ProfileFansViewController {
public:
    using ProfileFansViewController::ProfileFansViewController;
    std::map<int, double> replyCost; // by page number
    void requestSucceeded(const QString& identifier) override
    {
        m_start = mainThreadCpuMs();
        ProfileFansViewController::requestSucceeded(identifier);
    }
    void usersInfoReceived(const QVariantList& users, const QString& identifier) override
    {
        const int page = int(items().size()) / kPageSize + 1;
        ProfileFansViewController::usersInfoReceived(users, identifier);
        tableView()->layoutIfNeeded();
        replyCost[page] = mainThreadCpuMs() - m_start;
    }

private:
    double m_start = 0;
};

// The median of the five full pages around `at` (1-5, 48-52, 96-100).
double medianAround(const std::map<int, double>& cost, int at, int lastFull)
{
    std::vector<double> around;
    const int from = std::max(1, std::min(at - 2, lastFull - 4));
    for (int p = from; p <= std::min(from + 4, lastFull); ++p)
        if (cost.count(p))
            around.push_back(cost.at(p));
    return around.empty() ? 0 : percentile(around, 0.5);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Token pairs stay in this process's memory, never in the desktop's keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-bench");
    QApplication application(argc, argv);
    const int followers = argc > 1 ? std::clamp(atoi(argv[1]), 100, 20000) : 2000;

    servicetest::StandInProcess& service =
        e2e::service({QStringLiteral("--sample-followers"), QString::number(followers)});
    if (!service.isRunning()) {
        std::printf("the stand-in did not start: %s\n", qPrintable(service.errorText()));
        return 1;
    }
    kit::ScopedManualClock time;
    e2e::AppSession app(time.clock);
    app.launch();
    app.advance(0.21);
    if (!e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                QString::fromLatin1(servicetest::kDemoPassword))) {
        std::printf("the login did not show the first page\n");
        return 1;
    }
    const QVariantMap demo = AppVars::standardVars()->userInfo();
    const int total = kit::intValue(kit::str(demo, QStringLiteral("followers_count")));
    app.settle(500);

    // What an idle wait costs, as the median of a few (the event loop and the clock's turns).
    std::vector<double> idles;
    for (int i = 0; i < 7; ++i) {
        const double idleStart = mainThreadCpuMs();
        app.settle(kAfterMs);
        idles.push_back(mainThreadCpuMs() - idleStart);
    }
    const double idle = percentile(idles, 0.5);

    std::map<int, double> cost;
    auto fans = std::make_shared<TimedFans>(demo);
    {
        // The panel is shown first; page 1 is asked when its display comes, 0.2 s later.
        app.stack().addViewInSlider(fans, app.panel<kit::ViewController>(0).get(), false);
        app.advance(0.1);
        app.settle(kAfterMs);
        const double start = mainThreadCpuMs();
        app.advance(0.11);
        if (!app.waitFor([&] { return fans->items().size() == kPageSize && !fans->isReloading(); })) {
            std::printf("page 1 did not come\n");
            return 1;
        }
        app.settle(kAfterMs);
        cost[1] = mainThreadCpuMs() - start - idle;
        app.advance(1);
    }
    const kit::TableViewPtr table = fans->tableView();
    int page = 1;
    while (!fans->pager().isAtEnd()) {
        ++page;
        const qsizetype before = fans->items().size();
        const double start = mainThreadCpuMs();
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->frame().height()));
        if (!app.waitFor([&] { return !fans->isReloading(); })) {
            std::printf("page %d did not come (%lld users listed)\n", page, qlonglong(before));
            return 1;
        }
        app.settle(kAfterMs);
        cost[page] = mainThreadCpuMs() - start - idle;
        app.advance(1);
        if (fans->items().size() == before && !fans->pager().isAtEnd()) {
            std::printf("page %d added nothing\n", page);
            return 1;
        }
    }

    auto client =
        e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin), QString::fromLatin1(servicetest::kDemoPassword));
    std::printf("followers list of %d users (%lld listed, %d requests to the end, the last one empty); main-thread "
                "processor time per page (idle %.2f ms per %d ms taken off):\n",
                total, qlonglong(fans->items().size()), page, idle, kAfterMs);
    for (const int at : {1, 50, 100}) {
        if (at > page)
            break;
        const servicetest::Reply reply = client->get(
            QStringLiteral("statuses/followers/%1.xml").arg(QString::fromLatin1(servicetest::kDemoAccountId)),
            {{QStringLiteral("cursor"), QString::number((at - 1) * kPageSize)}});
        QElapsedTimer timer;
        double xmlFloor = 1e9;
        double layoutFloor = 1e9;
        for (int i = 0; i < 5; ++i) {
            timer.start();
            bareLibxml2Walk(reply.body, "/users_list/users/user");
            xmlFloor = std::min(xmlFloor, double(timer.nsecsElapsed()) / 1e6);
            layoutFloor = std::min(layoutFloor, bareRowLayoutMs(fans->items(), (at - 1) * kPageSize));
        }
        const double floor = xmlFloor + layoutFloor;
        // Single pages are noisy on a busy machine: beside each, the median of the five pages
        // around it (the empty last page left out).
        const double replyMedian = medianAround(fans->replyCost, at, page - 1);
        const double turn = medianAround(cost, at, page - 1);
        std::printf("  page %3d: reply handled in %.2f ms (median %.2f), the whole turn %.2f ms (median %.2f); floor "
                    "%.2f ms (libxml2 walk %.2f + row texts %.2f): reply median %.1fx the floor\n",
                    at, fans->replyCost[at], replyMedian, cost[at], turn, floor, xmlFloor, layoutFloor,
                    replyMedian / floor);
    }
    app.quit();
    return 0;
}
