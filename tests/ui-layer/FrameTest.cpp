// What a change makes the window paint again: frames asked for, the regions and layers repainted,
// animations that cannot be seen asking for nothing, kept bitmaps at the screen's density, and
// scrolls that move what stays by a copy and paint only what it uncovers.
#include "Clock.h"
#include "GuiApp.h"
#include "controls/ActivityIndicatorView.h"
#include "images/Image.h"
#include "lists/ScrollView.h"
#include "text/Label.h"
#include "views/NativeView.h"
#include "views/Window.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// Drives a Window by hand and checks what each change makes it paint. Frames owns a manual clock
// and the window, counts the frames the window asks for and takes them through prepareFrame(),
// which returns one damaged region per layer. The tests add views, take a frame to settle that
// damage, then change something and look at the regions of the next frame, so a frame has to be
// taken between two changes that are to be told apart. The later tests read pixels instead, from a
// label's kept bitmap and from a pattern drawn into an image.
ViewPtr colored(const QRectF& frame, const QColor& color, View& into)
{
    auto v = std::make_shared<View>(frame);
    v->setBackgroundColor(Color(color));
    into.addSubview(v);
    return v;
}

// A window whose frames are taken by the test, as the backend takes them.
struct Frames {
    // Declared before the window, so it is constructed first and destroyed last: the manual clock
    // is in place for the window's whole life.
    ScopedManualClock time;
    std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    int requested = 0;
    Frames()
    {
        ensureGuiApp();
        window->setRepaintHandler([this] { ++requested; });
        // Takes the frame a new window owes, then zeroes the counter, so that each test counts
        // only the requests its own changes cause.
        window->prepareFrame();
        requested = 0;
    }
    // Runs `seconds` of time, taking every frame asked for.
    void run(double seconds)
    {
        // Sixty steps to the second: run(0.5) makes 30. The clock moves before needsFrame() is
        // asked, so a timer firing in a step has its frame taken in that same step.
        for (int step = 0; step < int(seconds * 60); ++step) {
            time.clock.advance(1.0 / 60);
            if (window->needsFrame())
                window->prepareFrame();
        }
    }
};

TEST(Frames, AChangeRepaintsWhereTheViewWasAndIsInItsOwnLayerOnly)
{
    Frames f;
    auto a = colored({10, 10, 100, 50}, Qt::blue, *f.window);
    colored({500, 500, 50, 50}, Qt::green, *f.window);
    auto native = std::make_shared<NativeView>(QRectF(600, 0, 100, 100));
    f.window->addSubview(native);
    auto above = colored({0, 400, 80, 80}, Qt::red, *f.window); // painted above the native: layer 1
    f.window->prepareFrame();
    // Four views were added and one frame was asked for: further changes add no request until
    // prepareFrame() has taken the pending one.
    EXPECT_EQ(f.requested, 1);

    a->setBackgroundColor(Color(Qt::yellow));
    a->setAlpha(0.5);
    EXPECT_EQ(f.requested, 2) << "one frame for any number of changes";
    auto damage = f.window->prepareFrame();
    // One native view splits the window's own painting in two: what lies below it is layer 0, what
    // lies above it layer 1.
    ASSERT_EQ(damage.size(), 2u);
    EXPECT_EQ(damage[0], QRegion(10, 10, 100, 50));
    EXPECT_TRUE(damage[1].isEmpty());

    a->setFrame({300, 10, 100, 50});
    damage = f.window->prepareFrame();
    EXPECT_EQ(damage[0], QRegion(10, 10, 100, 50) + QRegion(300, 10, 100, 50)) << "where it was and where it is";

    // A subview drawing outside its parent moves with it.
    auto child = colored({150, 0, 20, 20}, Qt::black, *a);
    // Takes the damage of adding the child, so that the next frame holds only what the move
    // causes.
    f.window->prepareFrame();
    a->setFrame({300, 100, 100, 50});
    damage = f.window->prepareFrame();
    // QRegion::contains(QRect) is true on any overlap, not only on full cover. The child goes from
    // (450, 10) to (450, 100) in the window, 20 points square, so the probes at y 0 and y 90 each
    // overlap it by 10 points. The parent spans x 300 to 400 and cannot satisfy either probe.
    EXPECT_TRUE(damage[0].contains(QRect(450, 0, 20, 20)) && damage[0].contains(QRect(450, 90, 20, 20)));

    above->setBackgroundColor(Color(Qt::cyan));
    damage = f.window->prepareFrame();
    EXPECT_TRUE(damage[0].isEmpty());
    EXPECT_EQ(damage[1], QRegion(0, 400, 80, 80));

    f.window->setNeedsLayout();
    EXPECT_TRUE(f.window->needsFrame());
    damage = f.window->prepareFrame();
    EXPECT_TRUE(damage[0].isEmpty() && damage[1].isEmpty()) << "laying out alone paints nothing";
}

