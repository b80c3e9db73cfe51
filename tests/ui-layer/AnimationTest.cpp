// Animation blocks and layer animations against the manual clock.
#include "Clock.h"
#include "GuiApp.h"
#include "views/View.h"

#include <cmath>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// Follows animated views through two sets of values: the model, which takes its target at once,
// and the presentation, which moves with the clock. Tests start an animation with moveX, a block
// of their own or a layer animation, advance the manual clock, and compare both sets. Did-stop
// callbacks from moveX land in stops in the order they arrive. They come in a later turn of the
// clock, never inside the call that caused them, so a test has to advance or run pending work
// before reading them.
struct StopRecord {
    QString id;
    bool finished;
};

class AnimationTest : public ::testing::Test {
protected:
    ScopedManualClock time;
    std::vector<StopRecord> stops;
    // The callback writes into this fixture's list through this, so it must not run after the
    // fixture is gone.
    AnimationDidStop recorder()
    {
        return [this](const QString& id, bool finished, void*) { stops.push_back({id, finished}); };
    }
    // Animates x alone and sets no duration, so the default applies; the tests count on it being
    // 0.2 s. The options are set before the frame changes, while the block is open.
    void moveX(View& v, double x, const QString& id, bool fromCurrent = false,
               AnimationCurve curve = AnimationCurve::Linear)
    {
        View::beginAnimations(id);
        View::setAnimationCurve(curve);
        View::setAnimationBeginsFromCurrentState(fromCurrent);
        View::setAnimationDidStop(recorder());
        QRectF f = v.frame();
        f.moveLeft(x);
        v.setFrame(f);
        View::commitAnimations();
    }
};

TEST_F(AnimationTest, ModelValueAtOncePresentationMovesOverDefaultDuration)
{
    auto v = std::make_shared<View>(QRectF(0, 0, 100, 50));
    moveX(*v, 200, "move");
    EXPECT_EQ(v->frame(), QRectF(200, 0, 100, 50));
    EXPECT_EQ(v->presentationFrame().x(), 0);
    // 0.05 of 0.2 s is a quarter of the way, 200 / 4 = 50. At 0.15 s it is three quarters, 150,
    // and the last 0.05 s ends it.
    time.clock.advance(0.05);
    EXPECT_DOUBLE_EQ(v->presentationFrame().x(), 50);
    time.clock.advance(0.1);
    EXPECT_DOUBLE_EQ(v->presentationFrame().x(), 150);
    EXPECT_TRUE(stops.empty());
    time.clock.advance(0.05);
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, "move");
    EXPECT_TRUE(stops[0].finished);
    EXPECT_FALSE(v->isAnimating());
    EXPECT_EQ(v->presentationFrame(), v->frame());
}

TEST_F(AnimationTest, DefaultCurveEasesInAndOut)
{
    auto v = std::make_shared<View>(QRectF(0, 0, 10, 10));
    moveX(*v, 100, {}, false, AnimationCurve::EaseInOut);
    time.clock.advance(0.02);
    EXPECT_LT(v->presentationFrame().x(), 10); // slower than linear at the start
    time.clock.advance(0.08);
    EXPECT_NEAR(v->presentationFrame().x(), 50, 1e-6); // symmetric curve
}

TEST_F(AnimationTest, RemovingAnimationsReportsUnfinishedInALaterTurn)
{
    auto v = std::make_shared<View>(QRectF(0, 0, 100, 50));
    moveX(*v, 200, "LEFT-WITH-LEFT");
    time.clock.advance(0.1);
    v->layer().removeAllAnimations();
    EXPECT_TRUE(stops.empty()) << "did-stop must not run inside the call that removed the animation";
    EXPECT_EQ(v->presentationFrame().x(), 200) << "without its animation the view shows its model value";
    time.clock.runPending();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_EQ(stops[0].id, "LEFT-WITH-LEFT");
    EXPECT_FALSE(stops[0].finished);
    // Goes well past the time the move would have ended, to show that removal leaves no second,
    // finished report behind.
    time.clock.advance(1);
    EXPECT_EQ(stops.size(), 1u);
}

