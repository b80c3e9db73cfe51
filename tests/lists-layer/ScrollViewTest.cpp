// The scroll view's offset rules on the manual clock: rubber-banding, settling after a release,
// insets, deceleration, the wheel, and which drag goes to an ancestor's pan.
#include "lists/ScrollView.h"
#include "Clock.h"
#include "views/Gesture.h"
#include "views/Window.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class Recorder : public ScrollViewDelegate {
public:
    std::vector<double> offsets;
    std::vector<std::string> events;
    std::function<void(ScrollView&)> onEndDragging;
    bool willDecelerate = false;

    void scrollViewDidScroll(ScrollView& s) override
    {
        offsets.push_back(s.contentOffset().y());
        events.push_back("scroll");
    }
    void scrollViewWillBeginDragging(ScrollView&) override { events.push_back("begin"); }
    void scrollViewDidEndDragging(ScrollView& s, bool decelerate) override
    {
        events.push_back("end");
        willDecelerate = decelerate;
        if (onEndDragging)
            onEndDragging(s);
    }
};

class ScrollViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
        container = std::make_shared<View>(QRectF(0, 0, 1024, 768));
        window->addSubview(container);
        containerPan = std::make_shared<PanGestureRecognizer>([this](PanGestureRecognizer& r) {
            if (r.state() == GestureState::Began)
                ++containerPans;
        });
        container->addGestureRecognizer(containerPan);
        scroll = std::make_shared<ScrollView>(QRectF(0, 0, 477, 400));
        scroll->setContentSize(QSizeF(477, 2000));
        scroll->setDelegate(&recorder);
        container->addSubview(scroll);
    }

    // Down at (200, y0), moved past the drag threshold, then by `steps` movements of `step`.
    void drag(double y0, double step, int steps, double interval = 0.016)
    {
        t = 0;
        window->touchBegan({200, y0}, t);
        const double sign = step < 0 ? -1 : 1;
        double y = y0 + sign * PanGestureRecognizer::kThreshold;
        window->touchMoved({200, y}, t += interval);
        for (int i = 0; i < steps; ++i)
            window->touchMoved({200, y += step}, t += interval);
        lastY = y;
    }
    // The finger rests, then lifts: no flick.
    void releaseAtRest() { window->touchEnded({200, lastY}, t += 0.5); }

    ScopedManualClock time;
    std::shared_ptr<Window> window;
    ViewPtr container;
    std::shared_ptr<PanGestureRecognizer> containerPan;
    int containerPans = 0;
    ScrollViewPtr scroll;
    Recorder recorder;
    double t = 0;
    double lastY = 0;
};

TEST_F(ScrollViewTest, PullPastTheTopFollowsAtHalfRateAndReportsEveryValue)
{
    drag(100, 10, 14);
    std::vector<double> expected;
    for (int i = 1; i <= 14; ++i)
        expected.push_back(-5.0 * i);
    EXPECT_EQ(recorder.offsets, expected); // -65 itself is among them
    ASSERT_FALSE(recorder.events.empty());
    EXPECT_EQ(recorder.events.front(), "begin");
    EXPECT_TRUE(scroll->isDragging());
    EXPECT_EQ(containerPans, 0);
}

struct SettleCase {
    const char* name;
    double contentHeight;
    double startOffset;
    double step; // per movement, 20 movements
    bool raiseInsetOnRelease;
    double restOffset;
    double extremeOffset; // where the drag left the content
};

class ScrollSettleTest : public ScrollViewTest, public ::testing::WithParamInterface<SettleCase> {};

TEST_P(ScrollSettleTest, ReleaseSettlesAtTheEdge)
{
    const SettleCase c = GetParam();
    scroll->setAlwaysBounceVertical(true); // as every table does
    scroll->setContentSize(QSizeF(477, c.contentHeight));
    scroll->setContentOffset(QPointF(0, c.startOffset));
    recorder.offsets.clear();
    if (c.raiseInsetOnRelease)
        recorder.onEndDragging = [](ScrollView& s) {
            View::beginAnimations();
            View::setAnimationDuration(0.2);
            s.setContentInset(EdgeInsets{60, 0, 0, 0});
            View::commitAnimations();
        };
    drag(300, c.step, 20);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), c.extremeOffset);
    releaseAtRest();
    EXPECT_TRUE(recorder.willDecelerate);
    time.clock.advance(3);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), c.restOffset);
    EXPECT_DOUBLE_EQ(recorder.offsets.back(), c.restOffset);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(time.clock.pendingCount(), 0) << "the motion must stop";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ScrollSettleTest,
    ::testing::Values(SettleCase{"PulledDownSpringsBackToZero", 2000, 0, 10, false, 0, -100},
                      SettleCase{"PulledDownWithRaisedInsetRestsAtItsTop", 2000, 0, 10, true, -60, -100},
                      // Shorter than the view: still drags (and past 100, the bottom rule's threshold).
                      SettleCase{"ShortContentDraggedUpSpringsBack", 100, 0, -11, false, 0, 110},
                      SettleCase{"PulledPastTheBottomReturnsToIt", 2000, 1600, -10, false, 1600, 1700}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, SpringBackReportsItsFrames)
{
    drag(100, 10, 10);
    recorder.offsets.clear();
    releaseAtRest();
    time.clock.advance(3);
    ASSERT_GE(recorder.offsets.size(), 3u);
    for (size_t i = 1; i < recorder.offsets.size(); ++i)
        EXPECT_GT(recorder.offsets[i], recorder.offsets[i - 1]);
}

