// The compose road end to end: the menu's compose button, typing into the real native editor,
// an emoticon and a mention from their popovers, a topic and a picture, the send, a re-open and
// the post at the top of the home timeline after a pull.
#include "AppSession.h"
#include "TestSteps.h"
#include "WindowHost.h"

#include "TempHome.h"
#include "compose/NewWeiboViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/MenuViewController.h"
#include "shell/RootViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "controls/Button.h"
#include "controls/TextField.h"
#include "images/Image.h"
#include "images/ImagePicker.h"
#include "presentation/MessageCenter.h"
#include "presentation/PopoverController.h"
#include <Record.h>

#include <QImage>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

using ComposeRoad = e2e::FreshStart<>;

TEST_F(ComposeRoad, WriteWithEmoticonMentionTopicAndPictureThenFindTheNewPost)
{
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QStringLiteral("demo@corvane.test"), QStringLiteral("demo123")));
    auto home = app.panel<HomeTimeLineViewController>();
    RootViewController& root = *CorvaneHDAppDelegate::instance()->rootViewController();
    NewWeiboViewController& panel = *root.newWeiboViewController();
    kit::MessageCenter::defaultCenter().reset();

    // The menu's compose button slides the panel in, with the keyboard in the editor.
    auto composeButton = e2e::firstButtonIn(app.menu().view()->viewWithTag(MenuViewController::kBottomBarTag));
    ASSERT_TRUE(composeButton);
    app.tapView(*composeButton);
    app.advance(0.4);
    ASSERT_TRUE(root.isShowingNewWeiboPanel());
    EXPECT_EQ(panel.view()->frame().top(), 0);
    EXPECT_TRUE(panel.txtContent()->isFirstResponder());
    // Beside the panel the root's own background shows (the window below it is black).
    {
        const QImage slid = app.host().grabImage();
        const QImage tile = kit::Image::imageNamed(QStringLiteral("screen_bg.png"))->qimage();
        for (const QPoint at : {QPoint(100, 100), QPoint(920, 20)})
            EXPECT_EQ(slid.pixelColor(at), tile.pixelColor(at.x() % tile.width(), at.y() % tile.height()));
    }
    e2e::typeKeys(*panel.txtContent(), QStringLiteral("周末去爬山 "));
    EXPECT_EQ(panel.lblLeftCharacters()->text(), QStringLiteral("134"));

    kit::View& tools = *panel.view()->viewWithTag(NewWeiboViewController::kToolsTag);
    // An emoticon from its popover.
    app.tapView(*tools.subviews()[2]);
    app.advance(0.3);
    ASSERT_TRUE(panel.popController());
    auto faces = std::dynamic_pointer_cast<FunnyFaceViewController>(panel.popController()->contentViewController());
    ASSERT_TRUE(faces);
    app.tapView(*faces->view()->subviews()[0]);
    EXPECT_FALSE(panel.popController());
    app.advance(0.3);

    // A mention: search the at-user store in the popover, pick the match.
    app.tapView(*tools.subviews()[0]);
    app.advance(0.3);
    ASSERT_TRUE(panel.popController());
    auto mentions =
        std::dynamic_pointer_cast<AtCacheUsersViewController>(panel.popController()->contentViewController());
    ASSERT_TRUE(mentions);
    EXPECT_TRUE(mentions->searchBar()->isFirstResponder());
    e2e::typeInto(*mentions->searchBar()->textField(), QStringLiteral("xhb"));
    ASSERT_GE(mentions->tableView()->numberOfRowsInSection(0), 2);
    app.advance(0.2);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-compose-popover.png")));
    auto match = mentions->tableView()->cellForRowAtIndexPath(kit::IndexPath{0, 1});
    ASSERT_TRUE(match);
    EXPECT_EQ(match->textLabel()->text(), QStringLiteral("@小伙伴阿明"));
    app.tapView(*match);
    EXPECT_FALSE(panel.popController());
    EXPECT_TRUE(panel.txtContent()->isFirstResponder());
    app.advance(0.3);

    // A topic whose words the typing replaces, then a picture.
    app.tapView(*tools.subviews()[1]);
    e2e::typeKeys(*panel.txtContent(), QStringLiteral("户外"));
    const QString photo = testsupport::tempHome().filePath(QStringLiteral("e2e-compose.jpg"));
    QImage image(1200, 900, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    ASSERT_TRUE(image.save(photo, "JPEG"));
    kit::ImagePicker::setChooser(
        [photo](std::function<void(const QString&)> done) { QTimer::singleShot(0, [done, photo] { done(photo); }); });
    app.tapView(*tools.subviews()[3]);
    ASSERT_TRUE(app.waitFor([&] { return panel.haveImageAttachment(); }));
    const QString written = QStringLiteral("周末去爬山 \uE415@小伙伴阿明 #户外#");
    EXPECT_EQ(panel.txtContent()->text(), written);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-compose-panel.png")));

    app.tapView(*panel.sendButton());
    ASSERT_TRUE(app.waitFor(
        [] { return kit::MessageCenter::defaultCenter().currentMessage() == QStringLiteral("微博发送成功！"); }));
    app.advance(0.4);
    EXPECT_FALSE(root.isShowingNewWeiboPanel());

    // Opened again it starts empty; the close button slides it away.
    app.tapView(*composeButton);
    app.advance(0.4);
    EXPECT_TRUE(panel.txtContent()->text().isEmpty());
    EXPECT_FALSE(panel.haveImageAttachment());
    app.tapView(*e2e::firstButtonIn(panel.view()));
    app.advance(0.4);
    EXPECT_FALSE(root.isShowingNewWeiboPanel());
    EXPECT_EQ(root.rootView()->frame().top(), 0);

    // The home timeline shows the post at the top after a pull.
    app.advance(3);
    e2e::pullToRefresh(app, *home->tableView());
    ASSERT_TRUE(app.waitFor([&] { return !home->isReloading(); }));
    const QVariantMap top = home->items().value(0).toMap();
    EXPECT_EQ(kit::str(top, QStringLiteral("text")), written);
    EXPECT_FALSE(kit::str(top, QStringLiteral("bmiddle_pic")).isEmpty());
    kit::ImagePicker::setChooser({});
}

} // namespace