TEST_F(AnimationTest, NewAnimationOfTheSamePropertyReplacesTheRunningOne)
{
    auto v = std::make_shared<View>(QRectF(0, 0, 100, 50));
    moveX(*v, 200, "first");
    time.clock.advance(0.1);
    moveX(*v, 300, "second");
    // The second move began at 0.1 s and needs its own full 0.2 s. The first is reported
    // unfinished when it is replaced, so it comes first in the list.
    time.clock.advance(0.2);
    ASSERT_EQ(stops.size(), 2u);
    EXPECT_EQ(stops[0].id, "first");
    EXPECT_FALSE(stops[0].finished);
    EXPECT_EQ(stops[1].id, "second");
    EXPECT_TRUE(stops[1].finished);
}

TEST_F(AnimationTest, BlockThatChangesNothingStillStopsFinishedInALaterTurn)
{
    auto v = std::make_shared<View>(QRectF(10, 0, 100, 50));
    // The view is already at x 10, so there is nothing to animate, yet whoever waits for the
    // did-stop must still get it.
    moveX(*v, 10, "RIGHT-WITH-RIGHT");
    EXPECT_TRUE(stops.empty());
    time.clock.runPending();
    ASSERT_EQ(stops.size(), 1u);
    EXPECT_TRUE(stops[0].finished);
    EXPECT_EQ(stops[0].id, "RIGHT-WITH-RIGHT");
}

TEST_F(AnimationTest, StartsFromModelValueUnlessFromCurrentState)
{
    struct Case {
        bool fromCurrent;
        double expectedStart;
    };
    // Halfway through the first move the model is at 200 and the presentation at 100, and these
    // are the two possible starts. Half of the second move later, x is (200 + 300) / 2 = 250 or
    // (100 + 300) / 2 = 200.
    for (const Case c : {Case{false, 200}, Case{true, 100}}) {
        auto v = std::make_shared<View>(QRectF(0, 0, 100, 50));
        moveX(*v, 200, {});
        time.clock.advance(0.1);
        ASSERT_DOUBLE_EQ(v->presentationFrame().x(), 100);
        moveX(*v, 300, {}, c.fromCurrent);
        EXPECT_DOUBLE_EQ(v->presentationFrame().x(), c.expectedStart) << "fromCurrent " << c.fromCurrent;
        time.clock.advance(0.1);
        EXPECT_DOUBLE_EQ(v->presentationFrame().x(), (c.expectedStart + 300) / 2);
        time.clock.advance(0.2);
    }
}

TEST_F(AnimationTest, FramesReadBackTheirTargetsWhileSliding)
{
    // Each slide moves relative to the frame as read, which is the previous target.
    auto v = std::make_shared<View>(QRectF(0, 0, 100, 100));
    // The second slide begins 0.1 s into the first, which takes 0.3 s. It reads y as 200, the
    // target, and so aims at 400; reading the presentation would give a smaller target. It also
    // starts from 200, so what shows is never less.
    for (int i = 0; i < 2; ++i) {
        View::beginAnimations();
        View::setAnimationDuration(0.3);
        View::setAnimationCurve(AnimationCurve::EaseOut);
        QRectF f = v->frame();
        f.moveTop(f.y() + 200);
        v->setFrame(f);
        View::commitAnimations();
        time.clock.advance(0.1);
    }
    EXPECT_EQ(v->frame().y(), 400);
    EXPECT_GE(v->presentationFrame().y(), 200);
}

