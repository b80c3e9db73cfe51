// Popovers on the view model, and above a native editor in an offscreen window host.
#include "WindowHost.h"
#include "controls/Button.h"
#include "controls/TextField.h"
#include "presentation/PopoverController.h"
#include "text/TextView.h"
#include "views/Window.h"

#include <Clock.h>
#include <QApplication>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Counts the report of a dismissal by touch; a dismissal by code has to leave it at 0.
struct Dismissals : kit::PopoverControllerDelegate {
    int count = 0;
    void popoverControllerDidDismissPopover(kit::PopoverController&) override { ++count; }
};

class Content : public kit::ViewController {
public:
    void loadView() override
    {
        // The starting size does not matter, because the popover resizes the view to its content
        // size. The plain red is what the pixel test looks for.
        setView(std::make_shared<kit::View>(QRectF(0, 0, 10, 10)));
        view()->setBackgroundColor(kit::Color::colorWithRed(1, 0, 0));
        button = std::make_shared<kit::Button>(QRectF(0, 0, 40, 40));
        button->addTarget(
            nullptr, [this](kit::Control*) { ++taps; }, kit::ControlEventTouchUpInside);
        view()->addSubview(button);
    }
    // Null until loadView has run, so tests use it only after the popover has been presented.
    std::shared_ptr<kit::Button> button;
    int taps = 0;
};

class PopoverTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The window's one permanent subview, which is why the tests expect a count of 1 once a
        // popover is completely gone.
        anchorOwner = std::make_shared<kit::View>(QRectF(500, 500, 44, 44));
        window.addSubview(anchorOwner);
    }
    void TearDown() override
    {
        // The visible popover is held globally, so one left by a failed test would leak into the
        // next. It is closed here, while the window still exists.
        if (auto shown = kit::PopoverController::visiblePopover())
            shown->dismissPopoverAnimated(false);
    }
    void tap(const QPointF& at)
    {
        // Takes a point in window coordinates. The clock is moved by hand, so the 0.05 s between
        // touch and release costs no real time.
        window.touchBegan(at, time.clock.now());
        time.clock.advance(0.05);
        window.touchEnded(at, time.clock.now());
    }
    int subviewsOfWindow() const { return int(window.subviews().size()); }

    // Declared first, so the manual clock is in place before the window is built and is removed
    // only after the window is destroyed.
    kit::ScopedManualClock time;
    kit::Window window;
    kit::ViewPtr anchorOwner;
};

TEST_F(PopoverTest, PlacedBesideTheAnchorOnTheArrowsSide)
{
    struct Case {
        unsigned direction;
        std::function<bool(const QRectF& frame, const QRectF& anchor)> placed;
    };
    // The direction says where the arrow points, so the popover lies on the opposite side. The
    // anchor covers x from 500 to 600; with the arrow pointing right, the popover's right edge may
    // reach 500.5 at most, the half point allowing for rounding.
    const Case cases[] = {
        {kit::PopoverArrowDirectionRight, [](const QRectF& f, const QRectF& a) { return f.right() <= a.left() + 0.5; }},
        {kit::PopoverArrowDirectionLeft, [](const QRectF& f, const QRectF& a) { return f.left() >= a.right() - 0.5; }},
        {kit::PopoverArrowDirectionDown, [](const QRectF& f, const QRectF& a) { return f.bottom() <= a.top() + 0.5; }},
    };
    for (const Case& c : cases) {
        auto content = std::make_shared<Content>();
        auto popover = std::make_shared<kit::PopoverController>(content);
        popover->setPopoverContentSize(QSizeF(320, 240));
        popover->presentPopoverFromRect(QRectF(0, 0, 100, 40), *anchorOwner, c.direction, false);
        // A null view means window coordinates, the same space as the popover's frame.
        const QRectF anchor = anchorOwner->convertRectToView(QRectF(0, 0, 100, 40), nullptr);
        EXPECT_EQ(popover->popoverArrowDirection(), c.direction);
        EXPECT_TRUE(c.placed(popover->popoverView()->frame(), anchor)) << c.direction;
        EXPECT_EQ(popover->contentFrameInWindow().size(), QSizeF(320, 240));
        EXPECT_TRUE(window.bounds().contains(popover->popoverView()->frame()));
        popover->dismissPopoverAnimated(false);
    }
}

TEST_F(PopoverTest, TouchOutsideClosesAndTellsTouchInsideReachesTheContent)
{
    Dismissals delegate;
    auto content = std::make_shared<Content>();
    auto popover = std::make_shared<kit::PopoverController>(content);
    popover->setDelegate(&delegate);
    popover->setPopoverContentSize(QSizeF(320, 240));
    popover->presentPopoverFromRect(QRectF(0, 0, 100, 40), *anchorOwner, kit::PopoverArrowDirectionRight, true);
    // Lets the opening animation finish before the first tap.
    time.clock.advance(0.3);

    // The centre of the 40 by 40 button, converted to window coordinates.
    tap(content->button->convertPointToView(QPointF(20, 20), nullptr));
    EXPECT_EQ(content->taps, 1);
    EXPECT_TRUE(popover->isPopoverVisible());

    // Outside, even over the anchor: closed, the delegate told once, the anchor not touched.
    tap(QPointF(20, 20));
    EXPECT_FALSE(popover->isPopoverVisible());
    EXPECT_EQ(delegate.count, 1);
    // The popover counts as closed at once, but its views leave the window only when the closing
    // animation ends, so the clock moves on before they are counted.
    time.clock.advance(0.3);
    EXPECT_EQ(subviewsOfWindow(), 1);
    EXPECT_EQ(kit::PopoverController::visiblePopover(), nullptr);
}

