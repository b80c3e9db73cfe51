// The list base's gesture rules, driven through the table's scroll callbacks on a manual clock.
#include "ListTestPanel.h"

#include "Clock.h"
#include "views/Window.h"

#include <gtest/gtest.h>
#include <numbers>

namespace {

// The three status texts in the header, in the order a full pull shows them: pulling, far enough
// to release, loading. Tests compare the label with them to tell which state the header is in.
const QString kPull = QStringLiteral("下拉即可刷新...");
const QString kRelease = QStringLiteral("松开即可刷新...");
const QString kLoading = QStringLiteral("加载中 ...");

// Tests reach the panel in two ways: most call its drag callbacks and set table offsets directly,
// which gives exact numbers, while two send touches through a window. A pull gives negative
// offsets, and the panel's counters record what it did in response.
class PullToRefreshTest : public ::testing::Test {
protected:
    // Declared before the panel, so it is constructed first and destroyed last: the manual clock
    // is in place for the panel's whole life.
    kit::ScopedManualClock clock;
    std::shared_ptr<ListTestPanel> panel = std::make_shared<ListTestPanel>();

    // GoogleTest runs this once per test. Loops that replace the panel for each case must call it
    // again themselves, or the new panel has no loaded table.
    void SetUp() override
    {
        panel->view();
        panel->table().reloadData();
    }

    // Begins a drag and leaves it open at the last offset, so a test can look at the header before
    // calling release(). Without the first call the offsets would count as movement outside a
    // drag.
    void dragThrough(const std::vector<double>& offsets)
    {
        panel->scrollViewWillBeginDragging(panel->table());
        for (double y : offsets)
            panel->table().setContentOffset(QPointF(0, y));
    }
    void release() { panel->scrollViewDidEndDragging(panel->table(), true); }
    // Ends the load, then moves the clock on one second so that the checks that follow see settled
    // insets and offsets.
    void finishLoading()
    {
        panel->ptrOnDataSourceDidFinishLoadingNewData();
        clock.clock.advance(1);
    }
    // Rows that make the content `height` tall; the table is 665 high (700 minus the title bar).
    void setContentHeight(double height)
    {
        // Two equal rows add up to the wanted height, for example 382.75 twice for 765.5. The
        // reload makes the table take up the new heights.
        panel->rowHeights = {height / 2, height / 2};
        panel->table().reloadData();
    }
    QString status() { return panel->header().statusLabel()->text(); }
};

} // namespace

TEST_F(PullToRefreshTest, BuildsTheTableBelowTheTitleBarAndTheHeaderAboveTheRows)
{
    kit::TableView& table = panel->table();
    EXPECT_EQ(table.frame(), QRectF(0, 35, 477, 665));
    EXPECT_EQ(table.superview(), panel->view().get());
    EXPECT_EQ(panel->header().superview(), &table);
    // The header's bottom edge is at -700 + 700 = 0, exactly where the rows begin, so it comes
    // into view only when the list is pulled down.
    EXPECT_EQ(panel->header().frame(), QRectF(0, -700, 320, 700));
    EXPECT_EQ(status(), kPull);
    EXPECT_FALSE(panel->header().isFlipped());
    // At rest the arrow is already rotated by half a turn, so an unflipped header does not mean an
    // identity transform.
    EXPECT_EQ(panel->header().arrowImage()->layer().transform(), kit::Transform::makeRotation(std::numbers::pi));
}

// The two rules treat -65 differently. The arrow turns only below -65, but a release reloads at
// -65 or below, so here loading starts straight from the pull text without the release text ever
// showing.
TEST_F(PullToRefreshTest, ExactlyTheThresholdTurnsNothingButReleasingThereReloads)
{
    dragThrough({-20, -50, -65});
    EXPECT_FALSE(panel->header().isFlipped());
    EXPECT_EQ(status(), kPull);
    EXPECT_EQ(panel->psst1, 0);

    release();
    EXPECT_EQ(panel->reloads, 1);
    EXPECT_TRUE(panel->isReloading());
    EXPECT_EQ(status(), kLoading);
    EXPECT_TRUE(panel->header().activityView()->isAnimating());
    EXPECT_TRUE(panel->header().arrowImage()->isHidden());
    // The inset holds 60 points open above the rows while the load runs.
    EXPECT_EQ(panel->table().contentInset().top, 60);
    EXPECT_EQ(panel->psst2, 1);
}

