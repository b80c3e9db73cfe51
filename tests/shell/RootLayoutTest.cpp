// The root layout, the compose slide and the root view's hit testing.
#include "ShellTestSupport.h"

#include "common/UIViewExt.h"
#include "compose/NewWeiboViewController.h"
#include "core/AppVars.h"
#include "images/ImageView.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/MenuViewController.h"
#include "shell/RootViewController.h"
#include "views/Application.h"
#include "views/Window.h"

using namespace shelltest;

namespace {

// Gives each test a fresh root controller in a visible 1024 x 768 window. Time moves only through
// advance(), so a test can check the state right after a call as well as after its animation.
class RootTest : public ShellTest {
protected:
    void SetUp() override
    {
        window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
        root = std::make_shared<RootViewController>();
        window->setRootViewController(root);
        window->makeKeyAndVisible();
    }
    // Lets the menu open its first panel, then stacks `count` more test panels on it, each
    // opened by the one before, and lets the push animations end.
    std::vector<std::shared_ptr<TestPanel>> pushPanels(int count)
    {
        // The stack has no panel until the menu's start delay has passed, and back() below needs
        // one to act as the first invoker.
        advance(MenuViewController::kStartDelay + 0.01);
        auto stack = root->stackScrollViewController();
        std::vector<std::shared_ptr<TestPanel>> panels;
        kit::ViewController* invoker = stack->viewControllersStack().back().get();
        for (int i = 0; i < count; ++i) {
            auto panel = std::make_shared<TestPanel>();
            stack->addViewInSlider(panel, invoker, false);
            invoker = panel.get();
            panels.push_back(panel);
            advance(0.3);
        }
        // The menu's own panel is not in this list. After pushPanels(2) the stack holds three
        // panels and panels[0] is the second of them.
        return panels;
    }
    kit::ViewPtr composeView() { return root->newWeiboViewController()->view(); }

