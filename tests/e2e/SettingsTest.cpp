// The settings sheet against the stand-in: a second account added (one login for a double tap),
// switched to and back with each account's home timeline and fresh badges, removed again; a wrong
// password that changes nothing; feedback, the follow and the about page.
#include "AppSession.h"
#include "TestSteps.h"

#include "TempHome.h"
#include "core/Accounts.h"
#include "core/AppVars.h"
#include "core/CacheManager.h"
#include "detail/WebPageViewerController.h"
#include "settings/AddAccountViewController.h"
#include "settings/EditProfileViewController.h"
#include "settings/SettingsViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/MenuCell.h"
#include "shell/MenuViewController.h"
#include "shell/RootViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "controls/Button.h"
#include "controls/TextField.h"
#include "presentation/MessageCenter.h"
#include "presentation/NavigationController.h"
#include <CredentialStore.h>
#include <Record.h>
#include <WindowHost.h>

#include <QDir>
#include <gtest/gtest.h>

namespace {

const QString kDemoId = QString::fromLatin1(servicetest::kDemoAccountId);
const QString kFriendId = QString::fromLatin1(servicetest::kFriendAccountId);

class SettingsSheet : public e2e::FreshStart<> {
protected:
    void logInDemo()
    {
        app.launch();
        app.advance(0.21);
        ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                           QString::fromLatin1(servicetest::kDemoPassword)));
    }
    // A sheet or screen that slid in or out: its animation over, laid out as the next frame would.
    void shown()
    {
        app.advance(0.4);
        app.host().syncScene();
    }
    std::shared_ptr<kit::NavigationController> sheet() const
    {
        return std::dynamic_pointer_cast<kit::NavigationController>(app.menu().modalViewController());
    }
    template <class T> std::shared_ptr<T> top() const
    {
        auto navigation = sheet();
        return navigation ? std::dynamic_pointer_cast<T>(navigation->topViewController()) : nullptr;
    }
    // The menu's settings button, as the user taps it.
    std::shared_ptr<SettingsViewController> openSettings()
    {
        const kit::ViewPtr bar = app.menu().view()->viewWithTag(MenuViewController::kBottomBarTag);
        std::shared_ptr<kit::Button> button;
        for (const kit::ViewPtr& sub : bar->subviews())
            if (auto b = std::dynamic_pointer_cast<kit::Button>(sub); b && b->frame().x() == 230)
                button = b;
        if (!button)
            return nullptr;
        app.tapView(*button);
        shown();
        return top<SettingsViewController>();
    }
    kit::TableViewCellPtr row(const kit::TableViewPtr& table, int section, int row)
    {
        return table->cellForRowAtIndexPath({section, row});
    }
    std::shared_ptr<AddAccountViewController> openAddAccount(SettingsViewController& settings)
    {
        app.tapView(*row(settings.tableView(), SettingsViewController::SectionAddAccount, 0));
        shown();
        auto add = top<AddAccountViewController>();
        // The fields come with their cells, at the screen's first layout.
        if (!add || !app.waitFor([&] { return add->inputUsername() && add->inputPassword(); }, 5000))
            return nullptr;
        return add;
    }
    int tokenRequests() const { return int(e2e::service().output().count("POST https /oauth/access_token")); }
    // The ids the stand-in lists first on the account's home timeline.
    QStringList homeIdsOf(const char* login, const char* password)
    {
        auto client = e2e::clientFor(QString::fromLatin1(login), QString::fromLatin1(password));
        const auto reply = client->get(QStringLiteral("statuses/home_timeline.xml"),
                                       {{QStringLiteral("count"), QStringLiteral("20")}});
        return e2e::statusIds(reply.body);
    }
    // Waits for the home timeline of the current account, full and settled; its ids.
    QStringList homeTimelineIds()
    {
        std::shared_ptr<HomeTimeLineViewController> home;
        if (!app.waitFor([&] {
                app.advance(0.05);
                home = app.panel<HomeTimeLineViewController>();
                return home && home->items().size() == 20 && !home->isReloading();
            }))
            return {};
        QStringList ids;
        for (const QVariant& item : home->items())
            ids << kit::str(item.toMap(), QStringLiteral("id"));
        return ids;
    }
    std::shared_ptr<MenuCell> menuCell(int index)
    {
        return std::dynamic_pointer_cast<MenuCell>(app.menu().tableView()->cellForRowAtIndexPath({0, index}));
    }
    QString credentialOf(const QString& id) const { return QStringLiteral("account:WEIBO_ACCOUNTS:%1").arg(id); }
    QString message() const { return kit::MessageCenter::defaultCenter().currentMessage(); }
};

