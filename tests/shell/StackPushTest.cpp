// Pushing panels onto the stack, the stack-edge strip and the layout after a rotation.
#include "ShellTestSupport.h"

#include "shell/UIViewWithShadow.h"
#include "shell/UIViewWithShadowRight.h"

using namespace shelltest;

namespace {

class StackPushTest : public ShellTest {
protected:
    // Each test gets its own container at the default size of 732 x 768, so a 477-point panel
    // flush right stands at 732 - 477 = 255.
    void SetUp() override { stack = makeContainer(); }

    // Pushes `count` panels, each opened by the one before (the first as a stack start),
    // letting every push animation run out.
    void push(int count)
    {
        // Carries on from the panels already pushed, so push(2) called twice gives four panels.
        // Once the list has been cleared, the next push is a stack start again.
        for (int i = 0; i < count; ++i) {
            auto panel = std::make_shared<TestPanel>();
            kit::ViewController* invoker = panels.empty() ? nullptr : panels.back().get();
            stack->addViewInSlider(panel, invoker, panels.empty());
            panels.push_back(panel);
            advance(0.25);
        }
    }
    kit::ViewPtr panelView(int i) { return panels[i]->view(); }
    bool stripShown(int tag) { return !stack->borderViews()->viewWithTag(tag)->isHidden(); }
    // Frame positions in subview order. They are the targets of an animation, even while the
    // screen still shows the panels on their way.
    std::vector<double> xs()
    {
        std::vector<double> out;
        for (const auto& v : stack->slideViews()->subviews())
            out.push_back(v->frame().x());
        return out;
    }
    std::vector<bool> hidden()
    {
        std::vector<bool> out;
        for (const auto& v : stack->slideViews()->subviews())
            out.push_back(v->isHidden());
        return out;
    }