    std::shared_ptr<kit::Window> window;
    std::shared_ptr<RootViewController> root;
};

TEST_F(RootTest, BuildsTheSplitLayout)
{
    using M = kit::AutoresizingMask;
    const unsigned flexibleSize = M::AutoresizingFlexibleWidth | M::AutoresizingFlexibleHeight;
    const auto stack = root->stackScrollViewController();
    const kit::ViewPtr shadow = root->view()->viewWithTag(RootViewController::kComposeShadowTag);
    ASSERT_TRUE(shadow);

    struct Row {
        const char* name;
        kit::ViewPtr view;
        QRectF frame;
        unsigned mask;
    } rows[] = {
        {"root view", root->rootView(), {0, 0, 1024, 768}, flexibleSize},
        {"menu area", root->leftMenuView(), {0, 0, 292, 768}, M::AutoresizingFlexibleHeight},
        {"menu view",
         root->menuViewController()->view(),
         {0, 0, 292, 768},
         root->menuViewController()->view()->autoresizingMask()},
        {"right area", root->rightSlideView(), {292, 0, 732, 768}, flexibleSize},
        {"container view", stack->view(), {0, 0, 732, 768}, flexibleSize},
        {"compose shadow", shadow, {0, -25, 1024, 31}, M::AutoresizingFlexibleWidth},
        {"compose panel",
         composeView(),
         {205, 200, 614, 200},
         M::AutoresizingFlexibleLeftMargin | M::AutoresizingFlexibleRightMargin | M::AutoresizingFlexibleBottomMargin},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(row.view->frame(), row.frame);
        EXPECT_EQ(row.view->autoresizingMask(), row.mask);
    }

    EXPECT_EQ(root->rightSlideView()->tag(), 20110912);
    EXPECT_TRUE(shadow->isHidden());
    EXPECT_EQ(shadow->superview(), root->rootView().get());
    EXPECT_EQ(root->menuViewController()->view()->superview(), root->leftMenuView().get());
    EXPECT_EQ(stack->view()->superview(), root->rightSlideView().get());
    EXPECT_EQ(AppVars::standardVars()->stackScrollViewController(), stack);
    EXPECT_TRUE(root->rootView()->backgroundColor().isPattern());

    // The compose panel lies behind the root view.
    const auto& top = root->view()->subviews();
    ASSERT_EQ(top.size(), 2u);
    EXPECT_EQ(top[0], composeView());
    EXPECT_EQ(top[1], root->rootView());
    // The container holds the panels first and the stack-edge strip above them.
    ASSERT_EQ(stack->view()->subviews().size(), 2u);
    EXPECT_EQ(stack->view()->subviews()[0], stack->slideViews());
    EXPECT_EQ(stack->view()->subviews()[1], stack->borderViews());
}

TEST_F(RootTest, TheMenuOpensTheFirstPanelShortlyAfterLaunch)
{
    auto stack = root->stackScrollViewController();
    EXPECT_TRUE(stack->slideViews()->subviews().empty());
    // The extra 0.01 takes the clock just past the delay, so the opening is due without waiting
    // for later animations.
    advance(MenuViewController::kStartDelay + 0.01);
    ASSERT_EQ(stack->slideViews()->subviews().size(), 1u);
    EXPECT_EQ(stack->viewAtLeft()->frame().topLeft(), QPointF(0, 0));
    EXPECT_EQ(stack->viewAtLeft()->frame().height(), 768);
}

TEST_F(RootTest, RotationResizesTheRightAreaAndReachesThePanels)
{
    // Together with the menu's panel this makes a left and right pair, which the frames at the end
    // rely on.
    auto panels = pushPanels(1);
    ASSERT_TRUE(window->rotateTo(kit::InterfaceOrientation::Portrait));
    advance(1);
    EXPECT_EQ(root->leftMenuView()->frame(), QRectF(0, 0, 292, 1024));
    // The menu area keeps its width of 292 and the right area gives up the difference: 768 - 292 =
    // 476.
    EXPECT_EQ(root->rightSlideView()->frame(), QRectF(292, 0, 476, 1024));
    EXPECT_EQ(root->stackScrollViewController()->view()->frame(), QRectF(0, 0, 476, 1024));
    // Exactly 1 means the panel heard of the rotation and was not told twice.
    EXPECT_EQ(panels[0]->rotations, 1);
    EXPECT_EQ(panels[0]->didRotations, 1);
    // The pair stays a pair in the narrower area: left parked, right flush with the edge.
    auto stack = root->stackScrollViewController();
    // Panels keep their width of 477, one more than the area now has. A right edge flush at 476
    // therefore puts the right panel at x -1, while the left one stays parked at -222.
    EXPECT_EQ(stack->viewAtLeft()->frame(), QRectF(-222, 0, 477, 1024));
    EXPECT_EQ(stack->viewAtRight()->frame(), QRectF(476 - 477, 0, 477, 1024));
}

// ---- the compose slide ----

TEST_F(RootTest, HideWhileHiddenChangesNothing)
{
    // Recorded before the call, so the test catches a hide that moves the views by the slide
    // distance although nothing was shown.
    const QRectF rootFrame = root->rootView()->frame();
    const QRectF composeFrame = composeView()->frame();
    root->showNewWeiboPanel(false);
    EXPECT_EQ(root->rootView()->frame(), rootFrame);
    EXPECT_EQ(composeView()->frame(), composeFrame);
    EXPECT_FALSE(root->rootView()->isAnimating());
    EXPECT_TRUE(root->view()->viewWithTag(RootViewController::kComposeShadowTag)->isHidden());
    EXPECT_FALSE(root->isShowingNewWeiboPanel());
}

// The slide covers the compose panel's height of 200: the root view goes from y 0 to 200 while the
// panel goes from 200 to 0. The frames can be checked without advancing time because frame() takes
// its end value at once.
TEST_F(RootTest, ShowSlidesTheLayoutDownAndConfiguresThePanel)
{
    QVariantMap status{{"id", "42"}};
    root->showNewWeiboPanel(true, NewWeiboActionComment, status, 7, root.get());
    EXPECT_EQ(root->rootView()->frame(), QRectF(0, 200, 1024, 768));
    EXPECT_EQ(composeView()->frame(), QRectF(205, 0, 614, 200));
    EXPECT_FALSE(root->view()->viewWithTag(RootViewController::kComposeShadowTag)->isHidden());
    EXPECT_TRUE(root->isShowingNewWeiboPanel());
    auto compose = root->newWeiboViewController();
    EXPECT_EQ(compose->actionType(), NewWeiboActionComment);
    EXPECT_EQ(compose->weiboInfo(), status);
    EXPECT_EQ(compose->toCommentId(), 7u);
    EXPECT_EQ(compose->invoker(), root.get());

    // presentationFrame() follows the running animation, unlike frame(), so it reaches y 200 only
    // once the slide has had time to end.
    advance(0.35);
    EXPECT_EQ(root->rootView()->presentationFrame(), QRectF(0, 200, 1024, 768));

    root->showNewWeiboPanel(false);
    EXPECT_EQ(root->rootView()->frame(), QRectF(0, 0, 1024, 768));
    EXPECT_EQ(composeView()->frame(), QRectF(205, 200, 614, 200));
    EXPECT_TRUE(root->view()->viewWithTag(RootViewController::kComposeShadowTag)->isHidden());
    EXPECT_FALSE(root->isShowingNewWeiboPanel());
}

TEST_F(RootTest, SecondShowJumpsBackAndEndsTwoHundredDownNotFourHundred)
{
    root->showNewWeiboPanel(true);
    advance(0.1); // the first slide is still running
    root->showNewWeiboPanel(true, NewWeiboActionRepost, QVariantMap{{"id", "9"}}, 0);
    EXPECT_EQ(root->rootView()->frame().y(), 200);
    EXPECT_EQ(composeView()->frame().y(), 0);
    EXPECT_EQ(root->newWeiboViewController()->actionType(), NewWeiboActionRepost);
    // The new slide starts again from the hidden places.
    EXPECT_EQ(root->rootView()->presentationFrame().y(), 0);
    advance(0.35);
    EXPECT_EQ(root->rootView()->presentationFrame().y(), 200);
    EXPECT_EQ(composeView()->presentationFrame().y(), 0);
}

using ComposeSlide = ShellTest;

// Uses the plain ShellTest fixture because the delegate supplies the root controller here. The
// second round repeats the opening and closing on the same objects, so anything the first close
// left out of place would show.
TEST_F(ComposeSlide, TheComposeButtonOpensThePlaceholderAndItsCloseButtonSlidesItBack)
{
    // The whole program's root, as the menu and the compose panel find it.
    kit::Application& application = kit::Application::sharedApplication();
    auto window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    auto delegate = std::make_shared<CorvaneHDAppDelegate>();
    application.setDelegate(delegate);
    delegate->setWindow(window);
    delegate->applicationDidFinishLaunching(application, QVariantMap());
    const auto root = delegate->rootViewController();
    const kit::ViewPtr compose = root->newWeiboViewController()->view();
    const QRectF hidden = compose->frame();

    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        root->menuViewController()->onNewWeiboTouched(nullptr);
        advance(0.35);
        ASSERT_TRUE(root->isShowingNewWeiboPanel());
        // The close button at the panel's top left, through the window.
        const QPointF close = compose->convertPointToView(QPointF(30, 20), window.get());
        // Each tap lasts 0.05 and the rounds are 1 apart, 100 to 100.05 and then 101 to 101.05, so
        // touch times keep increasing.
        window->touchBegan(close, 100 + round);
        window->touchEnded(close, 100.05 + round);
        advance(0.35);
        EXPECT_FALSE(root->isShowingNewWeiboPanel());
        EXPECT_EQ(root->rootView()->frame(), QRectF(0, 0, 1024, 768));
        EXPECT_EQ(compose->frame(), hidden);
        EXPECT_TRUE(root->view()->viewWithTag(RootViewController::kComposeShadowTag)->isHidden());
    }