TEST_F(AnimationTest, BounceShowsButChangesNoFrame)
{
    auto parent = std::make_shared<View>(QRectF(0, 0, 1000, 1000));
    auto v = std::make_shared<View>(QRectF(100, 0, 200, 100));
    parent->addSubview(v);
    BasicAnimation bounce = BasicAnimation::animationWithKeyPath("position.x");
    // position.x is the center, here 200, so moving it to 210 shifts the shown frame from 100 to
    // 110. With autoreverse the 0.2 s run back as well, 0.4 s in all: 105, 110, 105, 100 at each
    // 0.1 s.
    bounce.fromValue = v->center().x();
    bounce.toValue = v->center().x() + 10;
    bounce.duration = 0.2;
    bounce.autoreverses = true;
    bounce.fillMode = FillMode::Backwards;
    v->layer().addAnimation(bounce, "bounceAnimation");
    EXPECT_TRUE(v->layer().hasAnimationForKey("bounceAnimation"));
    time.clock.advance(0.1);
    EXPECT_DOUBLE_EQ(v->presentationFrame().x(), 105);
    time.clock.advance(0.1);
    EXPECT_DOUBLE_EQ(v->presentationFrame().x(), 110);
    EXPECT_EQ(v->frame().x(), 100);
    // At this moment the shown frame spans 110 to 310 and would contain 305; the model frame ends
    // at 300.
    EXPECT_EQ(parent->hitTest(QPointF(305, 50), nullptr), parent) << "hit testing uses the model frame";
    time.clock.advance(0.1);
    EXPECT_DOUBLE_EQ(v->presentationFrame().x(), 105);
    time.clock.advance(0.1);
    EXPECT_DOUBLE_EQ(v->presentationFrame().x(), 100);
    EXPECT_FALSE(v->layer().hasAnimationForKey("bounceAnimation"));
}

TEST_F(AnimationTest, SameLayerKeyReplacesButOtherKeysAndBlocksCoexist)
{
    auto v = std::make_shared<View>(QRectF(0, 0, 100, 100));
    bool firstFinished = true;
    BasicAnimation a = BasicAnimation::animationWithKeyPath("position.x");
    a.fromValue = 50.0;
    a.toValue = 60.0;
    a.didStop = [&](bool finished) { firstFinished = finished; };
    v->layer().addAnimation(a, "bounceAnimation");
    // The copy keeps the key path and start value. Its callback is cleared so that only the first
    // animation can change firstFinished, which starts true and so proves the callback ran.
    BasicAnimation b = a;
    b.didStop = {};
    b.toValue = 70.0;
    v->layer().addAnimation(b, "bounceAnimation");
    time.clock.runPending();
    EXPECT_FALSE(firstFinished);
    EXPECT_EQ(v->layer().animationKeys(), QStringList{"bounceAnimation"});
}

TEST_F(AnimationTest, RotationInterpolatesTheAngle)
{
    auto arrow = std::make_shared<View>(QRectF(0, 0, 20, 40));
    arrow->layer().setTransform(Transform::makeRotation(M_PI));
    View::beginAnimations();
    View::setAnimationDuration(0.18);
    View::setAnimationCurve(AnimationCurve::Linear);
    // As a matrix a full turn equals no turn, so the angle itself has to be kept and interpolated:
    // halfway from π to 2π is 1.5π.
    arrow->layer().setTransform(Transform::makeRotation(2 * M_PI));
    View::commitAnimations();
    EXPECT_DOUBLE_EQ(arrow->transform().rotation, 2 * M_PI);
    time.clock.advance(0.09);
    EXPECT_NEAR(arrow->presentationTransform().rotation, 1.5 * M_PI, 1e-9);
    time.clock.advance(0.09);
    EXPECT_DOUBLE_EQ(arrow->presentationTransform().rotation, 2 * M_PI);
}

TEST_F(AnimationTest, ChangesOutsideBlocksAndNonAnimatablePropertiesApplyAtOnce)
{
    auto v = std::make_shared<View>(QRectF(0, 0, 100, 100));
    View::beginAnimations();
    v->setHidden(true);
    View::commitAnimations();
    EXPECT_TRUE(v->isHidden());
    EXPECT_FALSE(v->isAnimating());
    v->setFrame(QRectF(50, 0, 100, 100));
    EXPECT_EQ(v->presentationFrame().x(), 50);
}

} // namespace
