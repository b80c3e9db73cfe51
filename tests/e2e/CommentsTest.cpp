// The received comments and the private-message correspondents against the stand-in: opening
// the comments clears the unread count at the service and the menu's badge; a reply through the
// compose panel reaches the commenter as a reply; the second page comes once; the correspondents
// are the service's, and a row opens the profile.
#include "AppSession.h"
#include "TestSteps.h"

#include "compose/NewWeiboViewController.h"
#include "people/MyCommentCell.h"
#include "people/MyCommentsListViewController.h"
#include "people/MyPmUsersViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "people/UserCell.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/MenuCell.h"
#include "shell/MenuViewController.h"
#include "shell/RootViewController.h"
#include "shell/StackScrollViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "presentation/MessageCenter.h"
#include "text/TextView.h"
#include <Record.h>

#include <QDateTime>
#include <QRegularExpression>
#include <QSet>
#include <gtest/gtest.h>

namespace {

// Keeps the list's order and any repeated id, since the paging test compares the order and looks
// for repeats.
QStringList idsOf(const QVariantList& items)
{
    QStringList ids;
    for (const QVariant& item : items)
        ids << kit::str(item.toMap(), QStringLiteral("id"));
    return ids;
}

class Comments : public e2e::FreshStart<> {
protected:
    void SetUp() override
    {
        e2e::FreshStart<>::SetUp();
        if (HasFatalFailure())
            return;
        app.launch();
        app.advance(0.21);
        ASSERT_TRUE(e2e::loginThroughPanel(app, QStringLiteral("demo@corvane.test"), QStringLiteral("demo123")));
        demo = e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin),
                              QString::fromLatin1(servicetest::kDemoPassword));
        kit::MessageCenter::defaultCenter().reset();
    }
    void TearDown() override
    {
        kit::MessageCenter::defaultCenter().reset();
        e2e::FreshStart<>::TearDown();
    }

    std::shared_ptr<MenuCell> menuCell(int row)
    {
        return std::dynamic_pointer_cast<MenuCell>(
            app.menu().tableView()->cellForRowAtIndexPath(kit::IndexPath{0, row}));
    }
    // The stand-in's count of the demo account's unread comments.
    int unreadComments()
    {
        const QByteArray body = demo->get(QStringLiteral("statuses/unread.xml")).body;
        const auto match =
            QRegularExpression(QStringLiteral("<comments>(\\d+)</comments>")).match(QString::fromUtf8(body));
        return match.hasMatch() ? match.captured(1).toInt() : -1;
    }
    std::shared_ptr<MyCommentsListViewController> openComments()
    {
        app.tapView(*menuCell(2));
        auto panel = app.panel<MyCommentsListViewController>();
        if (panel)
            app.waitFor([&] { return !panel->isReloading() && !panel->items().isEmpty(); });
        return panel;
    }
    int requests(const char* line) const { return int(e2e::service().output().count(line)); }

    std::unique_ptr<servicetest::StandInClient> demo;
};