TEST_F(ScrollViewTest, OffsetSetInCodeIsNotClampedAndFollowsTheInset)
{
    scroll->setContentOffset(QPointF(0, -60));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), -60);
    EXPECT_DOUBLE_EQ(scroll->bounds().y(), -60);
    scroll->setContentInset(EdgeInsets{60, 0, 0, 0});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), -60);

    recorder.offsets.clear();
    View::beginAnimations();
    View::setAnimationDuration(0.3);
    scroll->setContentInset(EdgeInsets{});
    View::commitAnimations();
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 0);
    EXPECT_EQ(recorder.offsets, std::vector<double>{0});
    time.clock.advance(0.15);
    const double shown = scroll->presentationBounds().y();
    EXPECT_LT(shown, 0);
    EXPECT_GT(shown, -60);
    time.clock.advance(0.3);
    EXPECT_DOUBLE_EQ(scroll->presentationBounds().y(), 0);
}

TEST_F(ScrollViewTest, ShrinkingContentBringsTheOffsetBackWithADidScroll)
{
    scroll->setContentOffset(QPointF(0, 1500));
    recorder.offsets.clear();
    scroll->setContentSize(QSizeF(477, 1000));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 600);
    EXPECT_EQ(recorder.offsets, std::vector<double>{600});
}

TEST_F(ScrollViewTest, FlickDeceleratesAndComesToRest)
{
    drag(380, -20, 10);
    const double atRelease = scroll->contentOffset().y();
    recorder.offsets.clear();
    window->touchEnded({200, lastY}, t += 0.016);
    EXPECT_TRUE(recorder.willDecelerate);
    EXPECT_TRUE(scroll->isDecelerating());
    time.clock.advance(0.2);
    EXPECT_GT(scroll->contentOffset().y(), atRelease);
    time.clock.advance(10);
    EXPECT_FALSE(scroll->isDecelerating());
    EXPECT_EQ(time.clock.pendingCount(), 0);
    EXPECT_GE(scroll->contentOffset().y(), 0);
    EXPECT_LE(scroll->contentOffset().y(), 1600);
    EXPECT_GT(recorder.offsets.size(), 5u);
}

TEST_F(ScrollViewTest, TouchStopsDeceleration)
{
    drag(380, -20, 10);
    window->touchEnded({200, lastY}, t += 0.016);
    time.clock.advance(0.1);
    window->touchBegan({200, 300}, t += 0.2);
    const double held = scroll->contentOffset().y();
    time.clock.advance(1);
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), held);
    window->touchEnded({200, 300}, t += 0.1);
}

struct DirectionCase {
    const char* name;
    double dx, dy;
    bool scrollTakesIt;
};

class ScrollDirectionTest : public ScrollViewTest, public ::testing::WithParamInterface<DirectionCase> {};

TEST_P(ScrollDirectionTest, VerticalScrollLeavesHorizontalDragsToTheAncestorPan)
{
    const DirectionCase c = GetParam();
    window->touchBegan({200, 200}, 0);
    for (int i = 1; i <= 5; ++i)
        window->touchMoved({200 + c.dx * i, 200 + c.dy * i}, 0.016 * i);
    window->touchEnded({200 + c.dx * 5, 200 + c.dy * 5}, 0.1);
    EXPECT_EQ(std::count(recorder.events.begin(), recorder.events.end(), "begin"), c.scrollTakesIt ? 1 : 0);
    EXPECT_EQ(containerPans, c.scrollTakesIt ? 0 : 1);
    if (!c.scrollTakesIt) {
        EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ScrollDirectionTest,
                         ::testing::Values(DirectionCase{"Horizontal", -12, 2, false},
                                           DirectionCase{"MostlyVertical", 3, -12, true},
                                           DirectionCase{"Diagonal", -8, -8, true}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ScrollViewTest, WheelScrollsWithinTheEdges)
{
    EXPECT_TRUE(ScrollView::deliverWheel(*window, {100, 100}, {0, 120}));
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 120);
    EXPECT_EQ(recorder.offsets, std::vector<double>{120});
    ScrollView::deliverWheel(*window, {100, 100}, {0, 5000});
    EXPECT_DOUBLE_EQ(scroll->contentOffset().y(), 1600);
    EXPECT_FALSE(ScrollView::deliverWheel(*window, {100, 100}, {0, 40}));
    EXPECT_FALSE(ScrollView::deliverWheel(*window, {700, 500}, {0, -40})) << "outside the scroll view";
}

TEST_F(ScrollViewTest, ZoomScalesTheZoomedViewAndSetsTheContentSize)
{
    struct Zoomer : Recorder {
        ViewPtr zoomed;
        int zooms = 0;
        ViewPtr viewForZoomingInScrollView(ScrollView&) override { return zoomed; }
        void scrollViewDidZoom(ScrollView&) override { ++zooms; }
    } zoomer;
    zoomer.zoomed = std::make_shared<View>(QRectF(0, 0, 200, 100));
    scroll->addSubview(zoomer.zoomed);
    scroll->setDelegate(&zoomer);
    scroll->setMinimumZoomScale(0.5);
    scroll->setMaximumZoomScale(5);
    scroll->setZoomScale(2);
    EXPECT_EQ(scroll->contentSize(), QSizeF(400, 200));
    EXPECT_EQ(zoomer.zoomed->center(), QPointF(200, 100));
    EXPECT_DOUBLE_EQ(zoomer.zoomed->transform().scaleX, 2);
    scroll->setZoomScale(9);
    EXPECT_DOUBLE_EQ(scroll->zoomScale(), 5);
    EXPECT_EQ(zoomer.zooms, 2);
}

} // namespace
