// The settings sheet and its account screens on the view model, the engine replies handed in:
// the add-account login's guard and its outcomes, the rows and the follow thanks, switching to an
// account whose token pair is gone, and removing accounts.
#include "core/Accounts.h"
#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "core/CacheManager.h"
#include "settings/AddAccountViewController.h"
#include "settings/EditProfileViewController.h"
#include "settings/SettingsViewController.h"

#include "SmallDisk.h"
#include "controls/TextField.h"
#include "presentation/LoadingView.h"
#include "presentation/MessageCenter.h"
#include "presentation/NavigationController.h"
#include "views/Window.h"

#include <Clock.h>
#include <CredentialStore.h>
#include <Folders.h>
#include <NotificationCenter.h>
#include <Record.h>

#include <gtest/gtest.h>

namespace {

QVariantMap user(const char* id, const char* name)
{
    return QVariantMap{{QStringLiteral("id"), QString::fromLatin1(id)},
                       {QStringLiteral("screen_name"), QString::fromUtf8(name)}};
}

// Wraps a user record as an accounts list entry. The secret is derived from the key, so "demo-key"
// gives "demo-key-secret", and a test can tell from either half whose pair is in use.
QVariantMap account(const QVariantMap& info, const QString& key)
{
    return QVariantMap{{QStringLiteral("id"), info.value(QStringLiteral("id"))},
                       {QStringLiteral("info"), info},
                       {QStringLiteral("accessTokenKey"), key},
                       {QStringLiteral("accessTokenSecret"), key + QStringLiteral("-secret")}};
}

// The three ids must differ, since entries are deleted and their stored pairs looked up by id.
const QVariantMap kDemo = user("1000000002", "演示用户");
const QVariantMap kFriend = user("1000000003", "小伙伴阿明");
const QVariantMap kThird = user("1000000004", "旅行者");

// The keyring name under which a listed account's token pair is looked up; kFriend gives
// "account:WEIBO_ACCOUNTS:1000000003". It is separate from the "accessTokenKey" item that holds
// the current login.
QString credentialOf(const QVariantMap& info)
{
    return QStringLiteral("account:WEIBO_ACCOUNTS:%1").arg(kit::str(info, QStringLiteral("id")));
}

class Settings : public ::testing::Test {
protected:
    void SetUp() override
    {
        CacheManager::resetForTesting();
        for (const QVariant& item : QVariantList(Accounts::list()->getItems()))
            Accounts::list()->deleteItem(kit::str(item.toMap(), QStringLiteral("id")));
        kit::MessageCenter::defaultCenter().reset();
        window->makeKeyAndVisible();
        window->addSubview(presenter->view());
        observer = kit::NotificationCenter::defaultCenter().addObserver(QStringLiteral("onUserLoginStateChanged"),
                                                                        [this](const QVariant&) { ++notifications; });
    }
    void TearDown() override
    {
        kit::MessageCenter::defaultCenter().reset();
        Accounts::signOut();
    }
    // The demo account current, `others` listed before it (newest first).
    void signedInWith(const QList<QVariantMap>& others = {})
    {
        Accounts::list()->addItem(account(kDemo, QStringLiteral("demo-key")));
        for (const QVariantMap& other : others)
            Accounts::list()->addItem(account(other, kit::str(other, QStringLiteral("id")) + QStringLiteral("-key")));
        ASSERT_TRUE(Accounts::makeCurrent(account(kDemo, QStringLiteral("demo-key"))));
    }
    void openSettings()
    {
        settings = std::make_shared<SettingsViewController>(kit::TableViewStyle::Grouped);
        navigation = std::make_shared<kit::NavigationController>(settings);
        navigation->setModalPresentationStyle(kit::ModalPresentationStyle::FormSheet);
        presenter->presentModalViewController(navigation, false);
        settings->tableView()->layoutIfNeeded();
    }
    template <class T> std::shared_ptr<T> top() const
    {
        return std::dynamic_pointer_cast<T>(navigation->topViewController());
    }
    void settle() { time.clock.advance(0.5); }
    bool sheetShown() const { return presenter->modalViewController() != nullptr; }
    QString message() const { return kit::MessageCenter::defaultCenter().currentMessage(); }

