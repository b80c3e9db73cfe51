// The channel grid with channel lists handed in: the places of seven buttons, a list that comes
// again (the earlier buttons go), a button of an earlier, longer list, and records that lack
// their picture or title.
#include "core/AppVars.h"
#include "shell/StackScrollViewController.h"
#include "timelines/ChannelListViewController.h"
#include "timelines/ChannelWeibosViewController.h"

#include "controls/Button.h"
#include "images/WebImageView.h"
#include "lists/ScrollView.h"
#include "views/Window.h"
#include <Clock.h>

#include <gtest/gtest.h>

namespace {

// Hands invented channel lists to the grid and checks the buttons it builds and the panel a button
// opens. The grid sits in a stack controller that is also registered in the shared AppVars, and
// the opened panel is looked for on that stack. Each onItemsReceived replaces the buttons and
// records of the one before, so the tests call it repeatedly on the same grid. No reply comes from
// the network; the lists go straight into the receiving method.
QVariantList channels(int count)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        // clang-format off
        list.append(QVariantMap{{QStringLiteral("title"), QStringLiteral("频道%1").arg(i)},
                                {QStringLiteral("thumb_url"), QStringLiteral("http://127.0.0.1:9/pic/channel/%1.jpg").arg(i)},
                                {QStringLiteral("access_token_key"), QStringLiteral("key%1").arg(i)},
                                {QStringLiteral("access_token_secret"), QStringLiteral("secret%1").arg(i)}});
    // clang-format on
    return list;
}

class ChannelGrid : public ::testing::Test {
protected:
    void SetUp() override
    {
        stack->view()->setFrame(QRectF(292, 0, 732, 768));
        window->addSubview(stack->view());
        // Registered before the grid is added, and taken out again in TearDown because AppVars is
        // shared by all tests in the process.
        AppVars::standardVars()->setStackScrollViewController(stack);
        stack->addViewInSlider(grid, nullptr, true);
    }
    void TearDown() override { AppVars::standardVars()->setStackScrollViewController(nullptr); }
    // Finds the picture by type among the button's direct subviews; null when there is none.
    std::shared_ptr<kit::WebImageView> pictureOf(const kit::Button& button)
    {
        for (const auto& sub : button.subviews())
            if (auto picture = std::dynamic_pointer_cast<kit::WebImageView>(sub))
                return picture;
        return nullptr;
    }

    // Declared first, so the manual clock is in place before the window and controllers are made
    // and outlives them.
    kit::ScopedManualClock time;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<StackScrollViewController> stack = std::make_shared<StackScrollViewController>();
    std::shared_ptr<ChannelListViewController> grid = std::make_shared<ChannelListViewController>();
};

TEST_F(ChannelGrid, SevenChannelsInThreeColumnsAndARebuiltGridKeepsOnlyItsOwnButtons)
{
    ASSERT_EQ(grid->engine()->numberOfConnections(), 1) << "page 1 of the channel list is asked for at load";
    grid->onItemsReceived(channels(7));
    // Columns are 150 apart and rows 166: button i sits at 20 + 150 * (i % 3), 58 + 166 * (i / 3).
    // Button 6 starts the third row at 20, 390.
    const QPointF origins[] = {{20, 58}, {170, 58}, {320, 58}, {20, 224}, {170, 224}, {320, 224}, {20, 390}};
    ASSERT_EQ(grid->channelButtons().size(), 7u);
    for (int i = 0; i < 7; ++i) {
        const auto& button = grid->channelButtons().at(size_t(i));
        EXPECT_EQ(button->frame(), QRectF(origins[i], QSizeF(134, 153))) << i;
        EXPECT_EQ(button->tag(), 20110930 + i);
        EXPECT_EQ(button->superview(), grid->gridView().get());
    }
    // Seven buttons need three rows, so the height is 58 + 498 = 556.
    EXPECT_EQ(grid->gridView()->contentSize().height(), 58 + 3 * 166);

    // The fifth opens the fifth record's panel, right of the grid.
    grid->onChannelButtonTouched(grid->channelButtons().at(4).get());
    // The grid itself is the first entry, the opened channel the second.
    ASSERT_EQ(stack->viewControllersStack().size(), 2u);
    auto opened = std::dynamic_pointer_cast<ChannelWeibosViewController>(stack->viewControllersStack().back());
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->channelInfo().value(QStringLiteral("title")).toString(), QStringLiteral("频道4"));
    EXPECT_EQ(opened->engine()->accessToken()->key(), QStringLiteral("key4"));

    // The list again, shorter: the earlier buttons are gone, and one kept from before opens nothing.
    const std::shared_ptr<kit::Button> seventh = grid->channelButtons().back();
    grid->onItemsReceived(channels(2));
    EXPECT_EQ(grid->channelButtons().size(), 2u);
    EXPECT_EQ(seventh->superview(), nullptr);
    // Counted in the view as well, because a cleared button list would not reveal old buttons
    // still on screen.
    int onGrid = 0;
    for (const auto& sub : grid->gridView()->subviews())
        onGrid += std::dynamic_pointer_cast<kit::Button>(sub) ? 1 : 0;
    EXPECT_EQ(onGrid, 2);
    grid->onChannelButtonTouched(seventh.get());
    // The old button stood for the seventh record and the list now has two, so the touch must be
    // ignored and not index past the end.
    EXPECT_EQ(stack->viewControllersStack().back(), opened);

    // No items at all: an empty grid.
    grid->onItemsReceived(std::nullopt);
    EXPECT_TRUE(grid->channelButtons().empty());
    EXPECT_TRUE(grid->channels().isEmpty());
}

TEST_F(ChannelGrid, ARecordWithoutPictureOrTitleShowsTheButtonWithoutThem)
{
    grid->onItemsReceived(
        QVariantList{QVariantMap{{QStringLiteral("title"), QStringLiteral("无图")}},
                     QVariantMap{{QStringLiteral("thumb_url"), QStringLiteral("http://127.0.0.1:9/a.jpg")}}});
    ASSERT_EQ(grid->channelButtons().size(), 2u);
    auto noPicture = pictureOf(*grid->channelButtons().at(0));
    ASSERT_TRUE(noPicture);
    EXPECT_TRUE(noPicture->imageURL().isEmpty());
    EXPECT_FALSE(noPicture->image());
    EXPECT_EQ(pictureOf(*grid->channelButtons().at(1))->imageURL(), QUrl(QStringLiteral("http://127.0.0.1:9/a.jpg")));
}

} // namespace
