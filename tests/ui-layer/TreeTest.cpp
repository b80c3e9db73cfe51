// The view tree: hit testing, tags, autoresizing, coordinate conversion.
#include "GuiApp.h"
#include "images/ImageView.h"
#include "text/Label.h"
#include "views/View.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

// Builds small view trees in memory, drives them through View's public calls and compares the
// results with values worked out by hand. The helper here returns shared_ptr views, so
// expectations on hits and tag lookups compare object identity, not geometry. Frames are given in
// the superview's coordinates, which makes the order of assembly and the nesting part of each
// expected number. The trees are local to their tests, so no view state passes from one test to
// another. The two tests that set colours or create labels and image views call ensureGuiApp()
// before they build anything.
ViewPtr make(const QRectF& frame, int tag = 0)
{
    auto v = std::make_shared<View>(frame);
    v->setTag(tag);
    return v;
}

TEST(HitTest, SkipsHiddenNonInteractiveTransparentAndOutside)
{
    ensureGuiApp();
    struct Case {
        const char* name;
        std::function<void(View&)> change;
        bool hitsChild;
    };
    const Case cases[] = {
        {"plain", [](View&) {}, true},
        {"hidden", [](View& v) { v.setHidden(true); }, false},
        {"interaction off", [](View& v) { v.setUserInteractionEnabled(false); }, false},
        {"alpha below 0.01", [](View& v) { v.setAlpha(0.005); }, false},
        {"alpha 0.01", [](View& v) { v.setAlpha(0.01); }, true},
        {"clear background", [](View& v) { v.setBackgroundColor(Color::clearColor()); }, true},
    };
    for (const Case& c : cases) {
        // A new pair for each case, since the change made to the child would otherwise carry over
        // into the next one.
        auto root = make({0, 0, 500, 500});
        auto child = make({100, 100, 100, 100});
        root->addSubview(child);
        c.change(*child);
        const ViewPtr hit = root->hitTest({150, 150}, nullptr);
        EXPECT_EQ(hit == child, c.hitsChild) << c.name;
        // A child that refuses the touch must give it to root, not to nobody: (150, 150) lies
        // inside root as well, so a null hit would fail here.
        EXPECT_EQ(hit, c.hitsChild ? child : root) << c.name;
    }
}

TEST(HitTest, TopmostFirstAndSubviewsOutsideTheParentAreNotReached)
{
    auto root = make({0, 0, 500, 500});
    auto holder = make({0, 0, 100, 100});
    auto lower = make({10, 10, 50, 50});
    auto upper = make({30, 30, 50, 50});
    auto outside = make({200, 0, 50, 50}); // draws outside holder, takes no touches there
    root->addSubview(holder);
    holder->addSubview(lower);
    holder->addSubview(upper);
    holder->addSubview(outside);
    EXPECT_EQ(root->hitTest({40, 40}, nullptr), upper);
    EXPECT_EQ(root->hitTest({15, 15}, nullptr), lower);
    EXPECT_EQ(root->hitTest({210, 10}, nullptr), root);
    EXPECT_EQ(root->hitTest({100, 50}, nullptr), root) << "the right edge is outside";
    holder->bringSubviewToFront(lower.get());
    EXPECT_EQ(root->hitTest({40, 40}, nullptr), lower);
}

TEST(HitTest, LabelsAndImageViewsLetTouchesThrough)
{
    ensureGuiApp();
    auto root = make({0, 0, 500, 500});
    auto label = std::make_shared<Label>(QRectF(0, 0, 100, 40));
    auto image = std::make_shared<ImageView>(QRectF(0, 100, 100, 40));
    root->addSubview(label);
    root->addSubview(image);
    // (10, 10) is inside the label and (10, 110) inside the image view. Both are left as
    // constructed, so this pins their default of taking no touches.
    EXPECT_EQ(root->hitTest({10, 10}, nullptr), root);
    EXPECT_EQ(root->hitTest({10, 110}, nullptr), root);
}

