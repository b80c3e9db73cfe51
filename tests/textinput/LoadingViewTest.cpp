// The loading view: titled, centred where it is put, hidden and still until started.
#include "presentation/LoadingView.h"

#include <Clock.h>
#include <gtest/gtest.h>

TEST(LoadingView, StartsHiddenRunsWhenStartedAndHidesWhenStopped)
{
    kit::ScopedManualClock time;
    auto panel = std::make_shared<kit::View>(QRectF(0, 0, 477, 768));
    auto loading = std::make_shared<kit::LoadingView>(QStringLiteral("正在登录..."));
    loading->setCenter(QPointF(477 / 2.0, 768 / 2.0));
    panel->addSubview(loading);
    auto cover = std::make_shared<kit::View>(panel->bounds());
    panel->addSubview(cover);

    EXPECT_EQ(loading->title(), QStringLiteral("正在登录..."));
    EXPECT_EQ(loading->center(), QPointF(238.5, 384));
    EXPECT_TRUE(loading->isHidden());
    EXPECT_FALSE(loading->isAnimating());

    loading->startLoading();
    EXPECT_FALSE(loading->isHidden());
    EXPECT_TRUE(loading->isAnimating());
    // Started, it shows above what was added after it.
    EXPECT_EQ(panel->subviews().back(), loading);

    loading->stopLoading();
    EXPECT_TRUE(loading->isHidden());
    EXPECT_FALSE(loading->isAnimating());
}
