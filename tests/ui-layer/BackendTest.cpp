// The Qt window, offscreen: what it paints, native widgets stacked under painted views, mouse
// input routed through the model, and scrolled lists moved in the backing store.
#include "Clock.h"
#include "WidgetView.h"
#include "WindowHost.h"
#include "controls/ActivityIndicatorView.h"
#include "controls/Button.h"
#include "images/Image.h"
#include "lists/ScrollView.h"
#include "lists/TableViewCell.h"
#include "text/Label.h"
#include "views/Painter.h"
#include "views/ViewController.h"
#include "views/Window.h"

#include <QApplication>
#include <QBackingStore>
#include <QDir>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>
#include <QWindow>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// Puts a view tree into a real Qt window and checks the pixels it paints and where mouse events
// end up. Scene builds the common setup, a red 1024 by 768 root view in a shown host. Tests then
// add views, grab an image or send events to the host, and compare. Changes go into the model
// only; the host has to pick them up, and frames are painted only when something visible changed.
// Tests that animate put a manual clock in place before the scene.
void ensureApp()
{
    // QApplication keeps references to argc and argv, so they must live as long as it does. The
    // application is created once and shared by the tests.
    static int argc = 1;
    static char name[] = "ui_backend_tests";
    static char* argv[] = {name, nullptr};
    if (!QCoreApplication::instance())
        new QApplication(argc, argv);
}

ViewPtr colored(const QRectF& frame, const QColor& color)
{
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(Color(color));
    return v;
}

// The host is declared last, so it is destroyed before the window and controller it shows. The
// constructor makes sure of the application first, since Qt cannot create a window without one.
struct Scene {
    std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    std::shared_ptr<ViewController> root = std::make_shared<ViewController>();
    std::unique_ptr<qt::WindowHost> host;
    Scene()
    {
        ensureApp();
        window->setRootViewController(root);
        root->view()->setBackgroundColor(Color(Qt::red));
        window->makeKeyAndVisible();
        host = std::make_unique<qt::WindowHost>(window);
        host->show();
    }
};

TEST(Backend, PaintsTheModelAndSavesAPng)
{
    Scene s;
    auto parent = colored({100, 100, 50, 50}, Qt::blue);
    parent->addSubview(colored({60, 0, 20, 20}, Qt::green)); // outside its parent: not clipped
    s.root->view()->addSubview(parent);
    QTemporaryDir dir;
    const QString path = dir.filePath("window.png");
    ASSERT_TRUE(s.host->saveScreenshot(path));
    const QImage png(path);
    ASSERT_EQ(png.size(), QSize(1024, 768));
    EXPECT_EQ(png.pixelColor(10, 10), QColor(Qt::red));
    EXPECT_EQ(png.pixelColor(120, 120), QColor(Qt::blue));
    EXPECT_EQ(png.pixelColor(165, 105), QColor(Qt::green));
    parent->setClipsToBounds(true);
    EXPECT_EQ(s.host->grabImage().pixelColor(165, 105), QColor(Qt::red));
}

TEST(Backend, PaintsPresentationValuesWhileTheModelIsAlreadyThere)
{
    ScopedManualClock time;
    Scene s;
    auto v = colored({0, 300, 100, 100}, Qt::blue);
    s.root->view()->addSubview(v);
    View::beginAnimations();
    View::setAnimationCurve(AnimationCurve::Linear);
    v->setFrame({200, 300, 100, 100});
    View::commitAnimations();
    // Half of the 0.2 s default: the square shows at x 100 to 200 while its model frame is already
    // 200 to 300. So 150 is blue, and 250 stays red until the move ends.
    time.clock.advance(0.1);
    const QImage mid = s.host->grabImage();
    EXPECT_EQ(mid.pixelColor(150, 350), QColor(Qt::blue));
    EXPECT_EQ(mid.pixelColor(250, 350), QColor(Qt::red)) << "the model frame is not what shows yet";
    time.clock.advance(0.1);
    EXPECT_EQ(s.host->grabImage().pixelColor(250, 350), QColor(Qt::blue));
}

