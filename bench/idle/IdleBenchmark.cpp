// The application at rest: logged in, the home timeline shown, nobody touching it. Over the same
// number of seconds it measures first a bare Qt window (the floor) and then the application
// against a stand-in on a free port: CPU time as a share of the wall time, wakeups (the
// process's voluntary context switches, every thread) and frames drawn.
// Usage: bench_idle [seconds, default 60] [window.png]   (headless unless QT_QPA_PLATFORM says
// otherwise; the PNG is the window as it was left, at the screen's pixel ratio)
#include "../AppBench.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <sys/resource.h>

namespace {

struct Sample {
    double cpuSeconds = 0;
    long wakeups = 0;
};

Sample sample()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return {seconds(usage.ru_utime) + seconds(usage.ru_stime), usage.ru_nvcsw};
}

struct Figures {
    double cpuPercent = 0;
    double wakeupsPerSecond = 0;
    long frames = 0;
};

// Sits in the event loop for `seconds` and reports what the process spent meanwhile.
Figures measure(double seconds, const std::function<long()>& frames)
{
    const Sample before = sample();
    const long framesBefore = frames();
    QElapsedTimer wall;
    wall.start();
    // The event loop proper: it sleeps until something is due, as the application's does.
    QEventLoop loop;
    QTimer::singleShot(int(seconds * 1000), &loop, &QEventLoop::quit);
    loop.exec();
    const double elapsed = wall.nsecsElapsed() / 1e9;
    const Sample after = sample();
    return {100.0 * (after.cpuSeconds - before.cpuSeconds) / elapsed, (after.wakeups - before.wakeups) / elapsed,
            frames() - framesBefore};
}

class BareWindow : public QWidget {
public:
    long frames = 0;

protected:
    void paintEvent(QPaintEvent*) override { ++frames; }
};

int fail(const QString& message)
{
    QTextStream(stderr) << "bench_idle: " << message << Qt::endl;
    return 1;
}

double ratio(double value, double floor) { return floor > 0 ? value / floor : 0; }

} // namespace

int main(int argc, char** argv)
{
    const double seconds = argc > 1 ? std::max(5.0, atof(argv[1])) : 60.0;
    QTemporaryDir tempHome;
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(var, (tempHome.path() + QLatin1Char('/') + QLatin1String(var)).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication qapp(argc, argv);

    // The floor: a bare window of the same size, shown and left alone.
    Figures floor;
    {
        BareWindow bare;
        bare.setFixedSize(1024, 768);
        bare.show();
        benchsupport::waitFor([] { return false; }, 1000);
        floor = measure(seconds, [&] { return bare.frames; });
    }

    servicetest::StandInProcess service;
    if (!service.start())
        return fail(service.errorText());
    if (!benchsupport::storeDemoLogin(service, tempHome.path()))
        return fail(QStringLiteral("the demo login was refused"));

    benchsupport::RunningApp running;
    if (!running.waitForHome())
        return fail(QStringLiteral("the home timeline did not show"));
    // Pictures, the counts and the delayed configuration request come in the first seconds.
    benchsupport::waitFor([] { return false; }, 8000);
    kit::qt::WindowHost* host = running.host.get();
    const Figures app = measure(seconds, [&] { return long(host->framesPainted()); });

    std::printf("idle %.0f s  floor (bare Qt window): cpu %.3f %%  wakeups %.2f/s  frames %ld\n", seconds,
                floor.cpuPercent, floor.wakeupsPerSecond, floor.frames);
    std::printf("idle %.0f s  application:            cpu %.3f %%  wakeups %.2f/s  frames %ld  "
                "(ratio to floor: cpu %.1fx, wakeups %.1fx)\n",
                seconds, app.cpuPercent, app.wakeupsPerSecond, app.frames, ratio(app.cpuPercent, floor.cpuPercent),
                ratio(app.wakeupsPerSecond, floor.wakeupsPerSecond));
    std::printf("goal: cpu under 0.5 %% and no frames but the unread poll's (one poll each 30 s)\n");

    if (argc > 2 && !host->saveScreenshot(QString::fromLocal8Bit(argv[2])))
        return fail(QStringLiteral("the screenshot could not be written"));
    return 0;
}
