// View controllers: the lazy view, no automatic appearance calls, rotation through the root only.
#include "Clock.h"
#include "GuiApp.h"
#include "views/Screen.h"
#include "views/ViewController.h"
#include "views/Window.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Records which controller hooks run, in what order, and what the view looked like at the time.
// Each override appends its name to calls, and a test compares the whole list, so an unexpected or
// repeated call fails as well as a missing one. Loading is triggered by the first view() call,
// while rotation starts at the window and ends when the manual clock reaches its duration.
class Probe : public ViewController {
public:
    std::vector<std::string> calls;
    QRectF frameAtDidLoad;
    QRectF rootFrameAtWillAnimate;
    bool insideBlockAtWillAnimate = false;
    void loadView() override
    {
        calls.push_back("loadView");
        // The override replaces the base method, so it has to call it for the view to be made;
        // viewDidLoad relies on that view.
        ViewController::loadView();
    }
    void viewDidLoad() override
    {
        calls.push_back("viewDidLoad");
        frameAtDidLoad = view()->frame();
    }
    void viewWillAppear(bool) override { calls.push_back("viewWillAppear"); }
    void viewDidAppear(bool) override { calls.push_back("viewDidAppear"); }
    void viewWillDisappear(bool) override { calls.push_back("viewWillDisappear"); }
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation) override { return true; }
    void willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) override
    {
        calls.push_back("willAnimateRotation");
        rootFrameAtWillAnimate = view()->frame();
        insideBlockAtWillAnimate = View::isInsideAnimationBlock();
    }
    void didRotateFromInterfaceOrientation(InterfaceOrientation) override { calls.push_back("didRotate"); }
};

using Calls = std::vector<std::string>;

TEST(ViewController, LoadsItsViewOnceOnFirstUseWithTheApplicationFrame)
{
    ensureGuiApp();
    // The screen is shared and a rotation changes its bounds, so they are set here instead of
    // taken as another test left them. This must precede view(), which takes its frame from the
    // screen.
    Screen::mainScreen().setBounds(QRectF(0, 0, 1024, 768));
    auto c = std::make_shared<Probe>();
    EXPECT_FALSE(c->isViewLoaded());
    const ViewPtr v = c->view();
    c->view();
    EXPECT_EQ(c->calls, (Calls{"loadView", "viewDidLoad"}));
    EXPECT_EQ(c->frameAtDidLoad, Screen::mainScreen().applicationFrame());
    EXPECT_EQ(v->viewController(), c.get());
    EXPECT_EQ(c->parentViewController(), nullptr);
}

TEST(ViewController, AddingOrRemovingItsViewSendsNoAppearanceCalls)
{
    auto window = std::make_shared<Window>();
    auto c = std::make_shared<Probe>();
    window->addSubview(c->view());
    c->view()->removeFromSuperview();
    EXPECT_EQ(c->calls, (Calls{"loadView", "viewDidLoad"}));
}

TEST(Window, RotationGoesToTheRootOnlyWithTheViewsAlreadyResizedThenDidRotateAfterTheAnimation)
{
    ScopedManualClock time;
    auto window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    auto root = std::make_shared<Probe>();
    window->setRootViewController(root);
    auto panel = std::make_shared<Probe>();
    root->view()->addSubview(panel->view());
    // Attaching the views loaded them and recorded the load calls; clearing leaves only what the
    // rotation sends.
    panel->calls.clear();
    root->calls.clear();
    // The strip reaches the right edge, 292 + 732 = 1024. The root loses 256 in width, so the
    // strip shrinks to 476; its height stays 768, because only the width is flexible.
    auto strip = std::make_shared<View>(QRectF(292, 0, 732, 768));
    strip->setAutoresizingMask(AutoresizingFlexibleWidth);
    root->view()->addSubview(strip);

    EXPECT_TRUE(window->rotateTo(InterfaceOrientation::Portrait, 0.4));
    // The clock has not moved yet, so this hook ran inside rotateTo itself, with the new root
    // frame already set.
    EXPECT_EQ(root->calls, (Calls{"willAnimateRotation"}));
    EXPECT_TRUE(root->insideBlockAtWillAnimate);
    EXPECT_EQ(root->rootFrameAtWillAnimate, QRectF(0, 0, 768, 1024));
    EXPECT_TRUE(panel->calls.empty()) << "only the root controller hears of rotations";
    EXPECT_EQ(strip->frame(), QRectF(292, 0, 476, 768));
    EXPECT_EQ(strip->presentationFrame().width(), 732) << "the resize animates";
    EXPECT_EQ(Screen::mainScreen().bounds(), QRectF(0, 0, 768, 1024));
    // Exactly the duration passed to rotateTo, so didRotate arrives with the end of the animation.
    time.clock.advance(0.4);
    EXPECT_EQ(root->calls, (Calls{"willAnimateRotation", "didRotate"}));
    EXPECT_EQ(strip->presentationFrame().width(), 476);
    EXPECT_FALSE(window->rotateTo(InterfaceOrientation::Portrait)) << "already there";
}

TEST(Window, AResizeLaysOutAtOnceThroughTheRotationCallsWithTheOrientationOfItsAspect)
{
    ScopedManualClock time;
    auto window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    auto root = std::make_shared<Probe>();
    window->setRootViewController(root);
    auto strip = std::make_shared<View>(QRectF(292, 0, 732, 768));
    strip->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->view()->addSubview(strip);
    struct Case {
        QSizeF size;
        InterfaceOrientation orientation;
    };
    for (const Case& c :
         {Case{{1280, 800}, InterfaceOrientation::LandscapeLeft}, Case{{800, 1000}, InterfaceOrientation::Portrait},
          Case{{900, 900}, InterfaceOrientation::Portrait}, // square keeps what it was
          Case{{768, 600}, InterfaceOrientation::LandscapeLeft}}) {
        root->calls.clear();
        EXPECT_TRUE(window->resizeTo(c.size));
        EXPECT_EQ(window->orientation(), c.orientation);
        EXPECT_EQ(root->interfaceOrientation(), c.orientation);
        EXPECT_EQ(root->calls, (Calls{"willAnimateRotation", "didRotate"})) << "even when the orientation stays";
        EXPECT_FALSE(root->insideBlockAtWillAnimate) << "a resize follows the window at once";
        EXPECT_EQ(root->rootFrameAtWillAnimate, QRectF(QPointF(), c.size));
        EXPECT_EQ(strip->presentationFrame(), QRectF(292, 0, c.size.width() - 292, c.size.height()));
        EXPECT_EQ(Screen::mainScreen().bounds(), QRectF(QPointF(), c.size));
    }
    EXPECT_FALSE(window->resizeTo(QSizeF(768, 600))) << "already that size";
}

} // namespace