    // Declared first so that the manual clock is in place before the window and controllers are
    // built and is destroyed only after them.
    kit::ScopedManualClock time;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    std::shared_ptr<kit::ViewController> presenter = std::make_shared<kit::ViewController>();
    std::shared_ptr<SettingsViewController> settings;
    std::shared_ptr<kit::NavigationController> navigation;
    kit::NotificationCenter::Observer observer;
    int notifications = 0;
};

class AddAccount : public Settings {
protected:
    void SetUp() override
    {
        Settings::SetUp();
        signedInWith();
        openSettings();
        navigation->pushViewController(std::make_shared<AddAccountViewController>(kit::TableViewStyle::Grouped), false);
        screen = top<AddAccountViewController>();
        ASSERT_TRUE(screen);
        screen->tableView()->layoutIfNeeded();
        ASSERT_TRUE(screen->inputUsername() && screen->inputPassword());
        screen->inputUsername()->setText(QStringLiteral("friend@corvane.test"));
        screen->inputPassword()->setText(QStringLiteral("friend123"));
    }
    void tokenArrives(const kit::OAuthToken& token = kit::OAuthToken(QStringLiteral("new-key"),
                                                                     QStringLiteral("new-secret")))
    {
        screen->requestSucceeded(QStringLiteral("t1"));
        screen->accessTokenReceived(token, QStringLiteral("t1"));
    }
    void expectDemoStillCurrent()
    {
        AppVars* vars = AppVars::standardVars();
        EXPECT_EQ(vars->userInfo(), kDemo);
        EXPECT_EQ(vars->accessTokenKey(), QStringLiteral("demo-key"));
        EXPECT_EQ(vars->accessTokenSecret(), QStringLiteral("demo-key-secret"));
        EXPECT_EQ(Accounts::list()->getItems().size(), 1);
        EXPECT_FALSE(screen->loadingView()->isAnimating());
        settle();
        EXPECT_EQ(notifications, 0);
        EXPECT_TRUE(sheetShown());
    }
    std::shared_ptr<AddAccountViewController> screen;
};

TEST_F(AddAccount, FormHasTheTwoFieldsInTheirRowsAndTheUserNameTakesTheFocus)
{
    EXPECT_EQ(navigation->titleLabel()->text(), QStringLiteral("添加帐号"));
    EXPECT_EQ(navigation->rightButton()->titleForState(kit::ControlStateNormal), QStringLiteral("保存帐号"));
    const kit::TableViewCellPtr first = screen->tableView()->cellForRowAtIndexPath({0, 0});
    const kit::TableViewCellPtr second = screen->tableView()->cellForRowAtIndexPath({0, 1});
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first->textLabel()->text(), QStringLiteral("用户名"));
    EXPECT_EQ(screen->inputUsername()->superview(), first->contentView().get());
    EXPECT_EQ(screen->inputPassword()->superview(), second->contentView().get());
    EXPECT_EQ(screen->inputUsername()->frame(), QRectF(95, 10, 356, 21));
    EXPECT_TRUE(screen->inputUsername()->isFirstResponder());
    EXPECT_TRUE(screen->inputPassword()->isSecureTextEntry());
    EXPECT_EQ(screen->inputUsername()->keyboardType(), kit::KeyboardType::EmailAddress);
    // A reload keeps each field in its row.
    screen->tableView()->reloadData();
    EXPECT_EQ(screen->inputUsername()->superview(),
              screen->tableView()->cellForRowAtIndexPath({0, 0})->contentView().get());
    EXPECT_EQ(screen->inputPassword()->superview(),
              screen->tableView()->cellForRowAtIndexPath({0, 1})->contentView().get());
}