TEST(Frames, ChangesThatCannotBeSeenRepaintNothing)
{
    // Each case changes only a background colour, so whether there is damage depends on nothing
    // but whether the view can be seen.
    Frames f;
    auto clip = colored({0, 0, 300, 300}, Qt::white, *f.window);
    clip->setClipsToBounds(true);
    auto inside = colored({10, 10, 50, 50}, Qt::blue, *clip);
    auto clippedAway = colored({10, 400, 50, 50}, Qt::blue, *clip);
    auto offWindow = colored({1100, 10, 50, 50}, Qt::blue, *f.window);
    auto under = colored({600, 100, 50, 50}, Qt::blue, *f.window);
    // Spans (590, 90) to (690, 190) and so holds all of `under`, which ends at (650, 150). Being
    // added later it is painted on top, and its opaque colour hides what is below.
    auto cover = colored({590, 90, 100, 100}, Qt::gray, *f.window);
    auto halfCover = colored({20, 10, 50, 50}, QColor(0, 0, 0, 100), *f.window); // translucent: hides nothing
    f.window->prepareFrame();

    struct Case {
        const char* what;
        ViewPtr view;
        bool seen;
    } cases[] = {{"inside its clipping parent", inside, true},
                 {"clipped away by its parent", clippedAway, false},
                 {"outside the window", offWindow, false},
                 {"under an opaque view", under, false}};
    for (const Case& c : cases) {
        c.view->setBackgroundColor(Color(Qt::magenta));
        const auto damage = f.window->prepareFrame();
        // With no native view in this window there is a single layer, so damage[0] is all there is
        // to look at.
        EXPECT_EQ(!damage[0].isEmpty(), c.seen) << c.what;
        EXPECT_EQ(f.window->scene().isVisible(c.view.get()), c.seen) << c.what;
    }
    // The cover going away shows what was under it.
    cover->setAlpha(0.5);
    EXPECT_TRUE(f.window->prepareFrame()[0].contains(QRect(600, 100, 50, 50)));
    EXPECT_TRUE(f.window->scene().isVisible(under.get()));
    // A view taken out is repainted where it was.
    inside->removeFromSuperview();
    EXPECT_TRUE(f.window->prepareFrame()[0].contains(QRect(10, 10, 50, 50)));
}