TEST(Backend, RotationResizesTheWindowAndTellsTheRoot)
{
    class Root : public ViewController {
    public:
        int rotations = 0;
        bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation) override { return true; }
        void willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) override { ++rotations; }
    };
    ensureApp();
    Scene s;
    auto root = std::make_shared<Root>();
    s.window->setRootViewController(root);
    s.host->rotate();
    // Width and height swap as far as the screen has room (the offscreen screen is small).
    const QSize room = s.host->screen()->availableGeometry().size();
    const int frame = s.host->frameGeometry().height() - s.host->height();
    const QSize turned(768, std::clamp(room.height() - frame, 600, 1024));
    EXPECT_EQ(s.host->size(), turned);
    EXPECT_EQ(s.window->orientation(), InterfaceOrientation::Portrait);
    EXPECT_EQ(root->view()->frame(), QRectF(QPointF(), turned));
    EXPECT_EQ(root->rotations, 1);
    EXPECT_EQ(s.host->grabImage().size(), turned);
}

TEST(Backend, NativeWidgetIsCoveredByPaintedViewsAboveItAndClippedByItsAncestors)
{
    Scene s;
    s.root->view()->addSubview(colored({0, 0, 400, 400}, Qt::yellow)); // below the native widget
    auto clipper = std::make_shared<View>(QRectF(0, 0, 300, 1000));
    clipper->setClipsToBounds(true);
    auto* widget = new QWidget;
    widget->setAutoFillBackground(true);
    QPalette pal;
    pal.setColor(QPalette::Window, Qt::green);
    widget->setPalette(pal);
    auto native = qt::makeWidgetView(widget, {50, 50, 300, 200});
    clipper->addSubview(native);
    s.root->view()->addSubview(clipper);
    auto shadow = colored({200, 100, 300, 50}, QColor(0, 0, 0, 128)); // translucent, above
    s.root->view()->addSubview(shadow);
    const QImage shot = s.host->grabImage();
    EXPECT_EQ(shot.pixelColor(100, 200), QColor(Qt::green)) << "the widget shows over what lies below it";
    EXPECT_EQ(shot.pixelColor(320, 200), QColor(Qt::yellow)) << "clipped by its ancestor";
    const QColor over = shot.pixelColor(250, 120);
    EXPECT_NEAR(over.green(), 128, 3) << "half-transparent black over the green widget";
    EXPECT_EQ(over.red(), 0);
    EXPECT_NEAR(shot.pixelColor(450, 120).red(), 128, 3) << "the same shadow over painted red";
    native->setHidden(true);
    EXPECT_EQ(s.host->grabImage().pixelColor(100, 200), QColor(Qt::yellow));
}

TEST(Backend, MouseGoesThroughHitTestingAndReachesNativeWidgetsWhenTheyAreTheTarget)
{
    Scene s;
    auto* push = new QPushButton("native");
    int nativeClicks = 0;
    QObject::connect(push, &QPushButton::clicked, [&] { ++nativeClicks; });
    auto native = qt::makeWidgetView(push, {0, 0, 200, 100});
    s.root->view()->addSubview(native);
    auto button = Button::buttonWithType(ButtonType::Custom);
    button->setFrame({150, 0, 100, 100}); // covers the right end of the native one
    int modelTaps = 0;
    button->addTarget(
        nullptr, [&](Control*) { ++modelTaps; }, ControlEventTouchUpInside);
    s.root->view()->addSubview(button);
    s.host->syncScene();
    auto click = [&](QPointF at) {
        QMouseEvent press(QEvent::MouseButtonPress, at, s.host->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton, {});
        QApplication::sendEvent(s.host.get(), &press);
        QMouseEvent release(QEvent::MouseButtonRelease, at, s.host->mapToGlobal(at), Qt::LeftButton, Qt::NoButton, {});
        QApplication::sendEvent(s.host.get(), &release);
    };
    click({50, 50});
    EXPECT_EQ(nativeClicks, 1);
    EXPECT_EQ(modelTaps, 0);
    click({175, 50});
    EXPECT_EQ(nativeClicks, 1) << "the painted button above takes it";
    EXPECT_EQ(modelTaps, 1);
}