TEST_F(AddAccount, OneLoginAtATimeUntilTheCheckEnds)
{
    // Two taps in a row must give one connection, since the first login is still under way when
    // the second tap comes.
    screen->onDoneTouched();
    screen->onDoneTouched();
    EXPECT_EQ(screen->engine()->numberOfConnections(), 1u);
    EXPECT_TRUE(screen->loadingView()->isAnimating());

    // The token came: the check runs with it, and a tap still starts nothing.
    tokenArrives();
    ASSERT_TRUE(screen->engineWithLogin());
    EXPECT_EQ(screen->engineWithLogin()->accessToken()->key(), QStringLiteral("new-key"));
    EXPECT_TRUE(screen->isLoggingIn());
    screen->onDoneTouched();
    // The password field's own done action is tried as well as the button, because the guard has
    // to cover both while the check runs.
    screen->onPasswordDone(screen->inputPassword().get());
    EXPECT_EQ(screen->engine()->numberOfConnections(), 1u);
    // The two requests sit on different engines: the token request on engine, the check on
    // engineWithLogin. Both counts must stay at one.
    EXPECT_EQ(screen->engineWithLogin()->numberOfConnections(), 1u);

    // Refused: the current account as it was; then a new attempt may start.
    screen->requestSucceeded(QStringLiteral("c1"));
    // An empty list is a reply without a user record. It counts as a refused login, not as a
    // network failure, hence the login failed message.
    screen->userInfoReceived(QVariantList(), QStringLiteral("c1"));
    EXPECT_FALSE(screen->isLoggingIn());
    EXPECT_EQ(message(), Accounts::loginFailedMessage());
    EXPECT_EQ(screen->inputUsername()->text(), QStringLiteral("friend@corvane.test"));
    expectDemoStillCurrent();
    screen->onDoneTouched();
    // The replies are handed in directly, so the first token connection is still counted: one left
    // over plus one for the new attempt makes two.
    EXPECT_EQ(screen->engine()->numberOfConnections(), 2u);
}

TEST_F(AddAccount, AFailureOrACheckThatEndsWithoutARecordLeavesTheCurrentAccount)
{
    // One way for a login to end badly: a label for the failure trace, the callbacks that end it
    // once it has started, and the message the user should then see.
    struct Case {
        const char* name;
        std::function<void()> end;
        QString message;
    };
    const Case cases[] = {
        {"token request failed", [this] { screen->requestFailed(QStringLiteral("t1"), kit::NetError{}); },
         AppUtil::networkFailedMessage()},
        {"check failed",
         [this] {
             tokenArrives();
             screen->requestFailed(QStringLiteral("c1"), kit::NetError{});
         },
         AppUtil::networkFailedMessage()},
        {"check ended silently",
         [this] {
             tokenArrives();
             // The connection finishes with neither a record nor an error before it. The
             // identifier is taken from the check engine itself, so this is the running check
             // ending and not a made-up one.
             screen->connectionFinished(screen->engineWithLogin()->connectionIdentifiers().value(0));
         },
         Accounts::loginFailedMessage()},
    };
    // All cases use the same screen, so each pass also shows that the failure before it left the
    // form ready for another login.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The first two cases expect the same text, so without this reset the second could pass on
        // the message left by the first.
        kit::MessageCenter::defaultCenter().reset();
        screen->onDoneTouched();
        ASSERT_TRUE(screen->isLoggingIn());
        c.end();
        EXPECT_FALSE(screen->isLoggingIn());
        EXPECT_EQ(message(), c.message);
        expectDemoStillCurrent();
    }
}