// Picks the topmost child containing the point, hidden or not, and returns its own hit test.
class PanelRouter : public View {
public:
    using View::View;
    ViewPtr hitTest(const QPointF& point, const Event* event) override
    {
        ViewPtr chosen;
        QPointF inChosen;
        // There is no early exit: a later match replaces an earlier one, and since subviews run
        // from back to front, the last match is the topmost. Stopping at the first match would
        // pick the rearmost child.
        for (const auto& sub : subviews()) {
            const QPointF p = sub->convertPointFromView(point, this);
            if (sub->pointInside(p, event)) {
                chosen = sub;
                inChosen = p;
            }
        }
        // The chosen child's answer is final even when it is null; no sibling behind it is tried.
        // View's own hit test runs only when no child contains the point.
        return chosen ? chosen->hitTest(inChosen, event) : View::hitTest(point, event);
    }
};

TEST(HitTest, PointInsideIgnoresHiddenSoAHiddenTopmostPanelSwallowsTheTouch)
{
    auto root = std::make_shared<PanelRouter>(QRectF(0, 0, 500, 500));
    auto below = make({0, 0, 300, 300});
    auto hidden = make({100, 100, 300, 300});
    root->addSubview(below);
    root->addSubview(hidden);
    hidden->setHidden(true);
    EXPECT_TRUE(hidden->pointInside({10, 10}, nullptr));
    // (150, 150) is (50, 50) in the hidden panel, so the router chooses that panel and passes on
    // its null, although the view below also contains the point. At (50, 50) only the view below
    // matches.
    EXPECT_EQ(root->hitTest({150, 150}, nullptr), nullptr);
    EXPECT_EQ(root->hitTest({50, 50}, nullptr), below);
}

TEST(ViewWithTag, ReceiverFirstThenDepthFirst)
{
    auto root = make({0, 0, 10, 10}, 1);
    // Empty frames will do here, because the tag lookup does not look at geometry.
    auto first = make({}, 5);
    auto nested = make({}, 2);
    auto second = make({}, 2);
    root->addSubview(first);
    first->addSubview(nested);
    root->addSubview(second);
    EXPECT_EQ(root->viewWithTag(1), root);
    EXPECT_EQ(root->viewWithTag(2), nested) << "a descendant of an earlier subview comes before a later subview";
    EXPECT_EQ(second->viewWithTag(2), second);
    EXPECT_EQ(root->viewWithTag(7), nullptr);
    EXPECT_EQ(make({})->viewWithTag(0) != nullptr, true) << "the default tag is 0";
}

TEST(Tree, AddSubviewReparentsAndKeepsOrder)
{
    auto a = make({});
    auto b = make({});
    auto child = make({});
    auto other = make({});
    a->addSubview(child);
    a->addSubview(other);
    // The child still belongs to a at this point. Adding it to b has to take it out of a, or it
    // would be listed under two superviews; a is left with just the other view.
    b->addSubview(child);
    EXPECT_EQ(a->subviews().size(), 1u);
    EXPECT_EQ(child->superview(), b.get());
    // The same move through the insert call: the child leaves b and lands in front of the view
    // that a already holds, so index 0 decides the order.
    a->insertSubviewAtIndex(child, 0);
    EXPECT_EQ(a->subviews().front(), child);
    EXPECT_TRUE(b->subviews().empty());
    child->removeFromSuperview();
    EXPECT_EQ(child->superview(), nullptr);
    EXPECT_EQ(a->subviews().size(), 1u);
}