TEST(Backend, ChangesNobodyCanSeeDrawNoFramesASpinnerOnScreenDoes)
{
    ScopedManualClock time;
    Scene s;
    auto list = colored({0, 0, 300, 300}, Qt::white);
    list->setClipsToBounds(true);
    s.root->view()->addSubview(list);
    auto away = colored({10, 500, 20, 20}, Qt::blue); // below the list's end
    list->addSubview(away);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    spinner->setFrame({10, 400, 20, 20});
    list->addSubview(spinner);
    spinner->startAnimating();
    // Events are processed once before counting, so paints left over from earlier do not count.
    // Each tick then makes its change, moves the clock by 1/12 s and processes events, so that a
    // requested repaint happens within its own tick.
    auto framesOver = [&](int ticks, const std::function<void(int)>& change) {
        QCoreApplication::processEvents();
        const int before = s.host->framesPainted();
        for (int i = 0; i < ticks; ++i) {
            change(i);
            time.clock.advance(1.0 / 12);
            QCoreApplication::processEvents();
        }
        return s.host->framesPainted() - before;
    };
    auto nothing = [](int) {};
    // The result is dropped: these two ticks only let the paints caused by the setup settle.
    framesOver(2, nothing);
    // Both the recoloured square at y 500 and the running spinner at y 400 lie outside the list's
    // clip at 300, so 24 ticks, two seconds, must paint nothing.
    EXPECT_EQ(framesOver(24, [&](int i) { away->setBackgroundColor(Color(i % 2 ? Qt::blue : Qt::green)); }), 0);
    spinner->setFrame({10, 10, 20, 20});
    framesOver(2, nothing);
    // Moved to y 10, the spinner is inside the clip. Asking for 20 frames out of 24 ticks leaves
    // room for a few that bring no paint.
    EXPECT_GE(framesOver(24, nothing), 20);
}

// A row that draws its number and a slanted line, so a row painted in the wrong place shows.
class NumberedRow : public View {
public:
    NumberedRow(const QRectF& frame, int number) : View(frame), m_number(number) {}
    void drawRect(Painter& painter, const QRectF& rect) override
    {
        QPainter& p = painter.qpainter();
        p.setPen(Qt::black);
        p.drawLine(rect.topLeft(), rect.bottomRight());
        p.drawText(rect, Qt::AlignCenter, QString::number(m_number));
    }

private:
    int m_number;
};

// What the window's backing store holds (the offscreen platform keeps it as an image).
QImage* backingImage(QWidget& widget)
{
    QPaintDevice* device = widget.backingStore() ? widget.backingStore()->paintDevice() : nullptr;
    return device && device->devType() == QInternal::Image ? static_cast<QImage*>(device) : nullptr;
}

TEST(Backend, AScrolledListIsMovedInTheBackingStoreAndShowsWhatAFullRedrawShows)
{
    Scene s;
    auto list = std::make_shared<ScrollView>(QRectF(100, 50, 300, 400));
    list->setBackgroundColor(Color(Qt::white));
    std::vector<ViewPtr> rows;
    for (int i = 0; i < 40; ++i) {
        rows.push_back(std::make_shared<NumberedRow>(QRectF(0, i * 40, 300, 39), i));
        rows.back()->setBackgroundColor(Color(QColor::fromHsv(i * 9 % 360, 90, 230)));
        list->addSubview(rows.back());
    }
    s.root->view()->addSubview(list);
    s.root->view()->addSubview(colored({150, 120, 60, 60}, QColor(0, 0, 128, 120))); // over the list
    ASSERT_TRUE(s.host->paintFrame());
    QCoreApplication::processEvents(); // the window's first exposure
    s.host->paintFrame();
    QImage* store = backingImage(*s.host);
    ASSERT_TRUE(store);
    auto rgb = [](const QImage& image) { return image.convertToFormat(QImage::Format_RGB32); };

    // A pixel only the backing store has moves with the copy; a repaint would have lost it.
    store->setPixelColor(300, 400, Qt::magenta);
    list->setContentOffset(QPointF(0, 37));
    ASSERT_TRUE(s.host->paintFrame());
    EXPECT_EQ(store->pixelColor(300, 363), QColor(Qt::magenta)) << "what stays is copied, not painted";

    s.window->requestRepaint();
    s.host->paintFrame();

    struct Step {
        const char* what;
        double offset;
        int changedRow;
        int movedRow;
    } steps[] = {{"up by part of the list", 12, -1, -1},
                 {"down, a row changing in the same frame", 70, 3, -1},
                 {"up, a row moving down the list in the same frame", 50, -1, 4},
                 {"a fraction of a point further", 50.4, -1, -1},
                 {"past a fraction", 51.6, -1, -1},
                 {"further than the list is tall", 900, -1, -1},
                 {"back to the top, a row changing", 0, 2, -1}};
    auto scrollThrough = [&](const char* scene) {
        for (const Step& step : steps) {
            if (step.changedRow >= 0)
                rows[size_t(step.changedRow)]->setBackgroundColor(
                    Color(QColor::fromHsv(step.changedRow * 40, 200, 250)));
            if (step.movedRow >= 0)
                rows[size_t(step.movedRow)]->setFrame(rows[size_t(step.movedRow)]->frame().translated(0, 60));
            list->setContentOffset(QPointF(0, step.offset));
            s.host->paintFrame();
            EXPECT_EQ(rgb(*store), rgb(s.host->grabImage())) << scene << ": " << step.what;
        }
    };
    scrollThrough("the list alone");

    // A native widget under the list, covered by it: the list paints in the layer above the widget.
    auto* widget = new QWidget;
    widget->setAutoFillBackground(true);
    QPalette green;
    green.setColor(QPalette::Window, Qt::green);
    widget->setPalette(green);
    s.root->view()->insertSubviewAtIndex(qt::makeWidgetView(widget, {120, 80, 200, 200}), 0);
    s.host->paintFrame();
    scrollThrough("over a native widget");
}

