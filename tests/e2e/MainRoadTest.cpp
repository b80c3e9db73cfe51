// The main road: a fresh start opens the login panel, a wrong password is refused, the right one
// opens the home timeline with its counts; the login survives a restart; pull, next page, the
// unread badge and the mentions panel.
#include "AppSession.h"
#include "TestSteps.h"

#include "TempHome.h"
#include "core/AppVars.h"
#include "core/CacheManager.h"
#include "core/WeiboData.h"
#include "shell/LoginViewController.h"
#include "shell/MenuCell.h"
#include "shell/MenuViewController.h"
#include "timelines/HomeTimeLineViewController.h"
#include "timelines/MyAtTimeLineViewController.h"

#include "controls/TextField.h"
#include "images/WebImageView.h"
#include "presentation/LoadingView.h"
#include "presentation/MessageCenter.h"
#include "text/Label.h"
#include <Record.h>

#include <QSet>
#include <gtest/gtest.h>

namespace {

using e2e::AppSession;

class MainRoad : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(e2e::service().isRunning());
        e2e::forgetEveryLogin();
    }
    kit::ScopedManualClock time;
    AppSession app{time.clock};
};

std::shared_ptr<MenuCell> menuCell(AppSession& app, int row)
{
    return std::dynamic_pointer_cast<MenuCell>(app.menu().tableView()->cellForRowAtIndexPath(kit::IndexPath{0, row}));
}

int unreadRequests() { return int(e2e::service().output().count("GET http /statuses/unread.xml")); }

QStringList idsOf(const QVariantList& items)
{
    QStringList ids;
    for (const QVariant& item : items)
        ids << kit::str(item.toMap(), QStringLiteral("id"));
    return ids;
}

