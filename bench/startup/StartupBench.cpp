// One measured start of the application: from the process start to the first painted home
// timeline with its 20 posts, then the peak resident memory after 10 pages (200 posts).
//
// The stand-in is started first and the demo account's login stored, as after an earlier run
// (that preparation is timed apart and left out). Then the application starts as the program
// entry starts it, on the real clock, and restores the login itself. Prints one line of
// key=value figures. With --bare-window it measures the floor instead: a bare Qt window's first
// paint from the process start.
#include "../AppBench.h"
#include "QXTwitterParserDelegate.h"
#include "QXTwitterUserLibXMLParser.h"
#include "StandInClient.h"
#include "StandInProcess.h"
#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/RootViewController.h"
#include "shell/StackScrollViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "lists/TableView.h"
#include "views/Application.h"
#include "views/Window.h"
#include <Settings.h>
#include <WindowHost.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QThread>
#include <QWidget>
#include <QXmlStreamReader>

#include <cstdio>
#include <functional>
#include <unistd.h>

namespace {

// Seconds since this process started (its start time in /proc against the uptime now).
double secondsSinceProcessStart()
{
    QFile stat(QStringLiteral("/proc/self/stat"));
    QFile uptime(QStringLiteral("/proc/uptime"));
    if (!stat.open(QIODevice::ReadOnly) || !uptime.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray line = stat.readAll();
    // Fields after the command name (which may hold blanks) start after the last ')'.
    const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
    if (fields.size() < 20)
        return -1;
    const double startTicks = fields.at(19).toDouble(); // field 22: start time
    const double now = uptime.readAll().split(' ').first().toDouble();
    return now - startTicks / double(sysconf(_SC_CLK_TCK));
}

long peakResidentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    return -1;
}

int topLevelStatuses(const QByteArray& xml)
{
    QXmlStreamReader reader(xml);
    int depth = 0;
    int count = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && ++depth == 2 && reader.name() == QLatin1String("status"))
            ++count;
        else if (reader.isEndElement())
            --depth;
    }
    return count;
}

int fail(const QString& message)
{
    QTextStream(stderr) << "startup_bench: " << message << Qt::endl;
    return 1;
}

// The floor: a bare Qt window of the application's size, from the process start to its first
// paint. Prints bare_window_first_paint_s=... .
int bareWindow(double atMain)
{
    struct Window : QWidget {
        bool painted = false;
        void paintEvent(QPaintEvent*) override
        {
            QPainter(this).fillRect(rect(), Qt::white);
            painted = true;
        }
    } window;
    window.resize(1024, 768);
    window.show();
    if (!benchsupport::waitFor([&] { return window.painted; }, 20000))
        return fail(QStringLiteral("the bare window was never painted"));
    std::printf("bare_window_first_paint_s=%.3f process_to_main_s=%.3f\n", secondsSinceProcessStart(), atMain);
    return 0;
}

} // namespace

using benchsupport::waitFor;

int main(int argc, char** argv)
{
    const double atMain = secondsSinceProcessStart();
    QElapsedTimer sinceMain;
    sinceMain.start();

    QTemporaryDir tempHome;
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(var, (tempHome.path() + QLatin1Char('/') + QLatin1String(var)).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);
    const qint64 appMadeMs = sinceMain.elapsed();
    if (qapp.arguments().contains(QStringLiteral("--bare-window")))
        return bareWindow(atMain);

    // --- preparation (not timed): the stand-in, enough posts, a stored login ------------------
    QElapsedTimer preparation;
    preparation.start();
    servicetest::StandInProcess service;
    if (!service.start())
        return fail(service.errorText());
    const auto token = benchsupport::storeDemoLogin(service, tempHome.path());
    if (!token)
        return fail(QStringLiteral("the demo login was refused"));
    servicetest::StandInClient client(service);
    client.setToken(*token);
    const int listed = topLevelStatuses(
        client.get(QStringLiteral("statuses/home_timeline.xml"), {{QStringLiteral("count"), QStringLiteral("200")}})
            .body);
    for (int i = listed; i < 200; ++i)
        client.post(QStringLiteral("statuses/update.xml"),
                    {{QStringLiteral("status"), QStringLiteral("第%1条测试微博").arg(i + 1)}});
    const qint64 preparationMs = preparation.elapsed();

    // --- the measured start, as the program entry does it --------------------------------------
    QElapsedTimer launch;
    launch.start();
    auto running = std::make_unique<benchsupport::RunningApp>();
    kit::qt::WindowHost* host = running->host.get();
    auto homePanel = [&] { return running->home(); };
    int framesAtData = -1;
    const bool painted = waitFor(
        [&] {
            auto home = homePanel();
            if (framesAtData < 0) {
                if (home && home->items().size() == 20)
                    framesAtData = host->framesPainted();
                return false;
            }
            return host->framesPainted() > framesAtData;
        },
        20000);
    const qint64 launchToPaintMs = launch.elapsed();
    if (!painted)
        return fail(QStringLiteral("the home timeline was not painted"));
    const double firstTimeline = atMain + appMadeMs / 1000.0 + launchToPaintMs / 1000.0;

    // --- ten pages --------------------------------------------------------------------------------
    auto home = homePanel();
    for (int page = 2; page <= 10; ++page) {
        const kit::TableViewPtr table = home->tableView();
        waitFor([&] { return !home->isReloading(); }, 20000);
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->frame().height()));
        if (!waitFor([&] { return home->items().size() >= page * 20 && !home->isReloading(); }, 20000))
            break;
        // Let the new rows be drawn, as a user scrolling through them would see them.
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->frame().height() - 600));
        waitFor([] { return false; }, 30);
    }
    const qsizetype posts = home->items().size();
    const long peakKiB = peakResidentKiB();

    std::printf("first_timeline_s=%.3f process_to_main_s=%.3f qapplication_ms=%lld launch_to_paint_ms=%lld "
                "preparation_ms=%lld posts=%lld peak_rss_mib=%.1f\n",
                firstTimeline, atMain, (long long)appMadeMs, (long long)launchToPaintMs, (long long)preparationMs,
                (long long)posts, peakKiB / 1024.0);

    running.reset();
    service.stop();
    return posts >= 200 ? 0 : 2;
}
