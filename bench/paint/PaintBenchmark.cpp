// Time per painted frame of the logged-in application, offscreen at 1024 x 768 (at the pixel
// ratio QT_SCALE_FACTOR gives): its home timeline's real rows, with the avatars and pictures the
// stand-in serves decoded as the application decodes them and the emoji of their texts.
//   scroll  the list moves up and down through its first page: rows leave, reused rows come in
//           and are drawn with their new posts, and what the list shows changes;
//   redraw  every row on screen draws its whole content again (text laid out, emoji, pictures);
//   slide   the panel moves sideways as in a drag: kept row bitmaps are only put on the screen.
// Two floors, timed in the same run:
//   list view  a bare QListView whose QStyledItemDelegate draws the same rows (the same texts,
//              fonts, avatars and thumbnails) where the home list lies, doing the same scene
//              (Qt scrolls it by copying what stays, repaints it whole, moves it sideways);
//   bare blit  the window's finished picture painted by a plain Qt widget.
// Prints median, 95th percentile and the longest frame of each, and the ratios to the list view.
// The notices the application offers at start (the demo's welcome, the follow prompt) count as
// seen today, so every scene shows the list alone, as the floor does.
// Usage: bench_paint [frames per scene, default 300] [last-frame.png [floor-list-view.png]]
#include "../AppBench.h"
#include "../Percentile.h"

#include "Record.h"
#include "UserDefaults.h"
#include "common/AppUtilMetrics.h"
#include "core/util.h"
#include "images/DevicePictureCache.h"
#include "images/Image.h"
#include "images/WebImageManager.h"
#include "lists/TableView.h"
#include "lists/TableViewCell.h"
#include "presentation/AlertView.h"
#include "text/EmojiMapping.h"
#include "text/Font.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QStringListModel>
#include <QStyledItemDelegate>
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

// What one home row shows, taken from its record as the row takes it.
struct FloorRow {
    int height = 0;
    int textHeight = 0;
    int quoteHeight = 0;
    bool hasPic = false;
    bool rtHasPic = false;
    bool quoted = false;
    QString name, time, text, quote, source, counts;
    QImage avatar, thumbnail;
};

QImage memoryPicture(const QString& address)
{
    const kit::ImagePtr image =
        address.isEmpty() ? nullptr : kit::WebImageManager::sharedManager().imageFromMemory(QUrl(address));
    return image ? image->qimage() : QImage();
}

QImage resource(const char* name)
{
    const kit::ImagePtr image = kit::Image::imageNamed(QString::fromLatin1(name));
    return image ? image->qimage() : QImage();
}

FloorRow floorRow(QVariantMap record)
{
    FloorRow r;
    r.height = AppUtil::calcHeightForWeibo(record);
    r.textHeight = kit::intValue(record.value(QStringLiteral("weiboTextHeight")));
    r.quoteHeight = kit::intValue(record.value(QStringLiteral("weiboRTAreaHeight")));
    const QVariantMap calculated = kit::rec(record, QStringLiteral("calculatedInfo"));
    r.hasPic = kit::str(calculated, QStringLiteral("weiboHasPic")) == QLatin1String("1");
    r.rtHasPic = kit::str(calculated, QStringLiteral("weiboRTHasPic")) == QLatin1String("1");
    const QVariantMap user = kit::rec(record, QStringLiteral("user"));
    r.name = kit::str(user, QStringLiteral("screen_name"));
    r.time = convertToTime(kit::str(record, QStringLiteral("created_at")));
    // The texts as the rows lay them out, emoji mapped.
    r.text = kit::emojiDisplayText(AppUtil::weiboDisplayText(record));
    const QVariantMap quoted = kit::rec(record, QStringLiteral("retweeted_status"));
    r.quoted = record.contains(QStringLiteral("retweeted_status"));
    if (r.quoted)
        r.quote = kit::emojiDisplayText(AppUtil::quotedWeiboText(quoted));
    r.source = QStringLiteral("来自%1").arg(kit::str(kit::rec(record, QStringLiteral("source")), QStringLiteral("a")));
    if (record.contains(QStringLiteral("crNum"))) {
        const QVariantMap counts = kit::rec(record, QStringLiteral("crNum"));
        r.counts = QStringLiteral("转发(%1) | 评论(%2)")
                       .arg(kit::str(counts, QStringLiteral("rt")), kit::str(counts, QStringLiteral("comments")));
    }
    r.avatar = memoryPicture(kit::str(user, QStringLiteral("profile_image_url")));
    if (r.hasPic)
        r.thumbnail = memoryPicture(kit::str(record, QStringLiteral("thumbnail_pic")));
    else if (r.rtHasPic)
        r.thumbnail = memoryPicture(kit::str(quoted, QStringLiteral("thumbnail_pic")));
    return r;
}