    // The application and AppVars are shared by the whole process. Clearing them keeps later tests
    // from finding this test's delegate and stack.
    application.setDelegate(nullptr);
    window->setRootViewController(nullptr);
    AppVars::standardVars()->setStackScrollViewController(nullptr);
}

// ---- hit testing of the menu area ----

TEST_F(RootTest, PanelsReachingIntoTheMenuAreaTakeTheTouchesThere)
{
    auto panels = pushPanels(2); // first panel, then two: L2 = first, L = panels[0], R = panels[1]
    auto stack = root->stackScrollViewController();
    ASSERT_EQ(stack->viewAtLeft(), panels[0]->view());
    ASSERT_EQ(stack->viewAtRight(), panels[1]->view());
    ASSERT_EQ(stack->viewAtLeft()->frame().x(), -222);
    const auto& rootView = root->rootView();

    struct Case {
        const char* name;
        QPointF point;              // in the root view
        kit::ViewPtr expectedPanel; // null: the menu side takes it
    } cases[] = {
        {"parked left panel inside the menu area (topmost of the two parked)", {100, 300}, panels[0]->view()},
        {"parked left panel at the menu area's right end", {291, 300}, panels[0]->view()},
        {"right panel", {700, 300}, panels[1]->view()},
        {"menu area left of the parked panels", {60, 300}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const kit::ViewPtr hit = rootView->hitTest(c.point, nullptr);
        ASSERT_TRUE(hit);
        if (c.expectedPanel) {
            EXPECT_TRUE(hit->isDescendantOfView(c.expectedPanel.get()));
        } else {
            EXPECT_TRUE(hit->isDescendantOfView(root->leftMenuView().get()) || hit == rootView);
            EXPECT_FALSE(hit->isDescendantOfView(stack->slideViews().get()));
        }
    }
}

// The first panel is parked at the same place beneath panels[0], and the menu lies there too.
// Hiding panels[0] passes the touch to neither of them: the hit test gives null.
TEST_F(RootTest, HiddenTopmostPanelSwallowsTheTouch)
{
    auto panels = pushPanels(2);
    panels[0]->view()->setHidden(true);
    EXPECT_EQ(root->rootView()->hitTest(QPointF(100, 300), nullptr), nullptr);
    // The right panel is unaffected.
    EXPECT_TRUE(root->rootView()->hitTest(QPointF(700, 300), nullptr)->isDescendantOfView(panels[1]->view().get()));
}

TEST_F(RootTest, ADragThatStartsInTheMenuAreaMovesTheStack)
{
    auto panels = pushPanels(1); // pair: first panel parked, panels[0] on the right
    auto stack = root->stackScrollViewController();
    const kit::ViewPtr left = stack->viewAtLeft();
    const kit::ViewPtr right = stack->viewAtRight();
    ASSERT_EQ(left->frame().x(), -222);

    // Through the window: the touch lands on the parked panel in the menu area, so the
    // container's pan sees it. Rightwards glues the left panel to the right one.
    double t = 100;
    window->touchBegan(QPointF(100, 300), t);
    for (double x = 110; x <= 200; x += 10)
        window->touchMoved(QPointF(x, 300), t += 0.016);
    EXPECT_GT(right->frame().x(), 255);
    EXPECT_EQ(left->frame().x(), right->frame().x() - 477);
    window->touchEnded(QPointF(200, 300), t += 0.016);
    advance(1);
    // The first panel pulled right returns to x 0, its neighbour glued to it.
    EXPECT_EQ(left->frame().x(), 0);
    EXPECT_EQ(right->frame().x(), 477);
    EXPECT_EQ(stack->slideViews()->subviews().size(), 2u);
}

} // namespace
