// The channel grid with more channels than the panel is high (the stand-in lists 17): it
// scrolls in both orientations so the last channel can be reached and tapped.
#include "AppSession.h"
#include "ChannelGridSteps.h"
#include "TestSteps.h"

#include "shell/MenuViewController.h"
#include "timelines/ChannelListViewController.h"
#include "timelines/ChannelWeibosViewController.h"

#include "controls/Button.h"
#include "lists/ScrollView.h"
#include "views/Window.h"
#include <Record.h>

#include <gtest/gtest.h>

namespace {

class ManyChannels : public e2e::FreshStart<> {
protected:
    static void SetUpTestSuite() { e2e::service({QStringLiteral("--channels"), QStringLiteral("17")}); }
};

TEST_F(ManyChannels, TheGridScrollsSoTheLastChannelCanBeTapped)
{
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                       QString::fromLatin1(servicetest::kDemoPassword)));
    bool first = true;
    for (const auto orientation : {kit::InterfaceOrientation::Portrait, kit::InterfaceOrientation::LandscapeLeft}) {
        SCOPED_TRACE(isLandscape(orientation) ? "landscape" : "portrait");
        app.window().rotateTo(orientation, 0.4);
        app.advance(0.5);
        // Opened afresh, so no channel panel lies over it: the second time the menu reruns its
        // selected row (the open channel panel lies over the menu).
        if (!first)
            app.menu().refreshSelectedRow();
        std::shared_ptr<ChannelListViewController> grid =
            first ? e2e::openChannelGrid(app, 17) : e2e::channelGridShown(app, 17);
        first = false;
        ASSERT_TRUE(grid);
        const std::shared_ptr<kit::ScrollView> scroller = grid->gridView();
        // Six rows: the content reaches past the last row's buttons.
        const auto& last = grid->channelButtons().back();
        EXPECT_EQ(last->frame(), QRectF(170, 5 * 166 + 58, 134, 153));
        EXPECT_EQ(last->tag(), ChannelListViewController::kFirstButtonTag + 16);
        EXPECT_GE(scroller->contentSize().height(), last->frame().bottom());
        ASSERT_GT(last->frame().bottom(), scroller->frame().height()) << "the last row fits without scrolling";

        // Dragged up until the end of the content shows.
        const QPointF from = scroller->convertPointToView(QPointF(240, scroller->frame().height() - 40), nullptr);
        for (int i = 0;
             i < 4 && scroller->contentOffset().y() + scroller->frame().height() < scroller->contentSize().height();
             ++i) {
            app.drag(from, from - QPointF(0, 400));
            app.advance(2);
        }
        const QRectF shown = last->convertRectToView(last->bounds(), grid->view().get());
        EXPECT_LE(shown.bottom(), grid->view()->bounds().height());
        EXPECT_GE(shown.top(), 35);
        if (isLandscape(orientation)) {
            EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-channel-grid-scrolled.png")));
        }

        app.tapView(*last);
        auto channel = app.panel<ChannelWeibosViewController>(1);
        ASSERT_TRUE(channel);
        EXPECT_EQ(kit::str(channel->channelInfo(), QStringLiteral("title")), QStringLiteral("旅行频道 17"));
    }
}

} // namespace