TEST_F(PopoverTest, ASecondPopoverReplacesTheFirstAndCodeDismissalTellsNobody)
{
    Dismissals delegate;
    auto first = std::make_shared<kit::PopoverController>(std::make_shared<Content>());
    first->setDelegate(&delegate);
    first->presentPopoverFromRect(QRectF(0, 0, 10, 10), *anchorOwner, kit::PopoverArrowDirectionRight, false);
    auto second = std::make_shared<kit::PopoverController>(std::make_shared<Content>());
    // Both popovers share one delegate, so the final count of 0 covers the replacement of the
    // first as well as the dismissal of the second.
    second->setDelegate(&delegate);
    second->presentPopoverFromRect(QRectF(0, 0, 10, 10), *anchorOwner, kit::PopoverArrowDirectionRight, false);
    EXPECT_FALSE(first->isPopoverVisible());
    EXPECT_TRUE(second->isPopoverVisible());
    EXPECT_EQ(kit::PopoverController::visiblePopover(), second);
    EXPECT_EQ(subviewsOfWindow(), 3); // the anchor's view, one backdrop, one popover

    second->dismissPopoverAnimated(false);
    EXPECT_EQ(subviewsOfWindow(), 1);
    EXPECT_EQ(delegate.count, 0);
}

TEST_F(PopoverTest, ShownPopoverLivesWithoutItsOwnerUntilClosed)
{
    std::weak_ptr<kit::PopoverController> weak;
    {
        auto popover = std::make_shared<kit::PopoverController>(std::make_shared<Content>());
        popover->presentPopoverFromRect(QRectF(0, 0, 10, 10), *anchorOwner, kit::PopoverArrowDirectionLeft, false);
        // A weak pointer does not keep the popover alive. Once the local reference is gone, only
        // the popover's being shown can hold it.
        weak = popover;
    }
    ASSERT_FALSE(weak.expired());
    // Far from the popover, so it counts as outside. Closing has to release the last reference
    // without the clock moving on.
    tap(QPointF(5, 5));
    EXPECT_TRUE(weak.expired());
}

TEST(PopoverOverNativeEditor, CoversTheEditorAndTakesItsTouches)
{
    kit::ScopedManualClock time;
    auto window = std::make_shared<kit::Window>();
    auto host = std::make_unique<kit::qt::WindowHost>(window);
    // Showing the host gives the text view a real native editor, which could otherwise paint over
    // views drawn by the window itself.
    host->show();
    auto text = std::make_shared<kit::TextView>(QRectF(100, 100, 600, 400));
    text->setFont(kit::Font::systemFontOfSize(60));
    text->setText(QString(40, QChar(0x2588))); // full blocks: black wherever the text lies
    window->addSubview(text);
    auto anchor = std::make_shared<kit::View>(QRectF(900, 300, 40, 40));
    window->addSubview(anchor);
    auto content = std::make_shared<Content>();
    auto popover = std::make_shared<kit::PopoverController>(content);
    popover->setPopoverContentSize(QSizeF(500, 300));
    popover->presentPopoverFromRect(anchor->bounds(), *anchor, kit::PopoverArrowDirectionRight, false);
    // The popover is 500 wide and ends left of the anchor at x 900, so it reaches over the editor,
    // which spans 100 to 700.
    const QRectF over = popover->contentFrameInWindow().intersected(text->frame());
    ASSERT_FALSE(over.isEmpty());

    const QImage shot = host->grabImage();
    // Moving the left edge in by 60 clears the content's 40-wide button, so the probe meets plain
    // background.
    const QPoint probe = over.adjusted(60, 20, -20, -20).center().toPoint();
    EXPECT_EQ(shot.pixelColor(probe), QColor(255, 0, 0));
    // Where the popover does not lie, the editor's text shows.
    EXPECT_NE(shot.pixelColor(QPoint(130, 140)), QColor(255, 0, 0));

    window->touchBegan(probe, 0);
    window->touchEnded(probe, 0.05);
    // Becoming first responder would mean that the touch went through the popover to the editor.
    EXPECT_FALSE(text->isFirstResponder());
    EXPECT_TRUE(popover->isPopoverVisible());
    // The popover is closed and the host destroyed before the peer factories are emptied. The
    // factories are static, so leaving them set would affect text views made by later tests.
    popover->dismissPopoverAnimated(false);
    host.reset();
    kit::TextView::setPeerFactory({});
    kit::TextField::setPeerFactory({});
}

} // namespace
