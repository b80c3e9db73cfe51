// The stand-in's faults (a slow reply, a reset connection, garbage) leave the home timeline
// usable and out of the loading state.
#include "AppSession.h"
#include "TestSteps.h"

#include "timelines/HomeTimeLineViewController.h"

#include <Record.h>

#include <gtest/gtest.h>

namespace {

// What the list holds once the faulty refresh is over.
enum class Outcome { Unchanged, FreshPage, AnyPage };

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
    if (fault.outcome == Outcome::Unchanged) {
        EXPECT_EQ(home->items(), before);
    } else if (fault.outcome == Outcome::FreshPage) {
        EXPECT_EQ(home->items().size(), 20);
    }

    // The next pull works as ever.
    e2e::pullToRefresh(app, *home->tableView());
    ASSERT_TRUE(home->isReloading());
    ASSERT_TRUE(app.waitFor([&] { return !home->isReloading(); }));
    EXPECT_EQ(home->items().size(), 20);
}

INSTANTIATE_TEST_SUITE_P(Faults, HomeTimelineFaults,
                         // Garbage reads as a reply without posts (the parsers recover what they can),
                         // which a refresh shows as an empty first page.
                         ::testing::Values(FaultCase{"slow", 2500, Outcome::FreshPage},
                                           FaultCase{"reset", 0, Outcome::Unchanged},
                                           FaultCase{"garble", 0, Outcome::AnyPage},
                                           FaultCase{"drop", 0, Outcome::Unchanged}),
                         [](const auto& info) { return std::string(info.param.kind); });

} // namespace