TEST_F(PullToRefreshTest, ArrowFollowsTheDragAcrossTheThreshold)
{
    // The arrow turns back only strictly between -65 and 0. Thus -70 then -30 turns it and turns
    // it back (psst1 1, pop 1), while -70 followed by -65, 0 or 12 leaves it turned. Counters move
    // on a change of state, not on each offset.
    struct Case {
        const char* name;
        std::vector<double> offsets;
        bool flipped;
        QString status;
        int psst1, pop;
    };
    const Case cases[] = {
        {"past the threshold", {-30, -65.5}, true, kRelease, 1, 0},
        {"further past it", {-30, -70, -90, -120}, true, kRelease, 1, 0},
        {"back above it", {-70, -30}, false, kPull, 1, 1},
        {"back to exactly -65 stays turned", {-70, -65}, true, kRelease, 1, 0},
        {"jump straight to 0", {-70, 0}, true, kRelease, 1, 0},
        {"jump past 0", {-70, 12}, true, kRelease, 1, 0},
        {"turned twice", {-70, -30, -80}, true, kRelease, 2, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Counters and header state would carry over from one case to the next, so each case gets
        // its own panel.
        auto fresh = std::make_shared<ListTestPanel>();
        panel = fresh;
        SetUp();
        dragThrough(c.offsets);
        EXPECT_EQ(panel->header().isFlipped(), c.flipped);
        EXPECT_EQ(status(), c.status);
        EXPECT_EQ(panel->psst1, c.psst1);
        EXPECT_EQ(panel->pop, c.pop);
    }
}

TEST_F(PullToRefreshTest, OffsetsOutsideADragTurnNoArrow)
{
    // Inside a drag -90 would turn the arrow. No drag was begun, so the offset is ignored.
    panel->table().setContentOffset(QPointF(0, -90));
    EXPECT_FALSE(panel->header().isFlipped());
    EXPECT_EQ(panel->psst1, 0);
}

TEST_F(PullToRefreshTest, ReleaseAboveTheThresholdDoesNotReload)
{
    dragThrough({-64.5});
    release();
    EXPECT_EQ(panel->reloads, 0);
    EXPECT_FALSE(panel->isReloading());
    // Letting go ends the check even when the pull was half a point short and nothing loads.
    EXPECT_FALSE(panel->isCheckingForRefresh());
    EXPECT_EQ(panel->psst2, 0);
}

TEST_F(PullToRefreshTest, LoadingBlocksThePullAndTheBottomRule)
{
    setContentHeight(2000);
    panel->showReloadAnimationAnimated(false);
    EXPECT_EQ(panel->table().contentInset().top, 60);
    EXPECT_EQ(status(), kLoading);

    dragThrough({-40, -80});
    EXPECT_FALSE(panel->isCheckingForRefresh());
    EXPECT_FALSE(panel->header().isFlipped());
    release();
    // The bottom is at 2000 - 665 = 1335, so 1340 meets both conditions of the bottom rule and
    // only the running load holds it back.
    panel->table().setContentOffset(QPointF(0, 2000 - 665 + 5));
    EXPECT_EQ(panel->reloads, 0);
    EXPECT_EQ(panel->loadMores, 0);
    EXPECT_EQ(panel->psst1 + panel->psst2, 0);
    EXPECT_EQ(status(), kLoading);
}

TEST_F(PullToRefreshTest, BottomRuleNeedsMoreThanAHundredPointsAndTheBottom)
{
    struct Case {
        double contentHeight;
        double y;
        int loadMores;
    };
    const Case cases[] = {
        // clang-format off
        {765, 100, 0},        // at the bottom, but exactly 100
        {765.5, 100.5, 1},    // at the bottom and past 100
        {865, 100.5, 0},      // past 100 but not at the bottom
        {865, 200, 1},
        {865, 250, 1},        // beyond the bottom counts too
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        panel = std::make_shared<ListTestPanel>();
        SetUp();
        setContentHeight(c.contentHeight);
        panel->table().setContentOffset(QPointF(0, c.y));
        EXPECT_EQ(panel->loadMores, c.loadMores);
        EXPECT_EQ(panel->isReloading(), c.loadMores > 0);
    }
}

TEST_F(PullToRefreshTest, OneNextPageAtATime)
{
    // The bottom is at 335, so all three offsets qualify. The first starts a load and the others
    // find it running. Once it has finished, the next qualifying offset asks again.
    setContentHeight(1000);
    panel->table().setContentOffset(QPointF(0, 340));
    panel->table().setContentOffset(QPointF(0, 345));
    panel->table().setContentOffset(QPointF(0, 350));
    EXPECT_EQ(panel->loadMores, 1);
    finishLoading();
    EXPECT_FALSE(panel->isReloading());
    panel->table().setContentOffset(QPointF(0, 341));
    EXPECT_EQ(panel->loadMores, 2);
}

TEST_F(PullToRefreshTest, AShortListAsksForTheNextPageWhenDraggedUpPastAHundred)
{
    kit::Window window(QRectF(0, 0, 477, 700));
    window.addSubview(panel->view());
    setContentHeight(200);
    // Past the bottom edge the content follows at half the finger's rate.
    double t = 100;
    const QPointF start(200, 600);
    window.touchBegan(start, t);
    // Nineteen steps drag 190 points, which moves the content at most 95. The later move to 230
    // gives up to 115 and crosses 100.
    for (int step = 1; step <= 19; ++step)
        window.touchMoved(start - QPointF(0, step * 10), t += 0.02);
    EXPECT_LE(panel->table().contentOffset().y(), 100);
    EXPECT_EQ(panel->loadMores, 0);
    window.touchMoved(start - QPointF(0, 230), t += 0.02);
    EXPECT_GT(panel->table().contentOffset().y(), 100);
    EXPECT_EQ(panel->loadMores, 1);
    window.touchEnded(start - QPointF(0, 230), t += 0.3);
    // The load is never finished here, so the list moving back after the touch must not start a
    // second one.
    clock.clock.advance(2);
    EXPECT_EQ(panel->loadMores, 1);
}

TEST_F(PullToRefreshTest, APanelWithoutANextPageStaysIdleAtTheBottom)
{
    // With no next page the panel must not enter the loading state at the bottom, since that state
    // would also block the pull tested below.
    panel->hasNextPage = false;
    setContentHeight(1000);
    panel->table().setContentOffset(QPointF(0, 400));
    panel->table().setContentOffset(QPointF(0, 420));
    EXPECT_FALSE(panel->isReloading());
    EXPECT_EQ(panel->loadMores, 0);

    // Pulling still refreshes it.
    panel->table().setContentOffset(QPointF(0, 0));
    dragThrough({-80});
    release();
    EXPECT_EQ(panel->reloads, 1);
}

TEST_F(PullToRefreshTest, TheArrowIsAtRestAfterEveryLoad)
{
    enum class Start { Pull, FirstLoadInCode, NextPage };
    for (Start start : {Start::Pull, Start::FirstLoadInCode, Start::NextPage}) {
        SCOPED_TRACE(int(start));
        panel = std::make_shared<ListTestPanel>();
        SetUp();
        switch (start) {
        case Start::Pull:
            dragThrough({-70, -80});
            ASSERT_TRUE(panel->header().isFlipped());
            release();
            break;
        case Start::FirstLoadInCode:
            // Placed by hand to show the header, with no drag, so the arrow has not turned when
            // the load starts.
            panel->table().setContentOffset(QPointF(0, -60));
            panel->showReloadAnimationAnimated(false);
            break;
        case Start::NextPage:
            setContentHeight(1000);
            panel->table().setContentOffset(QPointF(0, 400));
            break;
        }
        ASSERT_TRUE(panel->isReloading());
        finishLoading();

        EXPECT_FALSE(panel->isReloading());
        EXPECT_FALSE(panel->header().isFlipped());
        EXPECT_EQ(panel->header().arrowImage()->layer().transform(), kit::Transform::makeRotation(std::numbers::pi));
        EXPECT_FALSE(panel->header().arrowImage()->isHidden());
        EXPECT_FALSE(panel->header().activityView()->isAnimating());
        EXPECT_EQ(status(), kPull);
        EXPECT_EQ(panel->table().contentInset().top, 0);
        // A next-page load starts far down the list, so a return to the top is expected only of
        // the other two.
        if (start != Start::NextPage) {
            EXPECT_EQ(panel->table().contentOffset().y(), 0);
        }

        panel->table().setContentOffset(QPointF(0, 0));
        // The load itself has already moved these counters, so later checks are relative. If the
        // header were still marked as turned, the drag to -30 would turn it back and raise pop,
        // and the one to -70 would not raise psst1.
        const int psst1 = panel->psst1, pop = panel->pop;
        dragThrough({-30});
        EXPECT_EQ(status(), kPull);
        EXPECT_EQ(panel->psst1, psst1);
        EXPECT_EQ(panel->pop, pop);
        dragThrough({-70});
        EXPECT_EQ(panel->psst1, psst1 + 1);
        EXPECT_EQ(status(), kRelease);
    }
}

TEST_F(PullToRefreshTest, EveryEndOfARequestPlaysThePop)
{
    // No load was started, yet each call counts a pop: the count follows the finish callback, not
    // the loading state.
    panel->ptrOnDataSourceDidFinishLoadingNewData();
    panel->ptrOnDataSourceDidFinishLoadingNewData();
    EXPECT_EQ(panel->pop, 2);
    EXPECT_FALSE(panel->isReloading());
}

TEST_F(PullToRefreshTest, HeightsAreInTheRecordsBeforeAnyCellIsConfigured)
{
    for (int i = 0; i < 12; ++i) {
        QVariantMap post{{"id", QString::number(100 + i)},
                         {"text", QStringLiteral("第%1条微博的内容").arg(i)},
                         {"user", QVariantMap{{"screen_name", "作者"}}}};
        if (i % 3 == 0)
            post.insert("thumbnail_pic", "http://127.0.0.1:9/p.jpg");
        panel->mItems.append(post);
    }
    panel->table().reloadData();
    panel->view()->layoutIfNeeded();
    EXPECT_EQ(panel->cellsWithoutHeights, 0);
    EXPECT_FALSE(panel->table().visibleCells().empty());
    EXPECT_EQ(panel->mItems[0].value("weiboTextHeight").toString(), "100");
    for (const QVariantMap& r : panel->mItems)
        EXPECT_TRUE(r.contains("calculatedInfo"));
}

TEST_F(PullToRefreshTest, ARealDragPastTheThresholdRefreshesAndSettlesUnderTheHeader)
{
    kit::Window window(QRectF(0, 0, 477, 700));
    window.addSubview(panel->view());
    setContentHeight(2000);
    double t = 100;
    const QPointF start(200, 200);
    window.touchBegan(start, t);
    // Past the top the content follows at half the finger's rate: 200 points pull it 100 down.
    for (int step = 1; step <= 20; ++step)
        window.touchMoved(start + QPointF(0, step * 10), t += 0.02);
    EXPECT_TRUE(panel->header().isFlipped());
    EXPECT_EQ(status(), kRelease);
    // Touch times come from t and animations from the clock, so both are moved on by the same 0.3
    // seconds.
    clock.clock.advance(0.3);
    window.touchEnded(start + QPointF(0, 200), t += 0.3);
    EXPECT_EQ(panel->reloads, 1);
    clock.clock.advance(2);
    // The list comes to rest at minus the 60 point inset, not at 0, until the load ends.
    EXPECT_EQ(panel->table().contentOffset().y(), -60);
    finishLoading();
    EXPECT_EQ(panel->table().contentOffset().y(), 0);
    EXPECT_FALSE(panel->header().isFlipped());
}