    std::shared_ptr<RecordingStack> stack;
    std::vector<std::shared_ptr<TestPanel>> panels;
};

TEST_F(StackPushTest, LayoutsForOneToFourPanels)
{
    struct Row {
        int count;
        std::vector<double> xs;
        std::vector<bool> hidden;
        int left, right, left2; // panel indices, -1 for none
        bool strip2, strip1;    // the strip images after the animation
    } rows[] = {
        {1, {0}, {false}, 0, -1, -1, false, false},
        {2, {-222, 255}, {false, false}, 0, 1, -1, false, false},
        {3, {-222, -222, 255}, {false, false, false}, 1, 2, 0, true, false},
        {4, {-222, -222, -222, 255}, {true, false, false, false}, 2, 3, 1, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.count);
        panels.clear();
        push(row.count);
        EXPECT_EQ(xs(), row.xs);
        EXPECT_EQ(hidden(), row.hidden);
        auto expected = [&](int i) { return i < 0 ? kit::ViewPtr() : panelView(i); };
        EXPECT_EQ(stack->viewAtLeft(), expected(row.left));
        EXPECT_EQ(stack->viewAtRight(), expected(row.right));
        EXPECT_EQ(stack->viewAtLeft2(), expected(row.left2));
        EXPECT_EQ(stack->viewAtRight2(), nullptr);
        EXPECT_EQ(stripShown(2), row.strip2);
        EXPECT_EQ(stripShown(1), row.strip1);
        EXPECT_EQ(stack->slideStartPosition(), row.count == 1 ? 0 : -222);
        for (int i = 0; i < row.count; ++i) {
            EXPECT_EQ(panelView(i)->tag(), i);
            EXPECT_EQ(panelView(i)->frame().height(), 768);
            EXPECT_EQ(panelView(i)->presentationFrame(), panelView(i)->frame());
        }
        EXPECT_EQ(int(stack->viewControllersStack().size()), row.count);
    }
}

TEST_F(StackPushTest, ShadowsAndAppearanceCalls)
{
    push(2);
    auto first = panelView(0)->viewWithTag(StackScrollViewController::kFirstPanelShadowTag);
    ASSERT_TRUE(first);
    EXPECT_TRUE(dynamic_cast<UIViewWithShadow*>(first.get()));
    // Reaches from 36 points left of the panel to 5 points inside it, since -36 + 41 = 5.
    EXPECT_EQ(first->frame(), QRectF(-36, 0, 41, 768));
    const auto& second = panelView(1)->subviews();
    ASSERT_FALSE(second.empty());
    // The shadow is the last subview of the second panel and so lies above the ones added earlier.
    // At -227 with a width of 227 it ends exactly at the panel's left edge.
    EXPECT_TRUE(dynamic_cast<UIViewWithShadowRight*>(second.back().get()));
    EXPECT_EQ(second.back()->frame(), QRectF(-227, 0, 227, 768));
    EXPECT_EQ(panels[1]->calls, (QStringList{"willAppear", "didAppear"}));
}

TEST_F(StackPushTest, SecondPanelSlidesInFromTheFirstPanelsRightEdge)
{
    push(1);
    auto second = std::make_shared<TestPanel>();
    stack->addViewInSlider(second, panels[0].get(), false);
    // Model values are the targets at once; the screen starts from where the panels were.
    EXPECT_EQ(second->view()->frame().x(), 255);
    EXPECT_EQ(second->view()->presentationFrame().x(), 477);
    EXPECT_EQ(panels[0]->view()->presentationFrame().x(), 0);
    advance(0.1);
    EXPECT_GT(second->view()->presentationFrame().x(), 255);
    EXPECT_LT(second->view()->presentationFrame().x(), 477);
    advance(0.2);
    EXPECT_EQ(second->view()->presentationFrame().x(), 255);
    EXPECT_TRUE(second->view()->layer().animationKeys().isEmpty()); // no bounce
    EXPECT_TRUE(stack->stops.empty());                              // no did-stop for a pair
}

TEST_F(StackPushTest, AStackStartReplacesEveryPanelWithoutAnimation)
{
    push(3);
    auto start = std::make_shared<TestPanel>();
    stack->addViewInSlider(start, nullptr, true);
    // Checked without advancing the clock: the three old panels are gone and the new one is in
    // place as soon as the call returns.
    ASSERT_EQ(stack->slideViews()->subviews().size(), 1u);
    EXPECT_EQ(stack->viewControllersStack().size(), 1u);
    EXPECT_EQ(start->view()->frame(), QRectF(0, 0, 477, 768));
    EXPECT_FALSE(start->view()->isAnimating());
    EXPECT_TRUE(start->view()->viewWithTag(StackScrollViewController::kFirstPanelShadowTag));
    EXPECT_EQ(stack->viewAtLeft(), start->view());
    EXPECT_EQ(stack->viewAtRight(), nullptr);
    EXPECT_EQ(stack->viewAtLeft2(), nullptr);
    EXPECT_FALSE(stripShown(1));
    EXPECT_FALSE(stripShown(2));
}

TEST_F(StackPushTest, PushFromTheLeftPanelCutsTheRightOne)
{
    push(3); // L = panels[1], R = panels[2]
    auto next = std::make_shared<TestPanel>();
    stack->addViewInSlider(next, panels[1].get(), false);
    const auto& views = stack->slideViews()->subviews();
    ASSERT_EQ(views.size(), 3u);
    EXPECT_EQ(views[2], next->view());
    EXPECT_EQ(next->view()->tag(), 2);
    EXPECT_EQ(stack->viewControllersStack().back(), next);
    EXPECT_EQ(panels[2]->view()->superview(), nullptr);
    // Placed first at the invoker's right edge, then slid to the right edge of the container.
    EXPECT_EQ(next->view()->presentationFrame().x(), 255);
    EXPECT_EQ(next->view()->frame().x(), 255);
    EXPECT_EQ(stack->viewAtLeft(), panelView(1));
    EXPECT_EQ(stack->viewAtRight(), next->view());

    // A push from the right panel removes nothing.
    auto after = std::make_shared<TestPanel>();
    stack->addViewInSlider(after, next.get(), false);
    EXPECT_EQ(stack->slideViews()->subviews().size(), 4u);
    EXPECT_EQ(after->view()->tag(), 3);
}

TEST_F(StackPushTest, AnInvokerOutsideTheStackRemovesNothing)
{
    push(3);
    // Never added to the stack, so no panel counts as lying after it. The push itself still goes
    // through, giving 3 + 1 = 4.
    TestPanel stranger;
    stack->addViewInSlider(std::make_shared<TestPanel>(), &stranger, false);
    EXPECT_EQ(stack->slideViews()->subviews().size(), 4u);
}

TEST_F(StackPushTest, APanelIsStretchedToTheContainerHeightButItsShadowIsNot)
{
    push(1);
    // Wider and taller than the usual panel: the height of 1000 is set to the container's 768 and
    // the width of 628 is kept. The shadow on its left keeps the 1000 points.
    auto tall = std::make_shared<TestPanel>(628, 1000);
    stack->addViewInSlider(tall, panels[0].get(), false);
    EXPECT_EQ(tall->view()->frame().height(), 768);
    EXPECT_EQ(tall->view()->frame().width(), 628);
    EXPECT_EQ(tall->view()->subviews().back()->frame(), QRectF(-227, 0, 227, 1000));
    // Flush right depends on the panel's own width, so this one stands at 104 and not at 255.
    EXPECT_EQ(tall->view()->frame().x(), 732 - 628);
}

TEST_F(StackPushTest, ArrangeVerticalBarCountsThePanelsParkedAtTheLeft)
{
    push(2);
    // Fewer than three panels: the strip keeps what it shows.
    stack->borderViews()->viewWithTag(1)->setHidden(false);
    stack->arrangeVerticalBar();
    EXPECT_TRUE(stripShown(1));

    push(2); // four panels, L at index 2 parked
    struct Case {
        int leftIndex;
        double leftX;
        bool strip2, strip1;
    } cases[] = {{1, -222, true, false}, {2, -222, false, true}, {1, -100, false, false}, {2, -100, true, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.leftIndex << " at " << c.leftX);
        auto left = panelView(c.leftIndex);
        left->setFrame(QRectF(c.leftX, 0, 477, 768));
        stack->setViewAtLeft(left);
        stack->arrangeVerticalBar();
        EXPECT_EQ(stripShown(2), c.strip2);
        EXPECT_EQ(stripShown(1), c.strip1);
    }
    stack->setViewAtLeft(nullptr);
    stack->arrangeVerticalBar();
    EXPECT_FALSE(stripShown(1));
    EXPECT_FALSE(stripShown(2));
}

TEST_F(StackPushTest, RotationKeepsThePairAndHidesTheRest)
{
    push(5); // L = 3, R = 4, L2 = 2
    stack->view()->setFrame(QRectF(0, 0, 476, 1024));
    stack->willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation::Portrait, 0.4);
    EXPECT_EQ(xs(), (std::vector<double>{-222, -222, -222, -222, 476 - 477}));
    EXPECT_EQ(hidden(), (std::vector<bool>{true, true, false, false, false}));
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(panelView(i)->frame().height(), 1024);
        EXPECT_EQ(panels[i]->rotations, 1);
    }
    EXPECT_EQ(panelView(0)->viewWithTag(StackScrollViewController::kFirstPanelShadowTag)->frame(),
              QRectF(-36, 0, 41, 1024));

    stack->didRotateFromInterfaceOrientation(kit::InterfaceOrientation::LandscapeLeft);
    EXPECT_EQ(panels[4]->didRotations, 1);
}