TEST(Autoresizing, SharesTheChangeAmongFlexiblePartsByTheirSizes)
{
    struct Case {
        const char* name;
        unsigned mask;
        QRectF expected; // child (100, 50, 200, 100) in a 1000 x 500 parent grown to 1200 x 700
    };
    const Case cases[] = {
        // clang-format off
        {"none", AutoresizingNone, {100, 50, 200, 100}},
        {"width", AutoresizingFlexibleWidth, {100, 50, 400, 100}},
        {"left margin", AutoresizingFlexibleLeftMargin, {300, 50, 200, 100}},
        {"left and right margins", AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin,
         {100 + 200 * 100.0 / 800, 50, 200, 100}},
        {"width and right margin", AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin,
         {100, 50, 200 + 200 * 200.0 / 900, 100}},
        {"all horizontal", AutoresizingFlexibleLeftMargin | AutoresizingFlexibleWidth | AutoresizingFlexibleRightMargin,
         {120, 50, 240, 100}},
        {"height", AutoresizingFlexibleHeight, {100, 50, 200, 300}},
        {"top margin", AutoresizingFlexibleTopMargin, {100, 250, 200, 100}},
        {"width and height", AutoresizingFlexibleWidth | AutoresizingFlexibleHeight, {100, 50, 400, 300}},
        // clang-format on
    };
    for (const Case& c : cases) {
        auto parent = make({0, 0, 1000, 500});
        auto child = make({100, 50, 200, 100});
        child->setAutoresizingMask(c.mask);
        parent->addSubview(child);
        parent->setFrame({0, 0, 1200, 700});
        const QRectF f = child->frame();
        EXPECT_NEAR(f.x(), c.expected.x(), 1e-9) << c.name;
        EXPECT_NEAR(f.y(), c.expected.y(), 1e-9) << c.name;
        EXPECT_NEAR(f.width(), c.expected.width(), 1e-9) << c.name;
        EXPECT_NEAR(f.height(), c.expected.height(), 1e-9) << c.name;
    }
}

TEST(Autoresizing, CascadesAndCanBeSwitchedOff)
{
    auto root = make({0, 0, 1024, 768});
    auto area = make({292, 0, 732, 768});
    area->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto inner = make({0, 0, 732, 768});
    inner->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    auto fixed = make({0, 0, 100, 100});
    fixed->setAutoresizingMask(AutoresizingFlexibleHeight);
    root->addSubview(area);
    area->addSubview(inner);
    // Stops the cascade at inner: it still follows area itself, but its own size change no longer
    // reaches its subviews. That is why the last view keeps its height of 100 despite a flexible
    // height mask.
    inner->setAutoresizesSubviews(false);
    inner->addSubview(fixed);
    // Width shrinks by 256 and height grows by 256. The area becomes 732 - 256 = 476 wide and 768
    // + 256 = 1024 high with its left edge still at 292, and inner receives the same change from
    // area.
    root->setFrame({0, 0, 768, 1024});
    EXPECT_EQ(area->frame(), QRectF(292, 0, 476, 1024));
    EXPECT_EQ(inner->frame(), QRectF(0, 0, 476, 1024));
    EXPECT_EQ(fixed->frame(), QRectF(0, 0, 100, 100));
}

TEST(Conversion, BetweenAnyTwoViewsWithBoundsOrigins)
{
    auto root = make({0, 0, 1000, 1000});
    auto scroller = make({100, 100, 300, 300});
    scroller->setBounds({0, 250, 300, 300}); // scrolled down by 250
    auto content = make({10, 240, 50, 50});  // lies at y -10 on screen relative to the scroller
    auto other = make({500, 0, 100, 100});
    root->addSubview(scroller);
    scroller->addSubview(content);
    root->addSubview(other);
    EXPECT_EQ(content->convertPointToView({0, 0}, root.get()), QPointF(110, 90));
    EXPECT_EQ(content->convertPointToView({0, 0}, nullptr), QPointF(110, 90));
    EXPECT_EQ(content->convertPointFromView({110, 90}, nullptr), QPointF(0, 0));
    EXPECT_EQ(content->convertPointToView({5, 5}, other.get()), QPointF(-385, 95));
    EXPECT_EQ(other->convertRectToView({0, 0, 10, 10}, content.get()), QRectF(390, -90, 10, 10));
    EXPECT_EQ(root->hitTest({115, 105}, nullptr), content);
}

} // namespace