// Draws a home row the plain way: pictures scaled as they are drawn, texts laid out at every paint.
class FloorDelegate : public QStyledItemDelegate {
public:
    explicit FloorDelegate(const std::vector<FloorRow>& rows)
        : m_rows(rows), m_background(resource("gengral_cellBg.png")), m_shadow(resource("gengral_avatarShadow.png")),
          m_quoteBackground(resource("gengral_quoteBg.png")), m_pictureFrame(resource("gengral_picBg.png")),
          m_name(kit::Font::boldSystemFontOfSize(18).qfont()), m_text(kit::Font::systemFontOfSize(18).qfont()),
          m_small(kit::Font::systemFontOfSize(12).qfont())
    {
    }

    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        return QSize(477, m_rows[size_t(index.row())].height);
    }

    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        const FloorRow& r = m_rows[size_t(index.row())];
        p->save();
        p->translate(option.rect.topLeft());
        p->drawImage(QRectF(0, 0, option.rect.width(), r.height), m_background);
        p->drawImage(QRectF(12, 11, 46, 46), r.avatar);
        p->drawImage(QRectF(10, 10, 50, 50), m_shadow);
        p->setPen(Qt::black);
        p->setFont(m_name);
        p->drawText(QRectF(70, 10, 200, 25), Qt::TextWrapAnywhere, r.name);
        p->setFont(m_small);
        p->drawText(QRectF(250, 10, 200, 14), Qt::AlignRight, r.time);
        p->setFont(m_text);
        p->drawText(QRectF(70, 35, r.hasPic ? 288 : 380, r.textHeight + 1), Qt::TextWordWrap, r.text);
        if (r.quoted) {
            p->drawImage(QRectF(70, r.textHeight + 43, 379, r.quoteHeight - 8), m_quoteBackground);
            p->drawText(QRectF(82, r.textHeight + 59, r.rtHasPic ? 278 : 350, r.quoteHeight - 44), Qt::TextWordWrap,
                        r.quote);
        }
        const double sourceY = r.textHeight + r.quoteHeight + 44;
        p->setFont(m_small);
        p->drawText(QRectF(70, sourceY, 220, 16), Qt::TextWordWrap, r.source);
        if (!r.counts.isEmpty())
            p->drawText(QRectF(250, sourceY, 200, 14), Qt::AlignRight, r.counts);
        if (r.hasPic || r.rtHasPic) {
            const double top = r.hasPic ? 25 : r.textHeight + 53;
            p->drawImage(QRectF(368, top, 105, 118), m_pictureFrame);
            if (!r.thumbnail.isNull()) {
                // Aspect fill: the middle square of the picture.
                const int side = std::min(r.thumbnail.width(), r.thumbnail.height());
                const QRect middle((r.thumbnail.width() - side) / 2, (r.thumbnail.height() - side) / 2, side, side);
                p->drawImage(QRectF(376, top + 26, 80, 80), r.thumbnail, middle);
            }
        }
        p->restore();
    }

private:
    const std::vector<FloorRow>& m_rows;
    QImage m_background, m_shadow, m_quoteBackground, m_pictureFrame;
    QFont m_name, m_text, m_small;
};

struct Timing {
    double median = 0;
    double p95 = 0;
    double max = 0;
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
    return {percentile(times, 0.5), percentile(times, 0.95), *std::max_element(times.begin(), times.end()), painted};
}

void markForDrawing(kit::View& view)
{
    view.setNeedsDisplay();
    for (const auto& sub : view.subviews())
        markForDrawing(*sub);
}

// Takes away a notice that showed anyway (false when there was none).
bool dismissNotices(kit::Window& window)
{
    bool found = false;
    const std::vector<kit::ViewPtr> shown = window.subviews();
    for (const kit::ViewPtr& view : shown)
        if (auto box = std::dynamic_pointer_cast<kit::PresentedBox>(view)) {
            box->dismissWithClickedButtonIndex(-1, false);
            found = true;
        }
    return found;
}

int fail(const QString& message)
{
    QTextStream(stderr) << "bench_paint: " << message << Qt::endl;
    return 1;
}

