// Time per painted frame of the logged-in application, offscreen at 1024 x 768 (at the pixel
// ratio QT_SCALE_FACTOR gives): its home timeline's real rows, with the avatars and pictures the
// stand-in serves decoded as the application decodes them and the emoji of their texts.
//   scroll  the list moves up and down through its first page: rows leave, reused rows come in
//           and are drawn with their new posts, and the list's area is painted again;
//   redraw  every row on screen draws its whole content again (text laid out, emoji, pictures);
//   slide   the panel moves sideways as in a drag: kept row bitmaps are only put on the screen.
// The floor of each is the bare blit of the same window: its finished picture painted by a plain
// Qt widget through the same paint path. Prints median and 95th percentile and the ratios.
// Usage: bench_paint [frames per scene, default 300] [last-frame.png]
#include "../AppBench.h"
#include "../Percentile.h"

#include "images/DevicePictureCache.h"
#include "lists/TableView.h"
#include "lists/TableViewCell.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextStream>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <vector>

namespace {

// A plain widget that only puts a finished picture of the window on the screen.
class BareBlit : public QWidget {
public:
    explicit BareBlit(QImage picture) : m_picture(std::move(picture))
    {
        setAttribute(Qt::WA_OpaquePaintEvent, true);
        setFixedSize(m_picture.deviceIndependentSize().toSize());
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter p(this);
        p.drawImage(QPointF(0, 0), m_picture);
    }

private:
    QImage m_picture;
};

struct Timing {
    double median = 0;
    double p95 = 0;
    int painted = 0;
};

// Runs `frames` frames of `step` (which changes the scene for frame f, then paints it) and times
// them, each with the turn of the event loop before it (pictures from the memory cache arrive in
// a later turn than the one that asked for them).
Timing timeFrames(int frames, const std::function<bool(int)>& step)
{
    std::vector<double> times;
    times.reserve(size_t(frames));
    int painted = 0;
    QElapsedTimer timer;
    for (int f = 0; f < frames; ++f) {
        timer.start();
        QCoreApplication::processEvents();
        painted += step(f) ? 1 : 0;
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    return {percentile(times, 0.5), percentile(times, 0.95), painted};
}

void markForDrawing(kit::View& view)
{
    view.setNeedsDisplay();
    for (const auto& sub : view.subviews())
        markForDrawing(*sub);
}

int fail(const QString& message)
{
    QTextStream(stderr) << "bench_paint: " << message << Qt::endl;
    return 1;
}

void report(const char* scene, const Timing& app, const Timing& floor, int frames)
{
    std::printf("%-7s frames %d/%d  median %.2f ms  p95 %.2f ms | floor (bare blit) median %.2f ms  p95 %.2f ms | "
                "ratio median %.1fx  p95 %.1fx\n",
                scene, app.painted, frames, app.median, app.p95, floor.median, floor.p95,
                floor.median > 0 ? app.median / floor.median : 0, floor.p95 > 0 ? app.p95 / floor.p95 : 0);
}

} // namespace

int main(int argc, char** argv)
{
    QTemporaryDir tempHome;
    for (const char* var : {"XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_CONFIG_HOME"})
        qputenv(var, (tempHome.path() + QLatin1Char('/') + QLatin1String(var)).toUtf8());
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(20, atoi(argv[1])) : 300;

    servicetest::StandInProcess service;
    if (!service.start())
        return fail(service.errorText());
    if (!benchsupport::storeDemoLogin(service, tempHome.path()))
        return fail(QStringLiteral("the demo login was refused"));
    benchsupport::RunningApp running;
    if (!running.waitForHome())
        return fail(QStringLiteral("the home timeline did not show"));
    kit::qt::WindowHost& host = *running.host;
    auto home = running.home();
    const kit::TableViewPtr table = home->tableView();
    // Every avatar and picture of the page, fetched and decoded once: scroll through it slowly.
    const double bottom = std::max(0.0, table->contentSize().height() - table->frame().height() - 100);
    for (double y = 0; y <= bottom; y += 200) {
        table->setContentOffset(QPointF(0, y));
        benchsupport::waitFor([] { return false; }, 300);
    }
    table->setContentOffset(QPointF(0, 0));
    benchsupport::waitFor([] { return false; }, 500);
    host.paintFrame();

    // The floor: the same window's picture, blitted by a bare widget.
    BareBlit bare(host.grabImage());
    bare.show();
    QCoreApplication::processEvents();
    const Timing floor = timeFrames(frames, [&](int) {
        bare.update();
        QCoreApplication::sendPostedEvents(&bare, QEvent::UpdateRequest);
        return true;
    });
    bare.hide();

    const Timing scroll = timeFrames(frames, [&](int f) {
        table->setContentOffset(QPointF(0, bottom * (1 - std::cos((f + 1) * 0.05)) / 2));
        return host.paintFrame();
    });
    table->setContentOffset(QPointF(0, 0));
    host.paintFrame();
    const Timing redraw = timeFrames(frames, [&](int) {
        for (const auto& cell : table->visibleCells())
            markForDrawing(*cell);
        return host.paintFrame();
    });
    const kit::ViewPtr panel = home->view();
    const QRectF parked = panel->frame();
    const Timing slide = timeFrames(frames, [&](int f) {
        panel->setFrame(parked.translated(-120 * std::sin((f + 1) * 0.05), 0));
        return host.paintFrame();
    });
    panel->setFrame(parked);

    std::printf("ratio %.1f, %d rows in the list\n", host.devicePixelRatioF(), int(home->items().size()));
    report("scroll", scroll, floor, frames);
    report("redraw", redraw, floor, frames);
    report("slide", slide, floor, frames);
    const kit::DevicePictureCache& pictures = kit::DevicePictureCache::shared();
    std::printf("pictures: %d device-size copies kept, %.0f KB of %.0f KB, %lld made in all\n", pictures.count(),
                double(pictures.bytes()) / 1024, double(pictures.capacity()) / 1024,
                static_cast<long long>(pictures.made()));
    if (argc > 2) {
        benchsupport::waitFor([] { return false; }, 300);
        host.saveScreenshot(QString::fromLocal8Bit(argv[2]));
    }
    return scroll.painted == frames && redraw.painted == frames && slide.painted == frames ? 0 : 1;
}
