// Touch routing through the window: the pan recogniser, buttons, the responder chain.
#include "Clock.h"
#include "GuiApp.h"
#include "controls/Button.h"
#include "text/Label.h"
#include "views/Gesture.h"
#include "views/ViewController.h"
#include "views/Window.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Feeds touches to a Window as points and times, and checks which view, recogniser or controller
// hears them. The fixture puts a container at x 292 with a pan recogniser on it and a button
// inside, so a window x less 292 is a container x. The recogniser's calls collect in `events` and
// the button's in `taps`, while a Recorder keeps the phases a plain view receives. Tests about the
// button or the responder chain take the pan recogniser off first, since once it begins it cancels
// the touch of the view underneath.
class Recorder : public View {
public:
    using View::View;
    std::vector<TouchPhase> phases;
    void touchesBegan(const Touch&, const Event*) override { phases.push_back(TouchPhase::Began); }
    void touchesMoved(const Touch&, const Event*) override { phases.push_back(TouchPhase::Moved); }
    void touchesEnded(const Touch&, const Event*) override { phases.push_back(TouchPhase::Ended); }
    void touchesCancelled(const Touch&, const Event*) override { phases.push_back(TouchPhase::Cancelled); }
};

// The values are copied during the callback, because the recogniser goes back to Possible once the
// gesture is over and could no longer be asked.
struct PanEvent {
    GestureState state;
    QPointF translation;
    QPointF location;
};

class InputTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ensureGuiApp();
        window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
        container = std::make_shared<View>(QRectF(292, 0, 732, 768));
        window->addSubview(container);
        pan = std::make_shared<PanGestureRecognizer>([this](PanGestureRecognizer& r) {
            events.push_back({r.state(), r.translationInView(container.get()), r.locationInView(container.get())});
        });
        pan->setMaximumNumberOfTouches(1);
        container->addGestureRecognizer(pan);
        button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame(QRectF(100, 100, 50, 50));
        button->addTarget(
            this, [this](Control*) { ++taps; }, ControlEventTouchUpInside);
        container->addSubview(button);
    }
    ScopedManualClock time;
    std::shared_ptr<Window> window;
    ViewPtr container;
    std::shared_ptr<PanGestureRecognizer> pan;
    ButtonPtr button;
    std::vector<PanEvent> events;
    int taps = 0;
};

TEST_F(InputTest, PanBeginsPastTheThresholdWithTheThresholdInItsTranslation)
{
    window->touchBegan({400, 300}, 0);
    window->touchMoved({406, 300}, 0.01);
    EXPECT_TRUE(events.empty()) << "6 points is below the threshold";
    window->touchMoved({411, 300}, 0.02);
    ASSERT_EQ(events.size(), 1u);
    EXPECT_EQ(events[0].state, GestureState::Began);
    EXPECT_EQ(events[0].translation, QPointF(11, 0));
    // Window x 411 less the container's 292 gives 119.
    EXPECT_EQ(events[0].location, QPointF(119, 300));
    window->touchMoved({380, 305}, 0.03);
    window->touchEnded({380, 305}, 0.04);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[1].state, GestureState::Changed);
    // Measured from the start at (400, 300): 380 - 400 = -20 and 305 - 300 = 5. Measured from the
    // previous move it would be -31.
    EXPECT_EQ(events[1].translation, QPointF(-20, 5)) << "the total since the touch began";
    EXPECT_EQ(events[2].state, GestureState::Ended);
    EXPECT_EQ(pan->state(), GestureState::Possible) << "ready for the next gesture";
}

TEST_F(InputTest, ATouchThatNeverPassesTheThresholdSendsNothing)
{
    window->touchBegan({400, 300}, 0);
    window->touchMoved({407, 307}, 0.01); // 9.9 points
    window->touchEnded({407, 307}, 0.02);
    EXPECT_TRUE(events.empty());
}

TEST_F(InputTest, LostTouchCancelsDistinctlyFromEnding)
{
    window->touchBegan({400, 300}, 0);
    window->touchMoved({420, 300}, 0.01);
    window->touchCancelled();
    // The 20 point move gave Began; losing the touch adds Cancelled and no Ended.
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[1].state, GestureState::Cancelled);
    EXPECT_FALSE(window->isTouchDown());
}

TEST_F(InputTest, RecognisingCancelsTheTouchesOfTheViewUnderneath)
{
    // Container point (120, 120), which is (20, 20) inside the button.
    window->touchBegan({292 + 120, 120}, 0);
    EXPECT_TRUE(button->isHighlighted());
    // 15 points pass the threshold, yet (35, 20) is still inside the 50 point button. The
    // highlight goes because the recogniser began, not because the finger left.
    window->touchMoved({292 + 135, 120}, 0.01);
    EXPECT_FALSE(button->isHighlighted());
    // Back to the starting point, so the release is inside the button and only the earlier cancel
    // can keep it from firing.
    window->touchMoved({292 + 120, 120}, 0.02);
    window->touchEnded({292 + 120, 120}, 0.03);
    EXPECT_EQ(taps, 0) << "a touch a pan took never fires the button";
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().state, GestureState::Ended);
}

