#include "NotificationCenter.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

TEST(NotificationCenter, DeliversSynchronouslyInRegistrationOrderToObserversOfThatName)
{
    kit::NotificationCenter center;
    std::vector<std::string> calls;
    auto a = center.addObserver("onUserLoginStateChanged", [&](const QVariant&) { calls.push_back("a"); });
    auto other = center.addObserver("notifyAppConfReceived", [&](const QVariant&) { calls.push_back("x"); });
    auto b = center.addObserver("onUserLoginStateChanged",
                                [&](const QVariant& o) { calls.push_back("b:" + o.toString().toStdString()); });
    center.postNotification("onUserLoginStateChanged", QStringLiteral("obj"));
    EXPECT_EQ(calls, (std::vector<std::string>{"a", "b:obj"}));
}

TEST(NotificationCenter, RemovedObserversAreNeverCalledEvenWhenRemovedDuringDelivery)
{
    kit::NotificationCenter center;
    int late = 0;
    kit::NotificationCenter::Observer second;
    // Runs first and drops the second observer while the same notification is being delivered, so
    // the second must be skipped although it was registered when the post began.
    auto first = center.addObserver("n", [&](const QVariant&) { second.reset(); });
    second = center.addObserver("n", [&](const QVariant&) { ++late; });
    {
        auto scoped = center.addObserver("n", [&](const QVariant&) { late += 100; });
    } // dropped at the observer's teardown
    center.postNotification("n");
    EXPECT_EQ(late, 0);
    EXPECT_EQ(center.observerCount("n"), 1);
}