// Rows of `image` within `area` (window points) that hold a pixel darker than `level` on white.
std::vector<int> inkRows(const QImage& image, const QRect& area, int level = 160)
{
    std::vector<int> rows;
    const double ratio = image.devicePixelRatio();
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(QPoint(int(x * ratio), int(y * ratio)))) < level) {
                rows.push_back(y);
                break;
            }
    return rows;
}

TEST(Backend, ALabelsLineHigherThanItsFrameIsDrawnWholeUnlessAnAncestorClips)
{
    Scene s;
    s.root->view()->setBackgroundColor(Color(Qt::white));
    auto panel = std::make_shared<View>(QRectF(0, 0, 600, 400));
    panel->setBackgroundColor(Color(Qt::white));
    s.root->view()->addSubview(panel);
    // A user row's name: bold 16 in a 16-point frame. Its line is 23 points high, centred on the
    // frame, so the "y" and the underscore reach below the frame's bottom at 116.
    auto name = std::make_shared<Label>(QRectF(20, 100, 400, 16));
    name->setBackgroundColor(Color::clearColor());
    name->setFont(Font::boldSystemFontOfSize(16));
    name->setText(QStringLiteral("旅行日记_小舟 Lily"));
    panel->addSubview(name);
    ASSERT_GT(name->font().lineHeight(), 22);

    const QRect below(20, 116, 400, 6);
    const QImage shot = s.host->grabImage();
    QDir().mkpath(QStringLiteral(CORVANE_BINARY_DIR "/artifacts"));
    shot.save(QStringLiteral(CORVANE_BINARY_DIR "/artifacts/label-line-beyond-frame.png"));
    EXPECT_GE(inkRows(shot, below).size(), 2u) << "descender and underscore below the frame";
    const auto inside = inkRows(s.host->grabImage(), QRect(20, 100, 400, 16));
    EXPECT_GE(inside.size(), 14u);

    // An ancestor that clips still clips.
    panel->setClipsToBounds(true);
    panel->setFrame(QRectF(0, 0, 600, 116));
    EXPECT_TRUE(inkRows(s.host->grabImage(), below).empty());
}

TEST(Backend, ASubtitleRowShowsBothLinesInsideTheRow)
{
    Scene s;
    s.root->view()->setBackgroundColor(Color(Qt::white));
    // The settings' current account: a 44-point row, the next row's opaque background below it.
    auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, QStringLiteral("c"));
    cell->setFrame(QRectF(0, 100, 500, 44));
    cell->textLabel()->setText(QStringLiteral("小伙伴阿明"));
    cell->detailTextLabel()->setText(QStringLiteral("(当前登录帐号)"));
    s.root->view()->addSubview(cell);
    auto next = std::make_shared<View>(QRectF(0, 144, 500, 44));
    next->setBackgroundColor(Color(Qt::white));
    s.root->view()->addSubview(next);
    cell->layoutIfNeeded();

    const QImage shot = s.host->grabImage();
    next->removeFromSuperview();
    const QImage uncovered = s.host->grabImage();
    // The detail line (grey text) is drawn whole: nothing of it lies under the next row, and it
    // stays clear of the row's last point, where a separator goes.
    const QRect detail(0, 124, 500, 30);
    const auto rows = inkRows(uncovered, detail, 200);
    ASSERT_FALSE(rows.empty());
    EXPECT_LT(rows.back(), 143);
    EXPECT_EQ(inkRows(shot, detail, 200), rows);
    // Both lines show, the name above the detail.
    const auto all = inkRows(shot, QRect(0, 100, 500, 44), 200);
    EXPECT_GE(all.size(), 24u);
    EXPECT_LT(all.front(), 110);
}