TEST_F(AddAccount, AProvenAccountBecomesCurrentAndTheSheetClosesEvenIfItWentFirst)
{
    screen->onDoneTouched();
    tokenArrives();
    screen->requestSucceeded(QStringLiteral("c1"));
    screen->userInfoReceived(QVariantList{kFriend}, QStringLiteral("c1"));

    AppVars* vars = AppVars::standardVars();
    EXPECT_EQ(vars->userInfo(), kFriend);
    EXPECT_EQ(vars->accessTokenKey(), QStringLiteral("new-key"));
    const QVariantList& items = Accounts::list()->getItems();
    // The new account joins the demo account and stands first in the list.
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(kit::str(items.first().toMap(), QStringLiteral("id")), QStringLiteral("1000000003"));
    EXPECT_TRUE(kit::CredentialStore::item(credentialOf(kFriend)).has_value());
    EXPECT_FALSE(screen->loadingView()->isAnimating());

    // The sheet is closed before the delayed step: the step still runs, on the screen it holds.
    presenter->dismissModalViewControllerAnimated(false);
    // With the fixture's own pointers dropped below, only the pending step can keep the screen
    // alive, and the weak pointer shows when it lets go.
    std::weak_ptr<AddAccountViewController> gone = screen;
    screen.reset();
    settings.reset();
    navigation.reset();
    time.clock.advance(AddAccountViewController::kLoginSucceedDelay / 2);
    EXPECT_EQ(notifications, 0);
    // Half a delay has already passed without a notification; this full one brings the total to
    // one and a half delays, safely beyond the moment the step is due.
    time.clock.advance(AddAccountViewController::kLoginSucceedDelay);
    EXPECT_EQ(notifications, 1);
    // Once the step has run it must release the screen, or each login would leave one behind.
    EXPECT_TRUE(gone.expired());
}

TEST_F(AddAccount, ReAddingAListedAccountRefreshesItsPairInPlace)
{
    // The friend is listed beforehand with an old pair, so the login below must replace that pair
    // and keep the list at two entries instead of adding a third.
    Accounts::list()->addItem(account(kFriend, QStringLiteral("old-friend-key")));
    screen->onDoneTouched();
    tokenArrives();
    screen->userInfoReceived(QVariantList{kFriend}, QStringLiteral("c1"));
    const QVariantList& items = Accounts::list()->getItems();
    ASSERT_EQ(items.size(), 2);
    EXPECT_EQ(kit::str(items.first().toMap(), QStringLiteral("accessTokenKey")), QStringLiteral("new-key"));
    // This short move is enough for the login notification but the sheet is checked only after
    // settle, which gives its closing time to finish.
    time.clock.advance(0.2);
    EXPECT_EQ(notifications, 1);
    settle();
    EXPECT_FALSE(sheetShown());
}

TEST_F(Settings, RowsMarkTheCurrentAccountOnly)
{
    signedInWith({kFriend});
    openSettings();
    const kit::TableViewPtr& table = settings->tableView();
    EXPECT_EQ(navigation->titleLabel()->text(), QStringLiteral("设置"));
    EXPECT_EQ(navigation->rightButton()->titleForState(kit::ControlStateNormal), QStringLiteral("完成"));
    ASSERT_EQ(table->numberOfSections(), 3);
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    ASSERT_TRUE(table->headerLabelForSection(0) && table->headerLabelForSection(2));
    EXPECT_EQ(table->headerLabelForSection(0)->text(), QStringLiteral("帐号列表"));
    EXPECT_FALSE(table->headerLabelForSection(1));
    EXPECT_EQ(table->headerLabelForSection(2)->text(), QStringLiteral("关于科凡"));

    const auto rowTexts = [&](int row) {
        const kit::TableViewCellPtr cell = table->cellForRowAtIndexPath({0, row});
        return std::make_pair(cell->textLabel()->text(), cell->detailTextLabel()->text());
    };
    EXPECT_EQ(rowTexts(0), std::make_pair(QStringLiteral("小伙伴阿明"), QString()));
    EXPECT_EQ(rowTexts(1), std::make_pair(QStringLiteral("演示用户"), QStringLiteral("(当前登录帐号)")));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->accessoryType(),
              kit::TableViewCellAccessoryType::DetailDisclosureButton);
    const kit::TableViewCellPtr add = table->cellForRowAtIndexPath({1, 0});
    EXPECT_EQ(add->textLabel()->text(), QStringLiteral("添加新的微博帐号"));
    EXPECT_EQ(add->textLabel()->textAlignment(), kit::TextAlignment::Center);
    EXPECT_EQ(table->cellForRowAtIndexPath({2, 1})->textLabel()->text(), QStringLiteral("关注科凡微博"));

    // The edit screen of the other account removes it; the settings shows one row, still marked.
    settings->accessoryButtonTappedForRowWithIndexPath(*table, {0, 0});
    auto edit = top<EditProfileViewController>();
    ASSERT_TRUE(edit);
    edit->tableView()->layoutIfNeeded();
    EXPECT_EQ(edit->tableView()->cellForRowAtIndexPath({0, 0})->textLabel()->text(),
              QStringLiteral("移除这个帐号 (小伙伴阿明)"));
    edit->removeAccount();
    settle();
    EXPECT_EQ(top<SettingsViewController>(), settings);
    EXPECT_EQ(table->numberOfRowsInSection(0), 1);
    EXPECT_EQ(rowTexts(0), std::make_pair(QStringLiteral("演示用户"), QStringLiteral("(当前登录帐号)")));
    EXPECT_EQ(notifications, 0);
    EXPECT_FALSE(kit::CredentialStore::item(credentialOf(kFriend)).has_value());
}