TEST_F(Comments, OpeningClearsTheBadgeAndAReplyReachesTheCommenter)
{
    // A new comment on one of the user's posts, seen by the next poll.
    const QString postId = e2e::topRecords(demo->get(QStringLiteral("statuses/user_timeline.xml"),
                                                     {{QStringLiteral("count"), QStringLiteral("1")}})
                                               .body)
                               .value(0)
                               .value(QStringLiteral("id"));
    ASSERT_FALSE(postId.isEmpty());
    auto friendClient = e2e::clientFor(QString::fromLatin1(servicetest::kFriendLogin),
                                       QString::fromLatin1(servicetest::kFriendPassword));
    const QString friendText = QStringLiteral("这张照片拍得真好 %1").arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
    // clang-format off
    const auto commented = friendClient->post(QStringLiteral("statuses/comment.xml"),
                                              {{QStringLiteral("id"), postId}, {QStringLiteral("comment"), friendText}});
    // clang-format on
    ASSERT_EQ(commented.status, 200);
    ASSERT_GT(unreadComments(), 0);
    app.advance(30);
    ASSERT_TRUE(
        app.waitFor([&] { return kit::intValue(app.menu().unreadNums().value(QStringLiteral("comments"))) > 0; }));
    EXPECT_TRUE(menuCell(2)->isBadgeShown());

    // Opening the row clears the badge at once and the count at the service; the comment is on top.
    auto panel = openComments();
    ASSERT_TRUE(panel);
    EXPECT_FALSE(menuCell(2)->isBadgeShown());
    EXPECT_TRUE(app.waitFor([&] { return unreadComments() == 0; }, 5000));
    ASSERT_FALSE(panel->items().isEmpty());
    const QVariantMap top = panel->items().first().toMap();
    EXPECT_EQ(kit::str(top, QStringLiteral("text")), friendText);
    app.settle(300);
    app.advance(1);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-received-comments.png")));

    auto cell =
        std::dynamic_pointer_cast<MyCommentCell>(panel->tableView()->cellForRowAtIndexPath(kit::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    // The reply button opens the compose panel on that comment; what is sent answers it.
    app.tapView(*cell->replyButton());
    app.advance(0.4);
    RootViewController& root = *CorvaneHDAppDelegate::instance()->rootViewController();
    ASSERT_TRUE(root.isShowingNewWeiboPanel());
    NewWeiboViewController& compose = *root.newWeiboViewController();
    EXPECT_EQ(compose.actionType(), NewWeiboActionReplyComment);
    const QString reply = QStringLiteral("谢谢夸奖 %1").arg(QDateTime::currentMSecsSinceEpoch() % 1000000);
    e2e::typeKeys(*compose.txtContent(), reply);
    const QString typed = compose.txtContent()->text();
    app.tapView(*compose.sendButton());
    ASSERT_TRUE(app.waitFor(
        [] { return kit::MessageCenter::defaultCenter().currentMessage() == QStringLiteral("评论发送成功！"); }));

    // The avatar opens the commenter's profile to the right.
    app.tapView(*cell->avatarButton());
    auto profile = app.panel<ProfileWeiboViewController>(1);
    ASSERT_TRUE(profile);
    EXPECT_EQ(kit::str(profile->userInfo(), QStringLiteral("id")), QString::fromLatin1(servicetest::kFriendAccountId));

    // The commenter receives it as a reply to the comment, under the post.
    const auto received = e2e::topRecords(friendClient->get(QStringLiteral("statuses/comments_to_me.xml")).body);
    ASSERT_FALSE(received.isEmpty());
    EXPECT_EQ(received.first().value(QStringLiteral("text")), typed);
    EXPECT_TRUE(received.first().value(QStringLiteral("reply_comment")).contains(friendText));
    EXPECT_TRUE(received.first().value(QStringLiteral("status")).contains(postId));
    const auto underPost =
        e2e::topRecords(demo->get(QStringLiteral("statuses/comments.xml"), {{QStringLiteral("id"), postId}}).body);
    QStringList texts;
    for (const auto& c : underPost)
        texts << c.value(QStringLiteral("text"));
    EXPECT_TRUE(texts.contains(typed));
}

TEST_F(Comments, TheSecondPageComesOnceWithNoDuplicate)
{
    const char* pageLine = "GET http /statuses/comments_to_me.xml";
    const int before = requests(pageLine);
    auto panel = openComments();
    ASSERT_TRUE(panel);
    ASSERT_EQ(panel->items().size(), MyCommentsListViewController::kPageSize);
    const kit::TableViewPtr table = panel->tableView();
    table->setContentOffset(QPointF(0, table->contentSize().height() - table->frame().height()));
    EXPECT_TRUE(panel->isReloading());
    ASSERT_TRUE(app.waitFor([&] { return panel->items().size() > 20 && !panel->isReloading(); }));
    // One request for the first page, one for the second.
    app.settle(300);
    EXPECT_EQ(requests(pageLine), before + 2);

    const QStringList listed = idsOf(panel->items());
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), listed.size());
    const auto twoPages = e2e::topRecords(demo->get(QStringLiteral("statuses/comments_to_me.xml"),
                                                    {{QStringLiteral("count"), QString::number(listed.size())}})
                                              .body);
    QStringList expected;
    for (const auto& c : twoPages)
        expected << c.value(QStringLiteral("id"));
    EXPECT_EQ(listed, expected);
}

TEST_F(Comments, TheCorrespondentsAreTheServicesAndARowOpensTheProfile)
{
    auto home = app.panel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);
    auto panel = std::make_shared<MyPmUsersViewController>();
    // Placed directly to the right of the home timeline, without going through the menu. Home is
    // panel 0 and this is panel 1, so the profile opened from a row is looked for at index 2.
    app.stack().addViewInSlider(panel, home.get(), false);
    ASSERT_TRUE(app.waitFor([&] { return !panel->items().isEmpty(); }));
    EXPECT_EQ(panel->view()->frame().width(), MyPmUsersViewController::kPanelWidth);

    // clang-format off
    const auto service = e2e::topRecords(demo->get(QStringLiteral("direct_messages/userlist.xml"),
                                                   {{QStringLiteral("cursor"), QStringLiteral("0")},
                                                    {QStringLiteral("count"), QStringLiteral("30")}})
                                             .body);
    // clang-format on
    QStringList expected;
    for (const auto& u : service)
        expected << u.value(QStringLiteral("id"));
    EXPECT_EQ(idsOf(panel->items()), expected);
    // Row 1 is used below, so the list needs at least two entries.
    ASSERT_GE(expected.size(), 2);

    // Lets the panel finish moving, as the tap goes to where the row is at that moment.
    app.advance(1);
    auto row = std::dynamic_pointer_cast<UserCell>(panel->tableView()->cellForRowAtIndexPath(kit::IndexPath{0, 1}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->label(UserCell::NameTag)->text(), service.at(1).value(QStringLiteral("screen_name")));
    app.tapView(*row);
    app.advance(0.5);
    auto profile = app.panel<ProfileWeiboViewController>(2);
    ASSERT_TRUE(profile);
    EXPECT_EQ(kit::str(profile->userInfo(), QStringLiteral("id")), expected.at(1));
}

} // namespace
