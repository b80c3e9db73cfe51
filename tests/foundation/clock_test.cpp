/*
 * Tests timers and delayed calls against a manual clock, so no test really waits. Each test puts a
 * scoped clock in place, schedules callbacks and moves the time itself. A timer lives only as long
 * as its handle, while afterDelay() needs none.
 */
#include "Clock.h"
#include "Timer.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using kit::ScopedManualClock;
using kit::Timer;

TEST(ManualClock, FiresDueCallbacksInTimeOrderWithNowAtTheirDueTime)
{
    ScopedManualClock scoped(1000.0);
    std::vector<std::pair<std::string, double>> fired;
    // Scheduled out of order on purpose. From 1000.0, advancing by 0.3 reaches a (0.1) and b (0.2)
    // but not c (0.4), which the further 0.1 brings due.
    auto c = Timer::once(0.4, [&] { fired.push_back({"c", scoped.clock.now()}); });
    auto a = Timer::once(0.1, [&] { fired.push_back({"a", scoped.clock.now()}); });
    auto b = Timer::once(0.2, [&] { fired.push_back({"b", scoped.clock.now()}); });
    scoped.clock.advance(0.3);
    ASSERT_EQ(fired.size(), 2u);
    EXPECT_EQ(fired[0].first, "a");
    EXPECT_DOUBLE_EQ(fired[0].second, 1000.1);
    EXPECT_EQ(fired[1].first, "b");
    EXPECT_DOUBLE_EQ(scoped.clock.now(), 1000.3);
    scoped.clock.advance(0.1);
    ASSERT_EQ(fired.size(), 3u);
    EXPECT_EQ(fired[2].first, "c");
}

TEST(ManualClock, ZeroDelayRunsInALaterTurnNotInsideTheCall)
{
    ScopedManualClock scoped;
    bool ran = false;
    kit::afterDelay(0, [&] { ran = true; });
    EXPECT_FALSE(ran);
    scoped.clock.runPending();
    EXPECT_TRUE(ran);
}

TEST(Timer, DroppingTheHandleCancels)
{
    ScopedManualClock scoped;
    int fired = 0;
    {
        auto t = Timer::once(1, [&] { ++fired; });
    }
    // Adds 10 where the first timer adds 1, so a wrong total tells which of the two still fired.
    auto kept = Timer::once(1, [&] { fired += 10; });
    kept = Timer(); // assigning over a handle cancels what it held
    scoped.clock.advance(5);
    EXPECT_EQ(fired, 0);
    EXPECT_EQ(scoped.clock.pendingCount(), 0);
}

TEST(Timer, RepeatingFiresEveryIntervalNeverAtOnceAndStopsWhenInvalidatedFromItsCallback)
{
    ScopedManualClock scoped(0);
    std::vector<double> at;
    // Declared before it is assigned so that the callback can capture it and stop it.
    Timer t;
    t = Timer::repeating(30, [&] {
        at.push_back(scoped.clock.now());
        if (at.size() == 3)
            t.invalidate();
    });
    scoped.clock.advance(29.9);
    EXPECT_TRUE(at.empty());
    // Time now stands at 229.9, enough for seven firings up to 210; only the stop at the third
    // keeps the list at 30, 60 and 90.
    scoped.clock.advance(200);
    EXPECT_EQ(at, (std::vector<double>{30, 60, 90}));
    EXPECT_FALSE(t.isValid());
}

TEST(Timer, DelayedCallKeepsItsCapturesAliveUntilItRan)
{
    ScopedManualClock scoped;
    std::weak_ptr<int> watch;
    {
        auto target = std::make_shared<int>(7);
        watch = target;
        kit::afterDelay(0.2, [target] { *target += 1; });
    }
    // The local pointer is gone by now, so only the copy inside the waiting callback keeps the
    // value alive; once the call has run, that copy must be released.
    EXPECT_FALSE(watch.expired());
    scoped.clock.advance(0.2);
    EXPECT_TRUE(watch.expired());
}