TEST_F(Settings, TheFollowThanksOnlyForTheRecordTheServiceSentBack)
{
    signedInWith();
    openSettings();
    settings->didSelectRowAtIndexPath(*settings->tableView(), {2, SettingsViewController::RowFollow});
    EXPECT_EQ(settings->engine()->numberOfConnections(), 1u);
    // Neither an empty list nor a list holding an empty record earns the thanks; only the filled
    // record handed in after them does.
    settings->userInfoReceived(QVariantList(), QStringLiteral("f1"));
    settings->userInfoReceived(QVariantList{QVariantMap()}, QStringLiteral("f1"));
    EXPECT_TRUE(message().isEmpty());
    settings->userInfoReceived(QVariantList{user("1000000001", "科凡微博客户端")}, QStringLiteral("f1"));
    EXPECT_EQ(message(), QStringLiteral("谢谢关注科凡微博！"));
    EXPECT_FALSE(settings->answers(QXTwitterEngineDelegate::Callback::requestFailed));

    // "完成" closes the sheet and the follow request with it.
    settings->onDoneTouched();
    // Checked before the clock moves: the request is closed by the tap itself and does not wait
    // for the sheet to finish closing.
    EXPECT_EQ(settings->engine()->numberOfConnections(), 0u);
    settle();
    EXPECT_FALSE(sheetShown());
}

TEST_F(Settings, SwitchingToAnAccountWhosePairIsGoneOpensAddAccount)
{
    signedInWith({kFriend});
    // The friend's keyring entry went since the list was loaded.
    kit::CredentialStore::removeItem(credentialOf(kFriend));
    // Resetting the cache makes the list load again, now without the friend's pair. The ASSERT
    // below makes sure the entry is still listed but has no key, which is the state this test is
    // about.
    CacheManager::resetForTesting();
    ASSERT_FALSE(Accounts::list()->getItems().first().toMap().contains(QStringLiteral("accessTokenKey")));
    openSettings();
    settings->didSelectRowAtIndexPath(*settings->tableView(), {0, 0});
    settle();
    EXPECT_TRUE(top<AddAccountViewController>());
    // The login must stay whole when the switch cannot be made: still the demo user with the demo
    // key, and no notification.
    EXPECT_EQ(AppVars::standardVars()->userInfo(), kDemo);
    EXPECT_EQ(AppVars::standardVars()->accessTokenKey(), QStringLiteral("demo-key"));
    EXPECT_EQ(notifications, 0);

    // The current account's own row switches to it again and closes the sheet.
    navigation->popViewControllerAnimated(false);
    settings->didSelectRowAtIndexPath(*settings->tableView(), {0, 1});
    // Choosing the account that is already current is announced like any other switch, so the
    // count goes from zero to one.
    EXPECT_EQ(notifications, 1);
    settle();
    EXPECT_FALSE(sheetShown());
}

