// The stand-in's faults (a slow reply, a reset or dropped connection, garbage, a refusal) leave the
// home timeline usable and out of the loading state; a failed refresh keeps the list and says so.
#include "AppSession.h"
#include "TestSteps.h"

#include "timelines/HomeTimeLineViewController.h"

#include "core/AppUtil.h"

#include "text/Label.h"

#include <Record.h>

#include <gtest/gtest.h>

namespace {

// What the list holds once the faulty refresh is over: what it held (the refresh failed), or a new
// first page.
enum class Outcome { Unchanged, FreshPage };

struct FaultCase {
    const char* kind;
    int delayMs;
    Outcome outcome;
};

class HomeTimelineFaults : public e2e::FreshStart<::testing::TestWithParam<FaultCase>> {};

TEST_P(HomeTimelineFaults, ListStaysUsable)
{
    const FaultCase fault = GetParam();
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QStringLiteral("demo@corvane.test"), QStringLiteral("demo123")));
    auto home = app.panel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);
    app.settle(300);
    app.advance(1);
    const QVariantList before = home->items();

    ASSERT_TRUE(e2e::service().addFault(QStringLiteral("statuses/home_timeline.xml"), QString::fromLatin1(fault.kind),
                                        1, 500, fault.delayMs));
    e2e::pullToRefresh(app, *home->tableView());
    ASSERT_TRUE(home->isReloading());
    ASSERT_TRUE(app.waitFor([&] { return !home->isReloading(); }, 30000));
    app.advance(1);
    const auto note = std::dynamic_pointer_cast<kit::Label>(home->pager().failureNote());
    ASSERT_TRUE(note);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-fault-") + fault.kind + ".png"));
    if (fault.outcome == Outcome::Unchanged) {
        EXPECT_EQ(home->items(), before);
        EXPECT_FALSE(note->isHidden());
        EXPECT_EQ(note->text(), AppUtil::networkFailedMessage());
    } else {
        EXPECT_EQ(home->items().size(), 20);
        EXPECT_TRUE(note->isHidden());
    }

    // The next pull works as ever.
    e2e::pullToRefresh(app, *home->tableView());
    ASSERT_TRUE(home->isReloading());
    ASSERT_TRUE(app.waitFor([&] { return !home->isReloading(); }));
    EXPECT_EQ(home->items().size(), 20);
    EXPECT_TRUE(note->isHidden());
}

INSTANTIATE_TEST_SUITE_P(Faults, HomeTimelineFaults,
                         // Garbage and a refusal (500) hold no posts, yet they are no empty first page.
                         ::testing::Values(FaultCase{"slow", 2500, Outcome::FreshPage},
                                           FaultCase{"reset", 0, Outcome::Unchanged},
                                           FaultCase{"garble", 0, Outcome::Unchanged},
                                           FaultCase{"error", 0, Outcome::Unchanged},
                                           FaultCase{"drop", 0, Outcome::Unchanged}),
                         [](const auto& info) { return std::string(info.param.kind); });

} // namespace