TEST(Frames, ASpinnerThatCannotBeSeenStopsTickingAndStartsAgainWhenShown)
{
    Frames f;
    auto list = colored({0, 0, 300, 300}, Qt::white, *f.window);
    list->setClipsToBounds(true);
    auto spinner = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::Gray);
    spinner->setFrame({10, 10, 20, 20});
    list->addSubview(spinner);
    spinner->startAnimating();
    f.run(1);
    // About 12 requests a second, well below the 60 steps run() makes: the spinner asks for a
    // frame per tick, not per step.
    EXPECT_GE(f.requested, 11);
    EXPECT_LE(f.requested, 13);

    // Scrolled out of its list: after the tick that notices, nothing more.
    spinner->setFrame({10, 400, 20, 20});
    // Leaves time for the tick that finds the spinner hidden, before the counter is zeroed for the
    // long run.
    f.run(0.5);
    f.requested = 0;
    const int pending = f.time.clock.pendingCount();
    f.run(10);
    EXPECT_EQ(f.requested, 0);
    // "Less than pending + 1" means no more than before: ten hidden seconds may not pile up
    // timers.
    EXPECT_LT(f.time.clock.pendingCount(), pending + 1);
    // Being hidden pauses the ticks but not the animating state, which is why showing it again
    // needs no second startAnimating().
    EXPECT_TRUE(spinner->isAnimating());

    spinner->setFrame({10, 10, 20, 20});
    f.run(1);
    EXPECT_GE(f.requested, 10) << "ticks again once a frame shows it";

    // Under an opaque view painted after it.
    auto cover = colored({0, 0, 100, 100}, Qt::black, *f.window);
    f.run(0.5);
    f.requested = 0;
    f.run(5);
    EXPECT_EQ(f.requested, 0);
    cover->removeFromSuperview();
    f.run(1);
    EXPECT_GE(f.requested, 10);
}

