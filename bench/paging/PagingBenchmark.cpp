// Pages 1 to 100 of the home timeline against the stand-in (started with enough older posts for
// 100 pages of 20), as a user reads: the application logs in through its panel and scrolls to the
// bottom of the list for every next page. Reports the main thread's processor time per page at
// pages 1, 10, 50 and 100: from asking for the page until it is listed, plus what its replies
// cause in the 150 ms after (the counts), less what an idle 150 ms costs. Each beside its floor: a
// bare libxml2 walk of the same page's reply and a bare layout of its texts.
// Usage: bench_paging [pages]
#include "../Floors.h"
#include "../ThreadCpu.h"
#include "AppSession.h"
#include "StandInClient.h"
#include "TempHome.h"
#include "TestSteps.h"
#include "timelines/HomeTimeLineViewController.h"

#include "lists/TableView.h"

#include <QApplication>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <map>

TESTSUPPORT_TEMP_HOME;

namespace {

constexpr int kPageSize = 20;
constexpr int kAfterMs = 150;

QList<QVariantMap> recordsOf(const QVariantList& items, int from, int count)
{
    QList<QVariantMap> records;
    for (int i = from; i < from + count && i < int(items.size()); ++i)
        records.append(items[i].toMap());
    return records;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Token pairs stay in this process's memory, never in the desktop's keyring.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/corvane-bench");
    QApplication application(argc, argv);
    const int pages = argc > 1 ? std::clamp(atoi(argv[1]), 2, 500) : 100;

    // Enough older posts besides the sample ones for every page to be full.
    servicetest::StandInProcess& service =
        e2e::service({QStringLiteral("--archive-posts"), QString::number(pages * kPageSize + 200)});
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
    auto home = app.panel<HomeTimeLineViewController>();
    const kit::TableViewPtr table = home->tableView();
    app.settle(500);

    double idleStart = mainThreadCpuMs();
    app.settle(kAfterMs);
    const double idle = mainThreadCpuMs() - idleStart;

    std::map<int, double> cost;
    // Page 1 again, as a pull to refresh asks for it.
    {
        app.advance(1);
        const double start = mainThreadCpuMs();
        e2e::pullToRefresh(app, *table);
        if (!app.waitFor([&] { return !home->isReloading(); })) {
            std::printf("page 1 did not come again\n");
            return 1;
        }
        app.settle(kAfterMs);
        cost[1] = mainThreadCpuMs() - start - idle;
        app.advance(1);
    }
    for (int page = 2; page <= pages; ++page) {
        const double start = mainThreadCpuMs();
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->frame().height()));
        if (!app.waitFor([&] { return home->items().size() == page * kPageSize && !home->isReloading(); })) {
            std::printf("page %d did not come (%lld posts listed)\n", page, qlonglong(home->items().size()));
            return 1;
        }
        app.settle(kAfterMs);
        cost[page] = mainThreadCpuMs() - start - idle;
        app.advance(1);
    }

    auto demo =
        e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin), QString::fromLatin1(servicetest::kDemoPassword));
    std::printf(
        "home timeline, %d pages of %d; main-thread processor time per page (idle %.2f ms per %d ms taken off):\n",
        pages, kPageSize, idle, kAfterMs);
    for (const int page : {1, 10, 50, 100}) {
        if (page > pages)
            break;
        const servicetest::Reply reply = demo->get(
            QStringLiteral("statuses/home_timeline.xml"),
            {{QStringLiteral("count"), QString::number(kPageSize)}, {QStringLiteral("page"), QString::number(page)}});
        QElapsedTimer timer;
        double xmlFloor = 1e9;
        for (int i = 0; i < 5; ++i) {
            timer.start();
            bareLibxml2Walk(reply.body);
            xmlFloor = std::min(xmlFloor, double(timer.nsecsElapsed()) / 1e6);
        }
        const double layoutFloor = bareLayoutMs(recordsOf(home->items(), (page - 1) * kPageSize, kPageSize));
        const double floor = xmlFloor + layoutFloor;
        std::printf(
            "  page %3d: %.2f ms, floor %.2f ms (libxml2 walk %.2f + layout %.2f): %.1fx the floor, %.2fx page 1\n",
            page, cost[page], floor, xmlFloor, layoutFloor, cost[page] / floor, cost[page] / cost[1]);
    }
    app.quit();
    return 0;
}