void report(const char* scene, const Timing& app, const Timing& list, const Timing& blit, int frames)
{
    auto ratio = [](double a, double b) { return b > 0 ? a / b : 0; };
    std::printf("%-7s frames %d/%d  median %.2f ms  p95 %.2f ms  max %.2f ms | floor (list view) median %.2f ms  "
                "p95 %.2f ms  max %.2f ms | floor (bare blit) median %.2f ms  p95 %.2f ms  max %.2f ms | "
                "ratio to the list view median %.2fx  p95 %.2fx\n",
                scene, app.painted, frames, app.median, app.p95, app.max, list.median, list.p95, list.max, blit.median,
                blit.p95, blit.max, ratio(app.median, list.median), ratio(app.p95, list.p95));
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
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    const QString now = QString::number(QDateTime::currentSecsSinceEpoch());
    defaults.setObject(now, QStringLiteral("app_last_alert_time"));
    defaults.setObject(now, QStringLiteral("app_last_check_follow_time"));
    defaults.synchronize();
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
    int notices = dismissNotices(*running.window) ? 1 : 0;
    host.paintFrame();

    // The list view floor: the same rows where the home list lies, in a window of the same size.
    std::vector<FloorRow> rows;
    for (const QVariant& record : home->items())
        rows.push_back(floorRow(record.toMap()));
    const QRectF listRect = table->superview()->convertRectToView(table->frame(), nullptr);
    QWidget floorWindow;
    floorWindow.setFixedSize(running.window->bounds().size().toSize());
    QPalette dark = floorWindow.palette();
    dark.setColor(QPalette::Window, QColor(40, 44, 50));
    floorWindow.setPalette(dark);
    floorWindow.setAutoFillBackground(true);
    auto* list = new QListView(&floorWindow);
    list->setGeometry(listRect.toRect());
    list->setFrameShape(QFrame::NoFrame);
    list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setSelectionMode(QAbstractItemView::NoSelection);
    QPalette listPalette = list->palette();
    listPalette.setColor(QPalette::Base, QColor::fromRgbF(0.961, 0.961, 0.961));
    list->setPalette(listPalette);
    QStringListModel model(QStringList(qsizetype(rows.size()), QString()));
    FloorDelegate delegate(rows);
    list->setItemDelegate(&delegate);
    list->setModel(&model);
    floorWindow.show();
    benchsupport::waitFor([] { return false; }, 300);
    auto paintFloor = [&] {
        QCoreApplication::sendPostedEvents(&floorWindow, QEvent::UpdateRequest);
        return true;
    };
    QScrollBar* bar = list->verticalScrollBar();
    const Timing listScroll = timeFrames(frames, [&](int f) {
        bar->setValue(int(std::lround(bottom * (1 - std::cos((f + 1) * 0.05)) / 2)));
        return paintFloor();
    });
    bar->setValue(0);
    paintFloor();
    const Timing listRedraw = timeFrames(frames, [&](int) {
        list->viewport()->update();
        return paintFloor();
    });
    const QPoint listPlace = list->pos();
    const Timing listSlide = timeFrames(frames, [&](int f) {
        list->move(listPlace + QPoint(int(std::lround(-120 * std::sin((f + 1) * 0.05))), 0));
        return paintFloor();
    });
    floorWindow.hide();

    // The bare blit floor: the same window's picture, blitted by a bare widget.
    BareBlit bare(host.grabImage());
    bare.show();
    QCoreApplication::processEvents();
    const Timing blit = timeFrames(frames, [&](int) {
        bare.update();
        QCoreApplication::sendPostedEvents(&bare, QEvent::UpdateRequest);
        return true;
    });
    bare.hide();

    notices += dismissNotices(*running.window) ? 1 : 0;
    host.paintFrame();
    long shownOffset = 0;
    const Timing scroll = timeFrames(frames, [&](int f) {
        const double y = bottom * (1 - std::cos((f + 1) * 0.05)) / 2;
        table->setContentOffset(QPointF(0, y));
        // The list shows its content at whole points: a step within one has nothing new to show.
        const bool moves = std::lround(y) != shownOffset;
        shownOffset = std::lround(y);
        return host.paintFrame() || !moves;
    });
    table->setContentOffset(QPointF(0, 0));
    notices += dismissNotices(*running.window) ? 1 : 0;
    host.paintFrame();
    const Timing redraw = timeFrames(frames, [&](int) {
        for (const auto& cell : table->visibleCells())
            markForDrawing(*cell);
        return host.paintFrame();
    });
    const kit::ViewPtr panel = home->view();
    const QRectF parked = panel->frame();
    notices += dismissNotices(*running.window) ? 1 : 0;
    host.paintFrame();
    const Timing slide = timeFrames(frames, [&](int f) {
        panel->setFrame(parked.translated(-120 * std::sin((f + 1) * 0.05), 0));
        return host.paintFrame();
    });
    panel->setFrame(parked);

    std::printf("ratio %.1f, %d rows in the list, %d of them drawn by the list view floor\n", host.devicePixelRatioF(),
                int(home->items().size()), int(rows.size()));
    if (notices)
        std::printf("a notice showed and was dismissed before %d of the scenes\n", notices);
    report("scroll", scroll, listScroll, blit, frames);
    report("redraw", redraw, listRedraw, blit, frames);
    report("slide", slide, listSlide, blit, frames);
    const kit::DevicePictureCache& pictures = kit::DevicePictureCache::shared();
    std::printf("pictures: %d device-size copies kept, %.0f KB of %.0f KB, %lld made in all\n", pictures.count(),
                double(pictures.bytes()) / 1024, double(pictures.capacity()) / 1024,
                static_cast<long long>(pictures.made()));
    if (argc > 2) {
        benchsupport::waitFor([] { return false; }, 300);
        host.saveScreenshot(QString::fromLocal8Bit(argv[2]));
        if (argc > 3) {
            floorWindow.show();
            bar->setValue(0);
            list->move(listPlace);
            benchsupport::waitFor([] { return false; }, 300);
            floorWindow.grab().save(QString::fromLocal8Bit(argv[3]), "PNG");
        }
    }
    return scroll.painted == frames && redraw.painted == frames && slide.painted == frames ? 0 : 1;
}