TEST_F(Settings, RemovingTheCurrentAccountHandsOverToTheNewestOrLogsOut)
{
    signedInWith({kThird, kFriend}); // list: friend, third, demo
    openSettings();
    navigation->pushViewController(std::make_shared<EditProfileViewController>(kDemo), false);
    top<EditProfileViewController>()->removeAccount();
    // The handover is announced during the removal itself; only the closing of the sheet needs the
    // clock.
    EXPECT_EQ(notifications, 1);
    // Friend and third remain after the demo account goes, and the friend, first in the list,
    // takes over together with its own key.
    EXPECT_EQ(AppVars::standardVars()->userInfo(), kFriend);
    EXPECT_EQ(AppVars::standardVars()->accessTokenKey(), QStringLiteral("1000000003-key"));
    EXPECT_FALSE(kit::CredentialStore::item(credentialOf(kDemo)).has_value());
    settle();
    EXPECT_FALSE(sheetShown());

    // Down to one account; removing it logs out, and the login info goes.
    Accounts::list()->deleteItem(QStringLiteral("1000000004"));
    openSettings();
    navigation->pushViewController(std::make_shared<EditProfileViewController>(kFriend), false);
    top<EditProfileViewController>()->removeAccount();
    EXPECT_EQ(notifications, 2);
    EXPECT_FALSE(AppVars::standardVars()->hasUserInfo());
    // Null is stricter than empty: the key must be unset, not merely an empty text.
    EXPECT_TRUE(AppVars::standardVars()->accessTokenKey().isNull());
    EXPECT_FALSE(kit::CredentialStore::item(QStringLiteral("accessTokenKey")).has_value());
    settle();
    EXPECT_FALSE(sheetShown());
}

TEST_F(Settings, RemovingAnAccountOnAFullDiskKeepsItAndSaysSo)
{
    if (!testsupport::inPrivateMounts())
        return testsupport::rerunInPrivateMounts();
    testsupport::SmallDisk disk(kit::Folders::documents());
    if (!disk.isMounted())
        return;
    signedInWith({kFriend}); // list: friend, demo
    openSettings();
    disk.fill();
    navigation->pushViewController(std::make_shared<EditProfileViewController>(kDemo), false);
    top<EditProfileViewController>()->removeAccount();

    EXPECT_EQ(message(), Accounts::notRemovedMessage());
    EXPECT_EQ(notifications, 0);
    EXPECT_EQ(AppVars::standardVars()->userInfo(), kDemo) << "the removal that was not stored took effect";
    EXPECT_EQ(Accounts::list()->getItems().size(), 2);
    EXPECT_TRUE(kit::CredentialStore::item(credentialOf(kDemo)).has_value());
    settle();
    EXPECT_TRUE(sheetShown());
    EXPECT_TRUE(top<EditProfileViewController>());
    disk.unfill();
}

TEST_F(Settings, AnEmptyAccountsListLogsOutAsTheSheetOpens)
{
    AppVars* vars = AppVars::standardVars();
    // Sets up a login with no listed account behind it, as SetUp has emptied the list.
    vars->setUserInfo(kDemo);
    vars->setAccessTokenKey(QStringLiteral("stray-key"));
    vars->setAccessTokenSecret(QStringLiteral("stray-secret"));
    // Writes the stray login to the store; without this the keyring check below would pass with
    // nothing having been removed.
    AppUtil::storeUserLoginInfo();
    openSettings();
    // The logout happens while the sheet opens, before the clock has moved; the sheet itself goes
    // away only after settle.
    EXPECT_EQ(notifications, 1);
    EXPECT_FALSE(vars->hasUserInfo());
    EXPECT_FALSE(kit::CredentialStore::item(QStringLiteral("accessTokenKey")).has_value());
    settle();
    EXPECT_FALSE(sheetShown());
}

} // namespace
