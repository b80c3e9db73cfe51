// Dragging the stacked panels, settling on release and the bounce.
#include "ShellTestSupport.h"

#include "lists/TableView.h"

#include <cctype>
#include <string>

using namespace shelltest;
using kit::GestureState;

namespace {

// One call to handlePan. The translation counts from the start of the drag, not from the previous
// event, while x is the position of the touch itself.
struct PanEvent {
    GestureState state;
    double translation;
    double x;
};

// Stands for an absent pointer in a case; pick() turns any negative index into a null view.
constexpr int None = -1;

// One drag over a stack of 477-point panels in a 732-point container.
struct DragCase {
    const char* name;
    std::vector<double> start; // x of every panel
    // Indices into start for the four pointers the stack keeps, or None. They are set by hand, so
    // a case can name a pair that the frames alone would not suggest.
    int left, right, left2, right2;
    std::vector<PanEvent> events;
    std::vector<double> moved;   // x of every panel before the ended event; empty: not checked
    std::vector<double> settled; // x of every panel after release
    QString identifier;          // of the settle animation; "none": one without; "": no settle at all
    QStringList bounceKeys;      // layer animation keys running just after the settle ended
    int panelsLeft;              // panels still open after release
};

// Turns a start position and running translations into events. For example, drag(400, {-10, -60,
// -100}) gives Began at x 390, Changed at 340 and 300, and Ended at 300. The list must not be
// empty, because its first and last values are read without a check.
std::vector<PanEvent> drag(double startX, std::vector<double> translations, bool release = true)
{
    // The began event carries the recogniser's threshold already.
    std::vector<PanEvent> events{{GestureState::Began, translations.front(), startX + translations.front()}};
    for (size_t i = 1; i < translations.size(); ++i)
        events.push_back({GestureState::Changed, translations[i], startX + translations[i]});
    // The release repeats the last translation and position, so it adds no movement of its own and
    // whatever changes after it is the settle.
    if (release)
        events.push_back({GestureState::Ended, translations.back(), startX + translations.back()});
    return events;
}

class StackDragTest : public ShellTest {
protected:
    // Lays out the case's start: panel frames, pointers, and panels before L2 hidden.
    void build(const DragCase& c)
    {
        // Each call starts from a new container and an empty panel list, so one test can build
        // many cases in turn without carrying anything over.
        stack = makeContainer();
        panels.clear();
        for (size_t i = 0; i < c.start.size(); ++i) {
            auto panel = std::make_shared<TestPanel>();
            // The first panel starts the stack and has no invoker; each later one is opened by the
            // panel before it, so no push cuts panels off.
            stack->addViewInSlider(panel, panels.empty() ? nullptr : panels.back().get(), panels.empty());
            panels.push_back(panel);
        }
        // Lets the push animations run out before the frames are overwritten. Clearing the stops
        // afterwards means that only animations started by the drag are counted.
        advance(0.5);
        stack->stops.clear();
        for (size_t i = 0; i < c.start.size(); ++i) {
            panels[i]->view()->setFrame(QRectF(c.start[i], 0, 477, 768));
            // Pushing a fourth panel hides the first, so each panel is shown again here and the
            // cases begin with nothing hidden.
            panels[i]->view()->setHidden(false);
        }
        // The pointers come last and replace whatever the pushes left in them, which is how a case
        // gets a missing L or R.
        stack->setViewAtLeft(pick(c.left));
        stack->setViewAtRight(pick(c.right));
        stack->setViewAtLeft2(pick(c.left2));
        stack->setViewAtRight2(pick(c.right2));
    }
    kit::ViewPtr pick(int i) const { return i < 0 ? kit::ViewPtr() : panels[i]->view(); }
    // Reads the frames, which hold the target as soon as an animation starts, and not what the
    // screen shows at that moment. The order is that of the subviews.
    std::vector<double> xs() const
    {
        std::vector<double> out;
        for (const auto& v : stack->slideViews()->subviews())
            out.push_back(v->frame().x());
        return out;
    }
    // Collects the keys of all panels into one sorted list, so a comparison does not depend on
    // which panel carries which key or on their order.
    QStringList runningKeys() const
    {
        QStringList keys;
        for (const auto& v : stack->slideViews()->subviews())
            keys << v->layer().animationKeys();
        keys.sort();
        return keys;
    }