// A view that counts how often its content is drawn.
class Counting : public View {
public:
    using View::View;
    void drawRect(Painter& painter, const QRectF& rect) override
    {
        ++draws;
        painter.fillRect(rect, Color(Qt::magenta));
    }
    int draws = 0;
};

TEST(Backend, AViewThatOpaqueViewsAboveHideIsNotDrawn)
{
    QImage opaqueTile(8, 8, QImage::Format_ARGB32);
    opaqueTile.fill(QColor(0, 0, 200));
    QImage clearTile = opaqueTile;
    clearTile.setPixelColor(3, 3, QColor(0, 0, 200, 100));
    struct Case {
        const char* cover;
        Color color;
        double alpha;
        QRectF frame;
        bool drawn;
    } cases[] = {
        {"solid colour", Color(Qt::blue), 1.0, {50, 50, 200, 200}, false},
        {"picture without a clear pixel",
         Color::colorWithPatternImage(Image::imageWithQImage(opaqueTile)),
         1.0,
         {50, 50, 200, 200},
         false},
        {"two covers side by side", Color(Qt::blue), 1.0, {50, 50, 100, 200}, false},
        {"translucent colour", Color(QColor(0, 0, 255, 128)), 1.0, {50, 50, 200, 200}, true},
        {"picture with a clear pixel",
         Color::colorWithPatternImage(Image::imageWithQImage(clearTile)),
         1.0,
         {50, 50, 200, 200},
         true},
        {"solid colour, view alpha 0.9", Color(Qt::blue), 0.9, {50, 50, 200, 200}, true},
        {"part of it", Color(Qt::blue), 1.0, {50, 50, 200, 120}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cover);
        Scene s;
        auto under = std::make_shared<Counting>(QRectF(100, 100, 100, 100));
        s.root->view()->addSubview(under);
        auto cover = colored(c.frame, Qt::blue);
        cover->setBackgroundColor(c.color);
        cover->setAlpha(c.alpha);
        s.root->view()->addSubview(cover);
        if (c.frame.width() < 200) // the second half of the cover, in another subtree
            s.root->view()->addSubview(colored(c.frame.translated(100, 0), Qt::blue));
        const QImage shot = s.host->grabImage();
        EXPECT_EQ(under->draws > 0, c.drawn);
        if (!c.drawn) {
            EXPECT_EQ(shot.pixelColor(150, 150), c.color.isPattern() ? QColor(0, 0, 200) : QColor(Qt::blue));
            // Uncovered, it is drawn and shows.
            cover->removeFromSuperview();
            for (const auto& v : s.root->view()->subviews())
                if (v != under)
                    v->setHidden(true);
            EXPECT_EQ(s.host->grabImage().pixelColor(150, 150), QColor(Qt::magenta));
            EXPECT_EQ(under->draws, 1);
        }
    }
}

TEST(Backend, AChangeRepaintsOnlyItsPlaceWhileNativeWidgetsAreShown)
{
    Scene s;
    auto* widget = new QWidget;
    widget->setAutoFillBackground(true);
    s.root->view()->addSubview(qt::makeWidgetView(widget, {0, 0, 300, 300}));
    auto spot = colored({500, 500, 20, 20}, Qt::blue);
    s.root->view()->addSubview(spot);
    for (int turn = 0; turn < 20 && !(s.host->windowHandle() && s.host->windowHandle()->isExposed()); ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    s.host->paintFrame();
    // What Qt is asked to paint, in the window and in the layer above the widget.
    class Recorder : public QObject {
    public:
        QRegion painted;
        bool eventFilter(QObject* object, QEvent* event) override
        {
            if (event->type() == QEvent::Paint)
                painted += static_cast<QPaintEvent*>(event)->region().translated(static_cast<QWidget*>(object)->pos());
            return false;
        }
    } recorder;
    s.host->installEventFilter(&recorder);
    for (QObject* child : s.host->children())
        if (child != widget)
            child->installEventFilter(&recorder);
    for (int frame = 0; frame < 3; ++frame) {
        recorder.painted = QRegion();
        spot->setBackgroundColor(Color(frame % 2 ? Qt::blue : Qt::green));
        ASSERT_TRUE(s.host->paintFrame());
        EXPECT_EQ(recorder.painted.boundingRect(), QRect(500, 500, 20, 20));
    }
    EXPECT_EQ(s.host->grabImage().pixelColor(510, 510), QColor(Qt::green));
}

} // namespace
