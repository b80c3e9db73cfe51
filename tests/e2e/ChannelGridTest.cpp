// The channel grid against the stand-in's four channels: the menu's "频道" row opens it, the
// buttons sit in three columns with their pictures and titles, and a tap opens that channel's
// timeline signed with the channel's own token pair (never stored).
#include "AppSession.h"
#include "ChannelGridSteps.h"
#include "TestSteps.h"

#include "TempHome.h"
#include "core/AppVars.h"
#include "shell/MenuViewController.h"
#include "timelines/ChannelListViewController.h"
#include "timelines/ChannelWeibosViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "controls/Button.h"
#include "images/WebImageView.h"
#include "lists/ScrollView.h"
#include "text/Label.h"
#include <Record.h>

#include <gtest/gtest.h>

namespace {

using Channels = e2e::FreshStart<>;

TEST_F(Channels, TheGridShowsTheFourChannelsAndOpensOnesTimelineWithItsPair)
{
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                       QString::fromLatin1(servicetest::kDemoPassword)));
    const QString demoKey = AppVars::standardVars()->accessTokenKey();

    std::shared_ptr<ChannelListViewController> grid = e2e::openChannelGrid(app, 4);
    ASSERT_TRUE(grid);
    const QStringList titles{QStringLiteral("旅行频道"), QStringLiteral("美食频道"), QStringLiteral("科技频道"),
                             QStringLiteral("摄影频道")};
    const QPointF origins[] = {{20, 58}, {170, 58}, {320, 58}, {20, 224}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const auto& button = grid->channelButtons().at(size_t(i));
        EXPECT_EQ(button->frame(), QRectF(origins[i], QSizeF(134, 153)));
        EXPECT_EQ(button->tag(), ChannelListViewController::kFirstButtonTag + i);
        EXPECT_EQ(e2e::channelTitleOf(*button), titles.at(i));
        // The picture comes from the channel's own address.
        auto picture = e2e::channelPictureOf(*button);
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->imageURL().toString(),
                  kit::str(grid->channels().at(i).toMap(), QStringLiteral("thumb_url")));
        EXPECT_TRUE(app.waitFor([&] { return bool(picture->image()); }, 10000));
    }
    // Four channels fit: nothing to scroll.
    EXPECT_LE(grid->gridView()->contentSize().height(), grid->gridView()->frame().height());
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-channel-grid.png")));

    // The third channel: its own account's home timeline, signed with its own pair.
    const QVariantMap tech = grid->channels().at(2).toMap();
    const QString techKey = kit::str(tech, QStringLiteral("access_token_key"));
    ASSERT_FALSE(techKey.isEmpty());
    EXPECT_NE(techKey, demoKey);
    const QByteArray techHome = "/statuses/home_timeline.xml -> 200 user 1000000006";
    const qsizetype before = e2e::service().output().count(techHome);
    app.tapView(*grid->channelButtons().at(2));
    auto channel = app.panel<ChannelWeibosViewController>(1);
    ASSERT_TRUE(channel);
    EXPECT_EQ(channel->engine()->accessToken()->key(), techKey);
    EXPECT_TRUE(app.waitFor([&] { return !channel->items().isEmpty() && !channel->isReloading(); }));
    EXPECT_EQ(e2e::service().output().count(techHome), before + 1);

    // Another channel replaces it, to the right of the grid.
    app.tapView(*grid->channelButtons().at(0));
    EXPECT_EQ(app.panelCount(), 2);
    auto travel = app.panel<ChannelWeibosViewController>(1);
    ASSERT_TRUE(travel);
    EXPECT_EQ(kit::str(travel->channelInfo(), QStringLiteral("title")), titles.at(0));

    // The channels' pairs stay in memory.
    const QByteArray files = testsupport::allFileBytes();
    for (const QVariant& record : grid->channels()) {
        EXPECT_FALSE(files.contains(kit::str(record.toMap(), QStringLiteral("access_token_key")).toUtf8()));
        EXPECT_FALSE(files.contains(kit::str(record.toMap(), QStringLiteral("access_token_secret")).toUtf8()));
    }
}

} // namespace