    std::shared_ptr<RecordingStack> stack;
    std::vector<std::shared_ptr<TestPanel>> panels;
};

// Tests below take the first case and the one at index 5 by position, so a case inserted before
// those changes what they run.
const std::vector<DragCase>& dragCases()
{
    // The recurring numbers follow from the sizes: a 477-point panel flush with the right edge of
    // 732 stands at 255, and a panel parked at -222 has its own right edge there too. Pulled right
    // by 499, L goes from -222 to 277 and the glued R to 277 + 477 = 754, and the second panel
    // closes. With 498 they reach 276 and 753 and both stay, although R is beyond 732 in either
    // case.
    static const std::vector<DragCase> cases = {
        // clang-format off
        {"pair, leftwards: only R moves, over the parked L; short of W it settles back and bounces right",
         {-222, 255}, 0, 1, None, None, drag(400, {-10, -60, -100}),
         {-222, 155}, {-222, 255}, "RIGHT-WITH-RIGHT", {"bounceAnimationLeft", "bounceAnimationRight"}, 2},
        {"pair, leftwards far: R stops at -222",
         {-222, 255}, 0, 1, None, None, drag(700, {-10, -300, -600}),
         {-222, -222}, {-222, 255}, "RIGHT-WITH-RIGHT", {"bounceAnimationLeft", "bounceAnimationRight"}, 2},
        {"L parked, R beyond W: R slides to the edge and stops there; release moves nothing",
         {-222, 300}, 0, 1, None, None, drag(400, {-10, -100}),
         {-222, 255}, {-222, 255}, "", {}, 2},
        {"lone panel follows leftwards without limit and returns to 0",
         {0}, 0, None, None, None, drag(600, {-10, -300, -500}),
         {-500}, {0}, "none", {}, 1},
        {"lone panel follows rightwards without limit and returns to 0",
         {0}, 0, None, None, None, drag(100, {10, 300, 600}),
         {600}, {0}, "none", {}, 1},
        {"pair pulled right to L at 277: the second panel closes",
         {-222, 255}, 0, 1, None, None, drag(100, {10, 200, 499}),
         {277, 754}, {0}, "none", {}, 1},
        {"pair pulled right to L at 276: both stay, glued, first at 0",
         {-222, 255}, 0, 1, None, None, drag(100, {10, 200, 498}),
         {276, 753}, {0, 477}, "none", {}, 2},
        {"pair pulled right a little: L glued to R, first returns to 0",
         {-222, 255}, 0, 1, None, None, drag(100, {10, 60}),
         {-162, 315}, {0, 477}, "none", {}, 2},
        {"three panels rightwards: L glued to R, then the window walks back one panel",
         {-222, -222, 255}, 1, 2, 0, None, drag(300, {10, 100, 500, 560}),
         {-222, 255, 732}, {-222, 255, 732}, "RIGHT-WITH-LEFT", {"bounceAnimationLeft"}, 3},
        {"three panels rightwards: R reaches W, L settles at W - its width, L2 bounces too",
         {-222, -222, 255}, 1, 2, 0, None, drag(300, {10, 100, 400}),
         {-222, 178, 655}, {-222, 255, 732}, "RIGHT-WITH-LEFT",
         {"bounceAnimationLeft", "bounceAnimationviewAtLeft2"}, 3},
        {"R pulled back over parked L returns glued: RIGHT-WITH-RIGHT",
         {-222, 100}, 0, 1, None, None, drag(300, {10, 60}),
         {-222, 160}, {-222, 255}, "RIGHT-WITH-RIGHT", {"bounceAnimationLeft", "bounceAnimationRight"}, 2},
        {"leftward window shift with R beyond W, more than half of L shown: LEFT-WITH-LEFT",
         {-222, 300, 777}, 0, 1, None, 2, drag(400, {-10, -20}),
         {-222, 300, 777}, {-222, 255, 732}, "LEFT-WITH-LEFT", {"bounceAnimation", "bounceAnimationRight"}, 3},
        {"LEFT-WITH-LEFT with L2 short of the parked place: the settle runs, nothing bounces",
         {-300, 300, 777}, 0, 1, None, 2, drag(400, {-10, -20}),
         {-300, 300, 777}, {-300, 255, 732}, "LEFT-WITH-LEFT", {}, 3},
        {"L unparked, right edge within W: LEFT-WITH-RIGHT",
         {-222, 100, 577}, 1, 2, 0, None, drag(400, {-10, -50}),
         {-222, 50, 527}, {-222, -222, 255}, "LEFT-WITH-RIGHT", {"bounceAnimation"}, 3},
        {"reversal mid-drag: the anchors are taken again, nothing jumps",
         {-222, 255}, 0, 1, None, None,
         {{GestureState::Began, -10, 390}, {GestureState::Changed, -100, 300}, {GestureState::Changed, -60, 340},
          {GestureState::Changed, -40, 360}, {GestureState::Ended, -40, 360}},
         {-222, 175}, {-222, 255}, "RIGHT-WITH-RIGHT", {"bounceAnimationLeft", "bounceAnimationRight"}, 2},
        {"an event at the same x moves nothing",
         {-222, 255}, 0, 1, None, None,
         {{GestureState::Began, -10, 390}, {GestureState::Changed, -20, 390}, {GestureState::Ended, -20, 390}},
         {-222, 255}, {-222, 255}, "", {}, 2},
        // Absent neighbours: nothing crashes, and what is absent is left alone.
        {"R absent: L moves alone and returns to 0",
         {-222, 255}, 0, None, None, None, drag(400, {-10, -60}),
         {-282, 255}, {0, 255}, "none", {}, 2},
        {"L absent: rightwards nothing moves, no settle",
         {-222, 255}, None, 1, None, None, drag(400, {10, 60}),
         {-222, 255}, {-222, 255}, "", {}, 2},
        {"L absent: leftwards only the last panel moves",
         {-222, 255}, None, 1, None, None, drag(400, {-10, -60}),
         {-222, 195}, {-222, 195}, "", {}, 2},
        {"R2 absent: no leftward window shift",
         {-222, 255, 732}, 0, 1, None, None, drag(400, {-10, -60}),
         {-222, 255, 732}, {-222, 255, 732}, "", {}, 3},
        {"L2 absent: no rightward window shift",
         {-222, 255, 732}, 1, 2, None, None, drag(300, {10, 60}),
         {-222, 255, 732}, {-222, 255, 732}, "", {}, 3},
        {"every pointer absent",
         {-222, 255}, None, None, None, None, drag(300, {10, 60, -40}),
         {-222, 255}, {-222, 255}, "", {}, 2},
        // clang-format on
    };
    return cases;
}

// Each row of the table is a test of its own, named after the row.
class StackDragTable : public StackDragTest, public ::testing::WithParamInterface<size_t> {};

std::string caseName(const ::testing::TestParamInfo<size_t>& info)
{
    std::string name = std::to_string(info.param) + "_";
    for (const char* c = dragCases()[info.param].name; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

INSTANTIATE_TEST_SUITE_P(Drags, StackDragTable, ::testing::Range<size_t>(0, dragCases().size()), caseName);

TEST_P(StackDragTable, MovesSettlesAndBouncesAsTheRowSays)
{
    const DragCase& c = dragCases()[GetParam()];
    SCOPED_TRACE(c.name);
    build(c);
    for (const PanEvent& e : c.events) {
        if (e.state == GestureState::Ended && !c.moved.empty()) {
            EXPECT_EQ(xs(), c.moved) << "before release";
        }
        stack->handlePan(e.state, e.translation, e.x);
    }
    EXPECT_EQ(stack->dragDirection(), "");
    EXPECT_EQ(stack->lastTouchPoint(), -1);
    EXPECT_EQ(xs(), c.settled) << "model values right after release";

    advance(StackScrollViewController::kAnimationDuration + 0.01);
    QStringList ids;
    for (const auto& stop : stack->stops)
        ids << stop.id;
    if (c.identifier == "none" || c.identifier.isEmpty()) {
        EXPECT_TRUE(ids.isEmpty()) << ids.join(',').toStdString();
    } else {
        EXPECT_EQ(ids, QStringList{c.identifier});
    }
    QStringList expectedKeys = c.bounceKeys;
    expectedKeys.sort();
    EXPECT_EQ(runningKeys(), expectedKeys);
    EXPECT_EQ(int(stack->slideViews()->subviews().size()), c.panelsLeft);
    EXPECT_EQ(int(stack->viewControllersStack().size()), c.panelsLeft);
    // Nothing the bounce does shows in the frames.
    EXPECT_EQ(xs(), c.settled) << "after the bounce started";
    advance(1);
    EXPECT_EQ(xs(), c.settled);
    EXPECT_TRUE(runningKeys().isEmpty());
    for (const auto& v : stack->slideViews()->subviews())
        EXPECT_EQ(v->presentationFrame(), v->frame());
}

TEST_F(StackDragTest, RightWithLeftBounceUncoversTheStackAndRedrawsTheStripLater)
{
    // Four panels, the window at the end; the pair is pulled right until R reaches W.
    DragCase c{"", {-222, -222, -222, 255}, 2, 3, 1, None, drag(300, {10, 100, 400}), {}, {}, "", {}, 4};
    build(c);
    panels[0]->view()->setHidden(true);
    for (const PanEvent& e : c.events) {
        stack->handlePan(e.state, e.translation, e.x);
        panels[0]->view()->setHidden(true); // only the bounce may uncover it
    }
    EXPECT_EQ(xs(), (std::vector<double>{-222, -222, 255, 732}));
    const auto strip = [this](int tag) { return !stack->borderViews()->viewWithTag(tag)->isHidden(); };

    advance(StackScrollViewController::kAnimationDuration + 0.01);
    ASSERT_EQ(stack->stops.size(), 1u);
    EXPECT_EQ(stack->stops[0].id, "RIGHT-WITH-LEFT");
    EXPECT_FALSE(panels[0]->view()->isHidden());
    EXPECT_TRUE(panels[1]->view()->layer().animationKeys().contains("bounceAnimationviewAtLeft2"));
    // L2 is the second panel: the two-panel strip stays off while the bounce runs...
    EXPECT_FALSE(strip(2));
    EXPECT_FALSE(strip(1));
    advance(0.3);
    EXPECT_FALSE(strip(2));
    // ... and comes back with the delayed re-arrangement.
    advance(0.2);
    EXPECT_TRUE(strip(2));
    EXPECT_FALSE(strip(1));
}

TEST_F(StackDragTest, TheBounceMovesWhatIsShownButNoFrame)
{
    build(dragCases().front());
    for (const PanEvent& e : dragCases().front().events)
        stack->handlePan(e.state, e.translation, e.x);
    advance(0.21); // the settle ended; the bounce runs
    const auto right = stack->viewAtRight();
    advance(0.19); // near the far end of the bounce
    EXPECT_EQ(right->frame().x(), 255);
    EXPECT_GT(right->presentationFrame().x(), 255);
    EXPECT_LE(right->presentationFrame().x(), 265);
}

TEST_F(StackDragTest, ClosingReleasesThePanelsAndPointers)
{
    // The case that pulls L to 277, the smallest pull in the table that closes the second panel.
    const DragCase& closing = dragCases()[5];
    build(closing);
    std::weak_ptr<TestPanel> second = panels[1];
    // Drops the test's own reference to the second panel. From here on only the stack's side can
    // keep it alive, so an expired pointer below proves that the stack let go of it.
    panels.resize(1);
    for (const PanEvent& e : closing.events)
        stack->handlePan(e.state, e.translation, e.x);
    // No time is advanced after the release: the pointers are cleared and the panel is gone by the
    // time handlePan returns.
    EXPECT_EQ(stack->viewAtRight(), nullptr);
    EXPECT_EQ(stack->viewAtLeft2(), nullptr);
    EXPECT_EQ(stack->viewAtRight2(), nullptr);
    EXPECT_TRUE(second.expired());
    EXPECT_TRUE(stack->borderViews()->viewWithTag(1)->isHidden());
    EXPECT_TRUE(stack->borderViews()->viewWithTag(2)->isHidden());
}

// Three rows; remembers which rows it was asked to make.
class RowSource : public kit::TableViewDataSource {
public:
    int numberOfRowsInSection(kit::TableView&, int) override { return 3; }
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path) override
    {
        // Noted on each request, so the list tells both which rows were redrawn and how often.
        made << path.row;
        return std::make_shared<kit::TableViewCell>();
    }
    QList<int> made;
};

TEST_F(StackDragTest, ClosingRedrawsTheSelectedRowOfTheFirstPanelsTables)
{
    // The two sides of the closing limit, one point apart: 498 leaves both panels open and the
    // selection untouched, 499 closes the second panel and clears it.
    for (double translation : {498.0, 499.0}) {
        SCOPED_TRACE(translation);
        // Comparing doubles with == is exact here, because whole numbers of this size are held
        // without rounding.
        const bool closes = translation == 499.0;
        build(dragCases()[5]);
        RowSource rows;
        auto table = std::make_shared<kit::TableView>(QRectF(0, 0, 477, 768));
        table->setDataSource(&rows);
        panels[0]->view()->addSubview(table);
        table->reloadData();
        table->selectRowAtIndexPath(kit::IndexPath::indexPathForRow(1, 0), false, kit::TableViewScrollPosition::None);
        // The reload and the selection may ask for cells themselves; clearing the list leaves only
        // the requests that the drag causes.
        rows.made.clear();

        for (const PanEvent& e : drag(100, {10, 200, translation}))
            stack->handlePan(e.state, e.translation, e.x);
        EXPECT_EQ(int(stack->slideViews()->subviews().size()), closes ? 1 : 2);
        EXPECT_EQ(table->indexPathForSelectedRow().has_value(), !closes);
        // Sizes first: Qt compares a cleared list with an empty one by memcmp on a null pointer.
        ASSERT_EQ(rows.made.size(), closes ? 1 : 0);
        // Only the row that was selected is made again, not all three.
        if (closes) {
            EXPECT_EQ(rows.made.first(), 1);
        }
        // The row source dies at the end of this pass, while the panel that holds the table lives
        // until the next build. The table is therefore taken out and its source cleared first.
        table->removeFromSuperview();
        table->setDataSource(nullptr);
    }
}

TEST_F(StackDragTest, ATouchStopsRunningAnimationsAndTheirBounce)
{
    build(dragCases().front());
    for (const PanEvent& e : dragCases().front().events)
        stack->handlePan(e.state, e.translation, e.x);
    // A new touch before the settle ended: the settle reports unfinished and nothing bounces.
    stack->handlePan(GestureState::Began, 10, 300);
    // More than the settle would have needed, so a second stop or a late bounce would show up
    // here.
    advance(0.5);
    // The interrupted settle still reaches bounceBack, once and with the finished flag off, and
    // that flag is what separates it from a settle that bounces.
    ASSERT_EQ(stack->stops.size(), 1u);
    EXPECT_FALSE(stack->stops[0].finished);
    EXPECT_TRUE(runningKeys().isEmpty());
}

TEST_F(StackDragTest, ACancelledDragSettlesNothingAndKeepsItsState)
{
    build(dragCases().front());
    stack->handlePan(GestureState::Began, -10, 390);
    stack->handlePan(GestureState::Changed, -100, 300);
    stack->handlePan(GestureState::Cancelled, -110, 290);
    // The cancelled event still moves the panel before the drag is dropped: R goes to 255 - 110 =
    // 145, not just to the 155 of the event before.
    EXPECT_EQ(xs(), (std::vector<double>{-222, 145}));
    // Unlike after Ended, the direction and the last touch point stay as they were.
    EXPECT_EQ(stack->dragDirection(), "LEFT");
    EXPECT_EQ(stack->lastTouchPoint(), 290);
    // A full second passes to show that no settle was started: the frames stay where the drag left
    // them and no stop is recorded.
    advance(1);
    EXPECT_EQ(xs(), (std::vector<double>{-222, 145}));
    EXPECT_TRUE(stack->stops.empty());
}

} // namespace