// The ink's bounding box (pixels darker than mid grey).
QRect ink(const QImage& image)
{
    // Starts null, and uniting a null rectangle with a pixel gives just that pixel, so an image
    // without ink returns an empty box. The alpha test keeps fully transparent pixels out, as
    // their colour can read as black.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(image.pixel(x, y)) > 0 && qGray(image.pixel(x, y)) < 128)
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST(Frames, KeptBitmapsAreMadeAtTheWindowsPixelRatioWithTheSameLayout)
{
    Frames f;
    auto label = std::make_shared<Label>(QRectF(10, 10, 201, 41));
    label->setText(QString::fromUtf8("清晰 Sharp text 测试"));
    f.window->addSubview(label);
    ASSERT_TRUE(label->updateContentImage());
    // A deep copy, because the label's own bitmap is remade at the new ratio below.
    const QImage one = label->contentImage()->copy();
    const QSizeF fits = label->sizeThatFits(QSizeF(201, 41));

    f.window->setDevicePixelRatio(2);
    EXPECT_TRUE(f.window->needsFrame()) << "everything is painted again";
    ASSERT_TRUE(label->updateContentImage()) << "remade without being told";
    const QImage* two = label->contentImage();
    // The odd size 201 x 41 in points doubles exactly to 402 x 82 pixels, while frame() and
    // sizeThatFits() stay in points and do not change.
    EXPECT_EQ(two->size(), QSize(402, 82));
    EXPECT_EQ(two->devicePixelRatio(), 2.0);
    EXPECT_EQ(label->frame(), QRectF(10, 10, 201, 41));
    EXPECT_EQ(label->sizeThatFits(QSizeF(201, 41)), fits);
    const QRect inkOne = ink(one), inkTwo = ink(*two);
    ASSERT_FALSE(inkOne.isEmpty());
    EXPECT_NEAR(inkTwo.left(), 2 * inkOne.left(), 3);
    // One pixel looser than on the left: QRect::right() is the last pixel inside, and pixel 50 at
    // ratio 1 covers pixels 100 and 101 at ratio 2.
    EXPECT_NEAR(inkTwo.right(), 2 * inkOne.right(), 4);
    EXPECT_NEAR(inkTwo.top(), 2 * inkOne.top(), 3);
    EXPECT_NEAR(inkTwo.bottom(), 2 * inkOne.bottom(), 4);
    f.window->setDevicePixelRatio(1); // the screen is shared by the tests
}

TEST(Frames, PatternsRepeatInPointsFromTheirOriginAtEveryRatio)
{
    ensureGuiApp();
    QImage four(4, 4, QImage::Format_RGB32);
    four.fill(Qt::black);
    four.setPixel(0, 0, qRgb(255, 255, 255));
    const Image tile(four);
    for (double ratio : {1.0, 2.0}) {
        // The image has 80 x 16 pixels at ratio 2, but with its pixel ratio set the painter still
        // works in 40 x 8 points.
        QImage out(QSize(40, 8) * ratio, QImage::Format_RGB32);
        out.setDevicePixelRatio(ratio);
        out.fill(Qt::red);
        {
            // The inner scope ends the painter before the pixels are read.
            QPainter p(&out);
            tile.drawAsPattern(p, QRectF(0, 0, 40, 8), QPointF(1, 0));
        }
        // The white pixel of each tile: at points 1, 5, 9 ... of the first row.
        for (int x = 0; x < 12; ++x) {
            // Samples the middle of each point: at ratio 2, point 1 is read at pixel int(1.5 * 2)
            // = 3, inside its pixels 2 and 3.
            const bool white = qRed(out.pixel(int((x + 0.5) * ratio), int(0.5 * ratio))) > 200;
            EXPECT_EQ(white, x % 4 == 1) << "ratio " << ratio << ", point " << x;
        }
        // Point 0 lies left of the origin at x 1. Black there, not the red fill, shows that the
        // tiles run backwards from the origin too.
        EXPECT_EQ(out.pixelColor(int(0.5 * ratio), int(1.5 * ratio)), QColor(Qt::black)) << "filled everywhere";
    }
}

// A list of 40-point rows at (100, 50) in the window, 300 x 400, its first frame taken.
struct List {
    ScopedManualClock time;
    std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    std::shared_ptr<ScrollView> list = std::make_shared<ScrollView>(QRectF(100, 50, 300, 400));
    std::vector<ViewPtr> rows;
    explicit List(const QColor& background = Qt::white)
    {
        ensureGuiApp();
        list->setBackgroundColor(Color(background));
        list->setContentSize(QSizeF(300, 2000));
        for (int i = 0; i < 50; ++i)
            rows.push_back(colored(QRectF(0, i * 40, 300, 39), QColor::fromHsv(i * 7 % 360, 100, 220), *list));
        window->addSubview(list);
        window->prepareFrame();
    }
};

TEST(ScrollDamage, AScrollMovesWhatStaysAndPaintsOnlyWhatItUncoversOrChanged)
{
    List f;
    f.list->setContentOffset(QPointF(0, 30));
    auto damage = f.window->prepareFrame();
    ASSERT_TRUE(f.window->frameCopy());
    EXPECT_EQ(f.window->frameCopy()->rect, QRect(100, 50, 300, 400));
    EXPECT_EQ(f.window->frameCopy()->delta, QPoint(0, -30));
    EXPECT_EQ(damage[0], QRegion(100, 420, 300, 30)) << "the strip at the bottom";

    // Row 5 changes in the frame that scrolls back by 20: it is painted where it is now, once.
    f.rows[5]->setBackgroundColor(Color(Qt::black));
    f.list->setContentOffset(QPointF(0, 10));
    damage = f.window->prepareFrame();
    ASSERT_TRUE(f.window->frameCopy());
    EXPECT_EQ(f.window->frameCopy()->delta, QPoint(0, 20));
    EXPECT_EQ(damage[0], QRegion(100, 50, 300, 20) + QRegion(100, 240, 300, 39));

    // A view above the list stays where it is while the picture under it moves.
    colored(QRectF(150, 100, 50, 50), QColor(0, 0, 0, 100), *f.window);
    f.window->prepareFrame();
    f.list->setContentOffset(QPointF(0, 40));
    damage = f.window->prepareFrame();
    ASSERT_TRUE(f.window->frameCopy());
    EXPECT_EQ(damage[0], QRegion(100, 420, 300, 30) + QRegion(150, 70, 50, 80));

    // The content shows at whole points: part of a point moves nothing, the next whole one copies.
    f.list->setContentOffset(QPointF(0, 40.4));
    damage = f.window->prepareFrame();
    EXPECT_FALSE(f.window->frameCopy());
    EXPECT_TRUE(damage[0].isEmpty());
    f.list->setContentOffset(QPointF(0, 40.6));
    damage = f.window->prepareFrame();
    ASSERT_TRUE(f.window->frameCopy());
    EXPECT_EQ(f.window->frameCopy()->delta, QPoint(0, -1));
}

TEST(ScrollDamage, WhereACopyWouldShowSomethingWrongTheListIsPaintedAgain)
{
    struct Case {
        const char* what;
        QColor background;
        std::function<void(List&)> change;
        bool copies;
    } cases[] = {
        {"the background lets what is below show through", QColor(255, 255, 255, 200),
         [](List& f) { f.list->setContentOffset(QPointF(0, 30)); }, false},
        {"the list moves in the window too", Qt::white,
         [](List& f) {
             f.list->setContentOffset(QPointF(0, 30));
             f.list->setFrame(QRectF(120, 50, 300, 400));
         },
         false},
        {"the list changes otherwise too", Qt::white,
         [](List& f) {
             f.list->setContentOffset(QPointF(0, 30));
             f.list->setBackgroundColor(Color(Qt::gray));
         },
         false},
        {"the offset moves in an animation", Qt::white,
         [](List& f) {
             View::beginAnimations();
             f.list->setContentOffset(QPointF(0, 30));
             View::commitAnimations();
             f.time.clock.advance(0.1);
         },
         false},
        {"it moves further than the list is tall", Qt::white,
         [](List& f) { f.list->setContentOffset(QPointF(0, 500)); }, false},
        {"a native view lies over it", Qt::white,
         [](List& f) {
             f.window->addSubview(std::make_shared<NativeView>(QRectF(150, 100, 80, 30)));
             f.window->prepareFrame();
             f.list->setContentOffset(QPointF(0, 30));
         },
         false},
        {"a native view lies under it, covered", Qt::white,
         [](List& f) {
             f.window->insertSubviewAtIndex(std::make_shared<NativeView>(QRectF(150, 100, 80, 30)), 0);
             f.window->prepareFrame();
             f.list->setContentOffset(QPointF(0, 30));
         },
         true},
    };
    for (const Case& c : cases) {
        List f(c.background);
        c.change(f);
        const auto damage = f.window->prepareFrame();
        EXPECT_EQ(bool(f.window->frameCopy()), c.copies) << c.what;
        if (!c.copies) {
            EXPECT_TRUE(damage[size_t(f.window->scene().entry(f.list.get())->layer)].contains(f.list->frame().toRect()))
                << c.what;
        }
    }
}

// (QRegion::contains is true for any overlap.)
bool covers(const QRegion& region, const QRect& rect) { return (QRegion(rect) - region).isEmpty(); }

TEST(Frames, ALabelsLineBeyondItsFrameIsRepaintedWholeAndCoversOnlyTheFrame)
{
    Frames f;
    Window& window = *f.window;
    auto name = std::make_shared<Label>(QRectF(20, 100, 400, 16));
    name->setFont(Font::boldSystemFontOfSize(16));
    name->setText(QStringLiteral("Lily"));
    window.addSubview(name);
    window.prepareFrame();
    name->setText(QStringLiteral("Lucy"));
    const std::vector<QRegion> damage = window.prepareFrame();
    ASSERT_FALSE(damage.empty());
    // The whole line, above and below the frame, is painted again.
    const int over = int(std::ceil((name->font().lineHeight() - 16) / 2));
    EXPECT_TRUE(covers(damage[0], QRect(20, 100 - over, 400, 16 + 2 * over)));
    // Its opaque background covers only its frame: what lies under its line above the frame is
    // still painted.
    auto under = std::make_shared<View>(QRectF(20, 90, 400, 40));
    under->setBackgroundColor(Color(Qt::blue));
    window.insertSubviewBelow(under, name.get());
    window.prepareFrame();
    under->setBackgroundColor(Color(Qt::green));
    EXPECT_TRUE(covers(window.prepareFrame()[0], QRect(20, 100 - over, 400, over)));
}

} // namespace