TEST_F(MainRoad, LogInReadRefreshPageAndFollowTheBadges)
{
    // A fresh start: the login panel after 0.2 s, nothing before.
    app.launch();
    app.advance(0.19);
    EXPECT_EQ(app.panelCount(), 0);
    app.advance(0.02);
    auto login = app.panel<LoginViewController>();
    ASSERT_TRUE(login);
    EXPECT_TRUE(app.menu().view()->viewWithTag(MenuViewController::kBottomBarTag)->isHidden());

    // A wrong password: the message, and the application state as it was.
    e2e::typeInto(*login->inputUsername(), QStringLiteral("demo@corvane.test"));
    e2e::typeInto(*login->inputPassword(), QStringLiteral("wrong-password"));
    app.tapView(*e2e::firstButtonIn(login->view()));
    EXPECT_TRUE(login->loadingView()->isAnimating());
    const QString refused = QStringLiteral("登录失败，请确认您的用户名和密码是否输入正确");
    ASSERT_TRUE(app.waitFor([] { return !kit::MessageCenter::defaultCenter().currentMessage().isEmpty(); }));
    EXPECT_EQ(kit::MessageCenter::defaultCenter().currentMessage(), refused);
    EXPECT_FALSE(login->loadingView()->isAnimating());
    EXPECT_FALSE(AppVars::standardVars()->hasUserInfo());
    EXPECT_TRUE(AppVars::standardVars()->accessTokenKey().isEmpty());
    EXPECT_EQ(login->inputUsername()->text(), QStringLiteral("demo@corvane.test"));
    EXPECT_EQ(app.panel<LoginViewController>(), login);
    app.advance(0.5);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-login-refused.png")));
    app.advance(3);

    // The right one, sent with the return key of the password field.
    ASSERT_TRUE(e2e::loginThroughPanel(app, QStringLiteral("demo@corvane.test"), QStringLiteral("demo123")));
    auto home = app.panel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);
    EXPECT_EQ(app.panelCount(), 1);
    const QVariantMap user = AppVars::standardVars()->userInfo();
    EXPECT_EQ(kit::str(user, QStringLiteral("id")), QString::fromLatin1(servicetest::kDemoAccountId));
    EXPECT_FALSE(app.menu().view()->viewWithTag(MenuViewController::kBottomBarTag)->isHidden());
    auto name =
        std::dynamic_pointer_cast<kit::Label>(app.menu().view()->viewWithTag(MenuViewController::kNameLabelTag));
    ASSERT_TRUE(name);
    EXPECT_EQ(name->text(), QStringLiteral("演示用户"));
    EXPECT_TRUE(CacheManager::getManager(QStringLiteral("WEIBO_ACCOUNTS"))
                    ->isItemExisted(kit::str(user, QStringLiteral("id"))));

    // The counts of every listed post arrive and reach the cells.
    ASSERT_TRUE(app.waitFor([&] { return home->crNumbers().size() >= 20; }));
    for (const QString& id : idsOf(home->items()))
        EXPECT_TRUE(home->crNumbers().contains(id)) << id.toStdString();
    EXPECT_TRUE(home->items().first().toMap().contains(QStringLiteral("crNum")));

    // The authors went into the account's at-user store; the avatar came.
    ASSERT_TRUE(WeiboData::standardInstance());
    EXPECT_FALSE(WeiboData::standardInstance()->getAtCacheUsers().isEmpty());
    auto avatar =
        std::dynamic_pointer_cast<kit::WebImageView>(app.menu().view()->viewWithTag(MenuViewController::kAvatarTag));
    ASSERT_TRUE(avatar);
    EXPECT_TRUE(app.waitFor([&] { return bool(avatar->image()); }, 5000));

    // The token pair never reaches a file.
    const QByteArray files = testsupport::allFileBytes();
    EXPECT_FALSE(files.contains(AppVars::standardVars()->accessTokenKey().toUtf8()));
    EXPECT_FALSE(files.contains(AppVars::standardVars()->accessTokenSecret().toUtf8()));

    // A restart opens the home timeline directly.
    app.quit();
    app.launch();
    app.advance(0.21);
    home = app.panel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);
    EXPECT_FALSE(app.panel<LoginViewController>());
    ASSERT_TRUE(app.waitFor([&] { return home->items().size() == 20 && !home->isReloading(); }));
    const int pollsAtStart = unreadRequests();

    // A pull past the threshold reloads the first page.
    const QStringList firstPage = idsOf(home->items());
    app.advance(1);
    e2e::pullToRefresh(app, *home->tableView());
    EXPECT_TRUE(home->isReloading());
    EXPECT_FALSE(home->pageRequest().isEmpty());
    ASSERT_TRUE(app.waitFor([&] { return !home->isReloading(); }));
    app.advance(1);
    EXPECT_EQ(idsOf(home->items()), firstPage);

    // The bottom asks for the posts older than the last one, once.
    const kit::TableViewPtr table = home->tableView();
    table->setContentOffset(QPointF(0, table->contentSize().height() - table->frame().height()));
    EXPECT_TRUE(home->isReloading());
    ASSERT_TRUE(app.waitFor([&] { return home->items().size() == 40 && !home->isReloading(); }));
    app.settle(300);
    const QStringList listed = idsOf(home->items());
    EXPECT_EQ(listed.size(), 40);
    EXPECT_EQ(QSet<QString>(listed.begin(), listed.end()).size(), 40);
    auto demo =
        e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin), QString::fromLatin1(servicetest::kDemoPassword));
    const auto twoPages =
        demo->get(QStringLiteral("statuses/home_timeline.xml"),
                  {{QStringLiteral("count"), QStringLiteral("40")}, {QStringLiteral("page"), QStringLiteral("1")}});
    EXPECT_EQ(listed, e2e::statusIds(twoPages.body));

    // Opening the mentions row resets the counter at the service.
    app.tapView(*menuCell(app, 1));
    auto mentions = app.panel<MyAtTimeLineViewController>();
    ASSERT_TRUE(mentions);
    ASSERT_TRUE(app.waitFor([&] { return !mentions->isReloading() && !mentions->items().isEmpty(); }));
    app.settle(300);

    // Another account mentions the user; the next poll shows the badge on the mentions row only.
    auto friendClient = e2e::clientFor(QString::fromLatin1(servicetest::kFriendLogin),
                                       QString::fromLatin1(servicetest::kFriendPassword));
    const auto posted = friendClient->post(QStringLiteral("statuses/update.xml"),
                                           {{QStringLiteral("status"), QStringLiteral("@演示用户 今晚一起吃饭？")}});
    ASSERT_EQ(posted.status, 200);
    EXPECT_FALSE(menuCell(app, 1)->isBadgeShown());
    app.advance(30);
    ASSERT_TRUE(
        app.waitFor([&] { return kit::intValue(app.menu().unreadNums().value(QStringLiteral("mentions"))) > 0; }));
    app.waitFor([&] { return unreadRequests() > pollsAtStart; }, 5000);
    EXPECT_EQ(unreadRequests(), pollsAtStart + 1);
    EXPECT_TRUE(menuCell(app, 1)->isBadgeShown());
    EXPECT_FALSE(menuCell(app, 0)->isBadgeShown());

    // Opening the row clears it at once, and the mention is on top of the list.
    app.tapView(*menuCell(app, 1));
    EXPECT_FALSE(menuCell(app, 1)->isBadgeShown());
    mentions = app.panel<MyAtTimeLineViewController>();
    ASSERT_TRUE(mentions);
    ASSERT_TRUE(app.waitFor([&] { return !mentions->isReloading() && !mentions->items().isEmpty(); }));
    EXPECT_EQ(kit::str(kit::rec(mentions->items().first().toMap(), QStringLiteral("user")), QStringLiteral("id")),
              QString::fromLatin1(servicetest::kFriendAccountId));

    // Back home for the picture of the window.
    app.tapView(*menuCell(app, 0));
    home = app.panel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);
    ASSERT_TRUE(app.waitFor([&] { return home->items().size() == 20 && !home->isReloading(); }));
    app.waitFor([&] { return home->crNumbers().size() >= 20; }, 5000);
    app.settle(500);
    app.advance(1);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-home-timeline.png")));
}

TEST_F(MainRoad, SwitchingAccountsKeepsOnePollTimer)
{
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QStringLiteral("demo@corvane.test"), QStringLiteral("demo123")));
    // The same state change twice more, as account switches post it.
    app.menu().onUserLoginStateChanged();
    app.menu().onUserLoginStateChanged();
    EXPECT_TRUE(app.menu().isPollingUnread());
    app.settle(300);
    const int before = unreadRequests();
    app.advance(30);
    EXPECT_TRUE(app.waitFor([&] { return unreadRequests() > before; }, 10000));
    app.settle(500);
    EXPECT_EQ(unreadRequests(), before + 1);

    // Logging out stops the poll and lets the engine go.
    AppVars::standardVars()->setUserInfo(QVariantMap());
    app.menu().onUserLoginStateChanged();
    EXPECT_FALSE(app.menu().isPollingUnread());
    EXPECT_EQ(app.menu().engine(), nullptr);
    app.advance(30);
    app.settle(300);
    EXPECT_EQ(unreadRequests(), before + 1);
    app.advance(0.21);
    EXPECT_TRUE(app.panel<LoginViewController>());
}

} // namespace