TEST_F(StackPushTest, RotationTable)
{
    // Start layouts of a three-panel stack and where each panel ends in a 476-wide container.
    struct Row {
        const char* name;
        // The 255 in the end positions is the right edge of a parked neighbour, -222 + 477. R goes
        // there when it stood at 300 with a gap after L, and L goes there when it was at 100,
        // neither parked nor at 0. A panel waiting after R goes to 476, just outside the
        // container.
        std::vector<double> start;
        int left, right, left2, right2;
        std::vector<double> end;
    } rows[] = {
        {"pair without L2: L parks, R flush", {0, -222, 255}, 1, 2, -1, -1, {0, -222, -1}},
        {"gap between the pair closes", {-222, -222, 300}, 1, 2, 0, -1, {-222, -222, 255}},
        {"L neither parked nor at 0 follows L2's right edge", {-222, 100, 577}, 1, 2, 0, -1, {-222, 255, -1}},
        {"panels after R wait beyond the right edge", {-222, 255, 732}, 0, 1, -1, 2, {-222, -1, 476}},
        {"lone L goes to 0", {40, 732, 732}, 0, -1, -1, -1, {0, 732, 732}},
        {"no visible panel named: nothing moves", {-222, -222, 255}, -1, -1, -1, -1, {-222, -222, 255}},
        {"R without L goes flush right", {-222, -222, 100}, -1, 2, -1, -1, {-222, -222, -1}},
    };
    // Three panels are pushed once and reused; each row overwrites all frames and all four
    // pointers, so nothing carries over from the row before.
    push(3);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The previous row left the container at 476 x 1024. It is set back before the frames, so
        // that resizing it cannot disturb the start positions.
        stack->view()->setFrame(QRectF(0, 0, 732, 768));
        for (int i = 0; i < 3; ++i)
            panelView(i)->setFrame(QRectF(row.start[i], 0, 477, 768));
        auto pick = [&](int i) { return i < 0 ? kit::ViewPtr() : panelView(i); };
        stack->setViewAtLeft(pick(row.left));
        stack->setViewAtRight(pick(row.right));
        stack->setViewAtLeft2(pick(row.left2));
        stack->setViewAtRight2(pick(row.right2));
        stack->view()->setFrame(QRectF(0, 0, 476, 1024));
        stack->willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation::Portrait, 0.4);
        EXPECT_EQ(xs(), row.end);
    }
}

TEST_F(StackPushTest, RemovingAPanelRepointsThePair)
{
    push(4); // L = 2, R = 3, L2 = 1
    stack->removeViewInSliderFromController(panels[2].get());
    ASSERT_EQ(stack->slideViews()->subviews().size(), 2u);
    EXPECT_EQ(stack->viewControllersStack().size(), 2u);
    EXPECT_EQ(stack->viewAtLeft(), panelView(0));
    EXPECT_EQ(stack->viewAtRight(), panelView(1));
    EXPECT_EQ(stack->viewAtLeft2(), nullptr);
    // A drag afterwards works on panels that are still there.
    stack->handlePan(kit::GestureState::Began, -10, 400);
    stack->handlePan(kit::GestureState::Changed, -100, 310);
    stack->handlePan(kit::GestureState::Ended, -100, 310);
    advance(1);
    EXPECT_EQ(panelView(1)->frame().x(), 255);

    TestPanel stranger;
    stack->removeViewInSliderFromController(&stranger);
    EXPECT_EQ(stack->slideViews()->subviews().size(), 2u);
    stack->removeViewInSliderFromController(panels[0].get());
    EXPECT_TRUE(stack->slideViews()->subviews().empty());
    EXPECT_EQ(stack->viewAtLeft(), nullptr);
    EXPECT_EQ(stack->viewAtRight(), nullptr);
}

} // namespace