TEST_F(SettingsSheet, AddSwitchBackAndRemoveASecondAccount)
{
    logInDemo();
    const QString demoKey = AppVars::standardVars()->accessTokenKey();
    // The demo account's unread counts show before the switch.
    auto friendClient = e2e::clientFor(QString::fromLatin1(servicetest::kFriendLogin),
                                       QString::fromLatin1(servicetest::kFriendPassword));
    ASSERT_EQ(friendClient
                  ->post(QStringLiteral("statuses/update.xml"),
                         {{QStringLiteral("status"), QStringLiteral("@演示用户 换个帐号看看")}})
                  .status,
              200);
    app.advance(30);
    ASSERT_TRUE(app.waitFor([&] { return !app.menu().unreadNums().isEmpty(); }));
    app.settle(100);
    ASSERT_TRUE(menuCell(1)->isBadgeShown());

    auto settings = openSettings();
    ASSERT_TRUE(settings);
    EXPECT_EQ(sheet()->view()->frame().size(),
              QSizeF(kit::ViewController::kFormSheetWidth, kit::ViewController::kFormSheetHeight));
    ASSERT_EQ(settings->tableView()->numberOfRowsInSection(SettingsViewController::SectionAccounts), 1);
    EXPECT_EQ(row(settings->tableView(), 0, 0)->detailTextLabel()->text(), QStringLiteral("(当前登录帐号)"));

    // Adding the friend: a double tap on "保存帐号" starts one login.
    auto add = openAddAccount(*settings);
    ASSERT_TRUE(add);
    e2e::typeInto(*add->inputUsername(), QString::fromLatin1(servicetest::kFriendLogin));
    e2e::typeInto(*add->inputPassword(), QString::fromLatin1(servicetest::kFriendPassword));
    const int tokensBefore = tokenRequests();
    app.tapView(*sheet()->rightButton());
    app.tapView(*sheet()->rightButton());
    EXPECT_TRUE(add->isLoggingIn());
    ASSERT_TRUE(app.waitFor([&] {
        app.advance(0.05);
        return kit::str(AppVars::standardVars()->userInfo(), QStringLiteral("id")) == kFriendId && !sheet();
    }));
    shown();
    EXPECT_EQ(tokenRequests(), tokensBefore + 1);

    // The friend's home timeline, fresh badges, and both accounts listed: their pairs in the
    // keyring, never in the accounts file.
    EXPECT_EQ(homeTimelineIds(), homeIdsOf(servicetest::kFriendLogin, servicetest::kFriendPassword));
    EXPECT_FALSE(menuCell(1)->isBadgeShown());
    EXPECT_FALSE(menuCell(2)->isBadgeShown());
    const QVariantList& items = ::Accounts::list()->getItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(kit::str(items.first().toMap(), QStringLiteral("id")), kFriendId);
    const QString friendKey = AppVars::standardVars()->accessTokenKey();
    const QString friendSecret = AppVars::standardVars()->accessTokenSecret();
    EXPECT_NE(friendKey, demoKey);
    const auto stored = kit::CredentialStore::item(credentialOf(kFriendId));
    ASSERT_TRUE(stored.has_value());
    EXPECT_TRUE(stored->contains(friendKey));
    QFile file(::Accounts::list()->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray accountsFile = file.readAll();
    EXPECT_TRUE(accountsFile.contains(kFriendId.toUtf8()));
    EXPECT_FALSE(accountsFile.contains(friendKey.toUtf8()));
    EXPECT_FALSE(accountsFile.contains(friendSecret.toUtf8()));
    EXPECT_FALSE(testsupport::allFileBytes().contains(friendSecret.toUtf8()));

    // The sheet with both accounts, as a picture.
    settings = openSettings();
    ASSERT_TRUE(settings);
    app.settle(200);
    app.advance(0.5);
    const QString artifacts = QStringLiteral(CORVANE_BINARY_DIR "/artifacts");
    QDir().mkpath(artifacts);
    EXPECT_TRUE(app.saveScreenshot(artifacts + "/settings-sheet.png"));
    EXPECT_EQ(row(settings->tableView(), 0, 0)->detailTextLabel()->text(), QStringLiteral("(当前登录帐号)"));
    EXPECT_EQ(row(settings->tableView(), 0, 1)->textLabel()->text(), QStringLiteral("演示用户"));
    EXPECT_TRUE(row(settings->tableView(), 0, 1)->detailTextLabel()->text().isEmpty());

    // Back to the demo account with its own token pair and timeline.
    app.tapView(*row(settings->tableView(), 0, 1));
    shown();
    EXPECT_FALSE(sheet());
    EXPECT_EQ(AppVars::standardVars()->accessTokenKey(), demoKey);
    EXPECT_EQ(homeTimelineIds(), homeIdsOf(servicetest::kDemoLogin, servicetest::kDemoPassword));
    EXPECT_TRUE(app.menu().unreadNums().isEmpty());

    // Removing the friend through its detail button: one row left, its keyring item gone.
    settings = openSettings();
    ASSERT_TRUE(settings);
    const kit::TableViewCellPtr friendRow = row(settings->tableView(), 0, 0);
    ASSERT_TRUE(friendRow->accessoryButton());
    app.tapView(*friendRow->accessoryButton());
    shown();
    auto edit = top<EditProfileViewController>();
    ASSERT_TRUE(edit);
    app.tapView(*row(edit->tableView(), 0, 0));
    shown();
    EXPECT_EQ(top<SettingsViewController>(), settings);
    EXPECT_EQ(settings->tableView()->numberOfRowsInSection(SettingsViewController::SectionAccounts), 1);
    EXPECT_FALSE(kit::CredentialStore::item(credentialOf(kFriendId)).has_value());
    EXPECT_TRUE(kit::CredentialStore::item(credentialOf(kDemoId)).has_value());
    EXPECT_EQ(AppVars::standardVars()->accessTokenKey(), demoKey);

    // Still listed after a restart, the demo account alone.
    app.quit();
    EXPECT_EQ(::Accounts::list()->getItems().size(), 1);
}

// This login is sent with the return key instead of the save button. The user info, the access
// token and the number of accounts are then checked to be as they were before the attempt.
TEST_F(SettingsSheet, AWrongPasswordOnAddLeavesTheCurrentAccountSignedIn)
{
    logInDemo();
    const QString demoKey = AppVars::standardVars()->accessTokenKey();
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    auto add = openAddAccount(*settings);
    ASSERT_TRUE(add);
    e2e::typeInto(*add->inputUsername(), QString::fromLatin1(servicetest::kFriendLogin));
    e2e::typeInto(*add->inputPassword(), QStringLiteral("wrong-password"));
    e2e::pressReturn(*add->inputPassword());
    // A login that succeeds ends the wait as well; the message and the checks below tell the two
    // apart.
    ASSERT_TRUE(app.waitFor([&] { return !add->isLoggingIn(); }));
    EXPECT_EQ(message(), ::Accounts::loginFailedMessage());
    app.advance(0.5);
    QDir().mkpath(QStringLiteral(CORVANE_BINARY_DIR "/artifacts"));
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/artifacts/add-account-refused.png")));
    // A refusal leaves the same add screen on top instead of closing it.
    EXPECT_EQ(top<AddAccountViewController>(), add);
    EXPECT_EQ(kit::str(AppVars::standardVars()->userInfo(), QStringLiteral("id")), kDemoId);
    EXPECT_EQ(AppVars::standardVars()->accessTokenKey(), demoKey);
    EXPECT_EQ(::Accounts::list()->getItems().size(), 1);
    // Requests still go out as the demo account.
    app.menu().getUnreadMsg();
    EXPECT_TRUE(app.waitFor([&] { return !app.menu().unreadNums().isEmpty(); }));
}

TEST_F(SettingsSheet, FeedbackFollowAndAbout)
{
    logInDemo();
    auto demo =
        e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin), QString::fromLatin1(servicetest::kDemoPassword));
    const QString official = QStringLiteral("1000000001");
    demo->post(QStringLiteral("friendships/destroy.xml"), {{QStringLiteral("user_id"), official}});

    // Follow: the thanks once the service confirmed it.
    auto settings = openSettings();
    ASSERT_TRUE(settings);
    app.tapView(*row(settings->tableView(), SettingsViewController::SectionAbout, SettingsViewController::RowFollow));
    ASSERT_TRUE(app.waitFor([&] { return message() == QStringLiteral("谢谢关注科凡微博！"); }));
    const auto relation = demo->get(QStringLiteral("friendships/show.xml"),
                                    {{QStringLiteral("source_id"), kDemoId}, {QStringLiteral("target_id"), official}});
    const qsizetype following = relation.body.indexOf("<following>true</following>");
    EXPECT_TRUE(following >= 0 && following < relation.body.indexOf("</source>")) << relation.body.constData();
    // A second follow is refused by the service: no thanks for it.
    kit::MessageCenter::defaultCenter().reset();
    app.tapView(*row(settings->tableView(), SettingsViewController::SectionAbout, SettingsViewController::RowFollow));
    app.settle(800);
    EXPECT_TRUE(message().isEmpty()) << message().toStdString();
    demo->post(QStringLiteral("friendships/destroy.xml"), {{QStringLiteral("user_id"), official}});

    // About: the companion's page in the viewer, inside the sheet.
    app.tapView(*row(settings->tableView(), SettingsViewController::SectionAbout, SettingsViewController::RowAbout));
    shown();
    auto about = top<WebPageViewerController>();
    ASSERT_TRUE(about);
    EXPECT_EQ(about->pageUrl(), SettingsViewController::aboutPageUrl());
    EXPECT_TRUE(about->pageUrl().endsWith(QStringLiteral("api/i_app/about_page.php?app=vevuzudivediz_ez&version=1")));
    EXPECT_EQ(servicetest::StandInClient(e2e::service()).fetch(about->pageUrl()).status, 200);
    app.tapView(*sheet()->backButton());
    shown();

    // Feedback: the sheet closes, and 0.2 s later the compose panel opens for feedback.
    app.tapView(*row(settings->tableView(), SettingsViewController::SectionAbout, SettingsViewController::RowFeedback));
    std::weak_ptr<SettingsViewController> gone = settings;
    settings.reset();
    RootViewController& root = *CorvaneHDAppDelegate::instance()->rootViewController();
    app.advance(0.15);
    EXPECT_FALSE(root.isShowingNewWeiboPanel());
    app.advance(0.1);
    EXPECT_TRUE(root.isShowingNewWeiboPanel());
    EXPECT_EQ(root.newWeiboViewController()->actionType(), NewWeiboActionFeedback);
    EXPECT_FALSE(sheet());
    app.advance(0.3);
    EXPECT_TRUE(gone.expired()) << "the delayed step does not hold the settings";
    root.showNewWeiboPanel(false);
    app.advance(0.5);
}

} // namespace