TEST_F(InputTest, ButtonFiresOnTouchUpInsideWithinTheSlopMargin)
{
    struct Case {
        QPointF release; // in the button's coordinates; the touch moves there in small steps off-axis
        int taps;
    };
    container->removeGestureRecognizer(pan.get());
    for (const Case c : {Case{{25, 25}, 1}, Case{{50 + 69, 25}, 1}, Case{{50 + 71, 25}, 0}}) {
        taps = 0;
        const QPointF origin = button->convertPointToView({0, 0}, nullptr);
        window->touchBegan(origin + QPointF(25, 25), 0);
        window->touchMoved(origin + c.release, 0.01);
        window->touchEnded(origin + c.release, 0.02);
        EXPECT_EQ(taps, c.taps) << c.release.x();
    }
}

TEST_F(InputTest, DisabledButtonLetsTheTouchThroughAndCancelNeverFires)
{
    container->removeGestureRecognizer(pan.get());
    auto below = std::make_shared<Recorder>(QRectF(0, 0, 732, 768));
    // Index 0 puts it behind the button, where it gets the touch only if the button lets it
    // through.
    container->insertSubviewAtIndex(below, 0);
    button->setEnabled(false);
    window->touchBegan({292 + 120, 120}, 0);
    window->touchEnded({292 + 120, 120}, 0.01);
    EXPECT_EQ(taps, 0);
    EXPECT_EQ(below->phases, (std::vector<TouchPhase>{TouchPhase::Began, TouchPhase::Ended}));
    button->setEnabled(true);
    window->touchBegan({292 + 120, 120}, 0);
    window->touchCancelled();
    EXPECT_EQ(taps, 0);
    EXPECT_FALSE(button->isHighlighted());
}

TEST_F(InputTest, RecognisersComeFromTheHitViewsAncestorsNotFromBounds)
{
    // A panel lying left of the container (outside its bounds) still drags the container.
    auto panel = std::make_shared<View>(QRectF(-222, 0, 477, 768));
    container->addSubview(panel);
    auto router = [this, panel](const QPointF& p) {
        return panel->hitTest(panel->convertPointFromView(p, nullptr), nullptr);
    };
    EXPECT_EQ(window->hitTest({100, 300}, nullptr), window) << "plain hit testing does not reach it";
    // Route as the root layout does: a subclass override, here through a custom window view.
    class RoutingView : public View {
    public:
        using View::View;
        std::function<ViewPtr(const QPointF&)> route;
        ViewPtr hitTest(const QPointF& p, const Event* e) override
        {
            if (ViewPtr v = route(convertPointToView(p, nullptr)))
                return v;
            return View::hitTest(p, e);
        }
    };
    auto routing = std::make_shared<RoutingView>(QRectF(0, 0, 1024, 768));
    routing->route = router;
    window->addSubview(routing);
    routing->addSubview(container);
    window->touchBegan({100, 300}, 0);
    EXPECT_EQ(window->touchView(), panel.get());
    window->touchMoved({130, 300}, 0.01);
    window->touchEnded({130, 300}, 0.02);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].state, GestureState::Began);
}

class Controller : public ViewController {
public:
    int began = 0;
    void touchesBegan(const Touch&, const Event*) override { ++began; }
};

TEST_F(InputTest, UnhandledTouchesGoUpTheResponderChainThroughTheController)
{
    container->removeGestureRecognizer(pan.get());
    auto controller = std::make_shared<Controller>();
    controller->view()->setFrame(QRectF(0, 0, 300, 300));
    container->addSubview(controller->view());
    auto plain = std::make_shared<View>(QRectF(10, 10, 50, 50));
    controller->view()->addSubview(plain);
    window->touchBegan({292 + 20, 20}, 0);
    EXPECT_EQ(window->touchView(), plain.get());
    // `plain` is the hit view but handles nothing, so the touch climbs through the controller's
    // view to the controller, once.
    EXPECT_EQ(controller->began, 1);
    window->touchEnded({292 + 20, 20}, 0.01);
}

} // namespace

TEST_F(InputTest, LabelsInAButtonTakeItsHighlightWhenAskedAndPassTheTouchOn)
{
    container->removeGestureRecognizer(pan.get());
    auto count = std::make_shared<Label>(QRectF(0, 30, 50, 20));
    count->setText("12");
    button->addSubview(count);
    // Row 40 of the button lies in the label, which covers rows 30 to 50. In the window this is
    // (417, 140).
    const QPointF onLabel = button->convertPointToView({25, 40}, nullptr);

    // Off by default: the label keeps its own state.
    window->touchBegan(onLabel, 0);
    // The button is highlighted although the point is on the label, so the label did not keep the
    // touch for itself.
    EXPECT_TRUE(button->isHighlighted());
    EXPECT_FALSE(count->isHighlighted());
    window->touchEnded(onLabel, 0.01);
    EXPECT_EQ(taps, 1);

    button->setHighlightsSubviewLabels(true);
    window->touchBegan(onLabel, 1);
    EXPECT_TRUE(count->isHighlighted());
    window->touchEnded(onLabel, 1.01);
    EXPECT_FALSE(count->isHighlighted());
    EXPECT_EQ(taps, 2);
    // A cancelled touch has to clear the label's highlight just as a finished one does.
    window->touchBegan(onLabel, 2);
    window->touchCancelled();
    EXPECT_FALSE(count->isHighlighted());
}
