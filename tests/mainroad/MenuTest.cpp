// The side menu: start-up, login-state changes, the poll timer, badges and rows.
#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "people/MyCommentsListViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/LoginViewController.h"
#include "shell/MenuCell.h"
#include "shell/MenuViewController.h"
#include "shell/StackScrollViewController.h"
#include "timelines/HomeTimeLineViewController.h"
#include "timelines/MyAtTimeLineViewController.h"
#include "timelines/MyFavoriteTimeLineViewController.h"

#include "views/Application.h"
#include "views/Window.h"
#include <Clock.h>
#include <Localization.h>
#include <UserDefaults.h>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Drives the side menu through start-up, login changes, polling, badges and the alerts that a
// configuration brings. Most checks look at the stack controller registered in the shared AppVars,
// where a row's panel replaces whatever was open. Start-up reads the stored login, so a test
// stores one before it makes the menu. Time is a manual clock, which the tests move to just before
// and just after a delay. Service replies are passed directly to the menu's receiving methods.
const QVariantMap kUser{{QStringLiteral("id"), QStringLiteral("1000000002")},
                        {QStringLiteral("screen_name"), QStringLiteral("演示用户")},
                        {QStringLiteral("profile_image_url"), QStringLiteral("http://127.0.0.1:9/avatar.png")}};

class Menu : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The stack starts at 292, where the menu's width ends, so taps on menu rows don't land on
        // a panel.
        stack->view()->setFrame(QRectF(292, 0, 732, 768));
        window->addSubview(stack->view());
        AppVars::standardVars()->setStackScrollViewController(stack);
    }
    void TearDown() override
    {
        // The menu goes first, so it is no longer there when the shared state is emptied.
        menu.reset();
        AppVars* vars = AppVars::standardVars();
        vars->setStackScrollViewController(nullptr);
        vars->setUserInfo(QVariantMap());
        vars->setAccessTokenKey(QString());
        vars->setAccessTokenSecret(QString());
        // Stores the emptied login as well; otherwise the next test would start with this one's
        // account.
        AppUtil::storeUserLoginInfo();
    }
    // Stores a login as an earlier run would have, then makes the menu.
    void startLoggedIn()
    {
        AppVars* vars = AppVars::standardVars();
        vars->setUserInfo(kUser);
        vars->setAccessTokenKey(QStringLiteral("key"));
        vars->setAccessTokenSecret(QStringLiteral("secret"));
        AppUtil::storeUserLoginInfo();
        // Cleared in memory after storing, so the user and the key can only come back from the
        // store.
        vars->setUserInfo(QVariantMap());
        vars->setAccessTokenKey(QString());
        startMenu();
    }
    void startMenu()
    {
        menu = std::make_shared<MenuViewController>(QRectF(0, 0, 292, 768));
        window->addSubview(menu->view());
    }
    std::shared_ptr<MenuCell> cell(int row)
    {
        // Rows have cells only after a layout, and a reload may have replaced them, so each call
        // asks the table afresh.
        menu->view()->layoutIfNeeded();
        return std::dynamic_pointer_cast<MenuCell>(menu->tableView()->cellForRowAtIndexPath(kit::IndexPath{0, row}));
    }
    template <class T> std::shared_ptr<T> onlyPanel()
    {
        // Null for a wrong panel type and also when the stack holds none or several, so a single
        // check covers both.
        auto& panels = stack->viewControllersStack();
        return panels.size() == 1 ? std::dynamic_pointer_cast<T>(panels.front()) : nullptr;
    }
    // A tap on a row through the window, as the user gives it.
    void tapRow(int row)
    {
        // The row's rectangle is valid only once the table has been laid out.
        menu->view()->layoutIfNeeded();
        const QRectF rect = menu->tableView()->rectForRowAtIndexPath(kit::IndexPath{0, row});
        const QPointF at = menu->tableView()->convertPointToView(rect.center(), window.get());
        window->touchBegan(at, tap);
        // The time moves on as the argument is evaluated: the first tap runs from 100 to 100.05
        // and the next begins at 101.05.
        window->touchEnded(at, tap += 0.05);
        tap += 1;
    }
    // Expects the bar to exist even when it isn't shown; hiding is the only thing that changes.
    bool bottomBarShown() { return !menu->view()->viewWithTag(MenuViewController::kBottomBarTag)->isHidden(); }

    kit::ScopedManualClock time;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<StackScrollViewController> stack = std::make_shared<StackScrollViewController>();
    std::shared_ptr<MenuViewController> menu;
    // Touch times are plain numbers passed along with each touch and don't move the manual clock.
    double tap = 100;
};

TEST_F(Menu, WithoutLoginTheLoginPanelOpensAfterAFifthOfASecond)
{
    startMenu();
    // 0.19 s is just short of the delay, and the next step to 0.21 s is just past it.
    time.clock.advance(0.19);
    EXPECT_TRUE(stack->viewControllersStack().empty());
    time.clock.advance(0.02);
    EXPECT_TRUE(onlyPanel<LoginViewController>());
    EXPECT_FALSE(bottomBarShown());
    // Rows open nothing while nobody is logged in, and select nothing.
    tapRow(4);
    EXPECT_TRUE(onlyPanel<LoginViewController>());
    // -1 stands for no active row; a refused tap must leave it that way.
    EXPECT_EQ(menu->activeRowIndex(), -1);
    EXPECT_FALSE(menu->tableView()->indexPathForSelectedRow());
}

TEST_F(Menu, AStoredUserRecordWithoutATokenKeyOpensTheLoginPanel)
{
    // A record and a secret, but no key: nobody counts as logged in at start-up.
    AppVars* vars = AppVars::standardVars();
    vars->setUserInfo(kUser);
    vars->setAccessTokenKey(QString());
    vars->setAccessTokenSecret(QStringLiteral("secret"));
    AppUtil::storeUserLoginInfo();
    vars->setUserInfo(QVariantMap());
    // The secret is cleared in memory too, so the menu sees exactly what was stored: a record and
    // a secret without a key.
    vars->setAccessTokenSecret(QString());
    startMenu();
    time.clock.advance(0.21);
    EXPECT_TRUE(onlyPanel<LoginViewController>());
    EXPECT_FALSE(onlyPanel<HomeTimeLineViewController>());
}

TEST_F(Menu, AStoredLoginOpensTheHomeTimelineAndPollsThirtySecondsLater)
{
    startLoggedIn();
    time.clock.advance(0.21);
    EXPECT_TRUE(onlyPanel<HomeTimeLineViewController>());
    EXPECT_TRUE(bottomBarShown());
    ASSERT_TRUE(menu->tableView()->indexPathForSelectedRow());
    EXPECT_EQ(menu->tableView()->indexPathForSelectedRow()->row, 0);
    ASSERT_TRUE(menu->engine());
    EXPECT_EQ(menu->engine()->accessToken()->key(), QStringLiteral("key"));
    // Start-up may already have sent requests, so the poll is measured as an increase and not as a
    // fixed number.
    const unsigned before = menu->engine()->numberOfConnections();
    // This makes 30.11 s since the menu was made, and no poll yet: the 30 seconds start with the
    // delayed opening, at 0.2 s, and end at about 30.2.
    time.clock.advance(29.9);
    EXPECT_EQ(menu->engine()->numberOfConnections(), before);
    time.clock.advance(0.2);
    EXPECT_EQ(menu->engine()->numberOfConnections(), before + 1);
}

TEST_F(Menu, MentionsBadgeShowsAloneAndOpeningItsRowClearsIt)
{
    startLoggedIn();
    time.clock.advance(0.21);
    // The counters come as strings, and "0" has to count as nothing unread.
    menu->statusesReceived(QVariantList{QVariantMap{{QStringLiteral("mentions"), QStringLiteral("3")},
                                                    {QStringLiteral("comments"), QStringLiteral("0")}}},
                           0);
    EXPECT_TRUE(cell(1)->isBadgeShown());
    EXPECT_FALSE(cell(2)->isBadgeShown());
    EXPECT_FALSE(cell(0)->isBadgeShown());
    // The selection survives the reload.
    EXPECT_EQ(menu->tableView()->indexPathForSelectedRow()->row, 0);
    EXPECT_EQ(cell(0)->shownImageName(), QStringLiteral("menu_homeSel.png"));

    // Calls the table's delegate method directly; the comments test below goes through a real tap.
    menu->didSelectRowAtIndexPath(*menu->tableView(), kit::IndexPath{0, 1});
    EXPECT_TRUE(onlyPanel<MyAtTimeLineViewController>());
    EXPECT_FALSE(cell(1)->isBadgeShown());
    // The counter is set to "0" in the menu's own numbers at once, without waiting for the next
    // poll.
    EXPECT_EQ(menu->unreadNums().value(QStringLiteral("mentions")).toString(), QStringLiteral("0"));

    // An empty reply changes nothing; a counter the reply lacks is kept.
    menu->statusesReceived(QVariantList{}, 0);
    // This reply names only the comments, so the mentions counter must keep its "0" and not
    // vanish.
    menu->statusesReceived(QVariantList{QVariantMap{{QStringLiteral("comments"), QStringLiteral("2")}}}, 0);
    EXPECT_TRUE(cell(2)->isBadgeShown());
    EXPECT_EQ(menu->unreadNums().value(QStringLiteral("mentions")).toString(), QStringLiteral("0"));
}

TEST_F(Menu, OpeningTheCommentsRowClearsItsBadge)
{
    startLoggedIn();
    time.clock.advance(0.21);
    menu->statusesReceived(QVariantList{QVariantMap{{QStringLiteral("mentions"), QStringLiteral("1")},
                                                    {QStringLiteral("comments"), QStringLiteral("4")}}},
                           0);
    EXPECT_TRUE(cell(2)->isBadgeShown());
    tapRow(2);
    EXPECT_TRUE(onlyPanel<MyCommentsListViewController>());
    EXPECT_EQ(menu->activeRowIndex(), 2);
    EXPECT_FALSE(cell(2)->isBadgeShown());
    // Only the opened row's counter is cleared; the mentions badge stays.
    EXPECT_TRUE(cell(1)->isBadgeShown());
    EXPECT_EQ(menu->unreadNums().value(QStringLiteral("comments")).toString(), QStringLiteral("0"));
}

TEST_F(Menu, EveryLoginChangeClearsTheBadgesAndLogoutStopsEverything)
{
    startLoggedIn();
    time.clock.advance(0.21);
    menu->statusesReceived(QVariantList{QVariantMap{{QStringLiteral("mentions"), QStringLiteral("5")}}}, 0);
    EXPECT_TRUE(cell(1)->isBadgeShown());

    // Another account: its own engine, no badge of the one before, one poll timer.
    AppVars::standardVars()->setUserInfo(QVariantMap{{QStringLiteral("id"), QStringLiteral("1000000003")}});
    AppVars::standardVars()->setAccessTokenKey(QStringLiteral("key2"));
    // AppVars is changed first and the handler called afterwards, since the handler takes the new
    // account from there.
    menu->onUserLoginStateChanged();
    EXPECT_FALSE(cell(1)->isBadgeShown());
    // The engine must carry the new account's key, otherwise polling would go on for the account
    // before.
    EXPECT_EQ(menu->engine()->accessToken()->key(), QStringLiteral("key2"));
    EXPECT_TRUE(onlyPanel<HomeTimeLineViewController>());

    // Logout: no engine, no poll, no bottom bar; the login panel after 0.2 s.
    AppVars::standardVars()->setUserInfo(QVariantMap());
    menu->onUserLoginStateChanged();
    EXPECT_EQ(menu->engine(), nullptr);
    EXPECT_FALSE(menu->isPollingUnread());
    EXPECT_FALSE(bottomBarShown());
    time.clock.advance(0.21);
    EXPECT_TRUE(onlyPanel<LoginViewController>());
    // Twice the poll interval: a timer that survived the logout would have fired by now.
    time.clock.advance(60);
    EXPECT_EQ(menu->engine(), nullptr);
}

TEST_F(Menu, RefreshSelectedRowReopensItsPanelAsTheOnlyOne)
{
    startLoggedIn();
    time.clock.advance(0.21);
    // Only moves the table's selection; the panel is opened by refreshSelectedRow, which reads
    // that selection.
    menu->tableView()->selectRowAtIndexPath(kit::IndexPath{0, 4}, false, kit::TableViewScrollPosition::None);
    menu->refreshSelectedRow();
    auto favourites = onlyPanel<MyFavoriteTimeLineViewController>();
    ASSERT_TRUE(favourites);
    menu->refreshSelectedRow();
    EXPECT_TRUE(onlyPanel<MyFavoriteTimeLineViewController>());
    // The first panel is still held by the test, so its address can't be reused, and a different
    // pointer really means a new panel.
    EXPECT_NE(onlyPanel<MyFavoriteTimeLineViewController>(), favourites);
}

TEST_F(Menu, ARowThatOpensNothingKeepsTheSelectionWithThePanelThatShows)
{
    startLoggedIn();
    time.clock.advance(0.21);
    auto home = onlyPanel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);
    // Every row of the menu opens its panel; a row index past them opens nothing.
    struct Case {
        const char* name;
        std::function<void()> pick;
    } const cases[] = {
        {"a row past the menu's rows",
         [&] {
             menu->didSelectRowAtIndexPath(*menu->tableView(), kit::IndexPath{0, 9});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.pick();
        EXPECT_EQ(onlyPanel<HomeTimeLineViewController>(), home);
        EXPECT_EQ(menu->activeRowIndex(), 0);
        ASSERT_TRUE(menu->tableView()->indexPathForSelectedRow());
        EXPECT_EQ(menu->tableView()->indexPathForSelectedRow()->row, 0);
        EXPECT_EQ(cell(0)->shownImageName(), QStringLiteral("menu_homeSel.png"));
    }
    EXPECT_EQ(cell(5)->shownImageName(), QStringLiteral("menu_profileBtn.png"));
    // A later unread reply keeps it so.
    menu->statusesReceived(QVariantList{QVariantMap{{QStringLiteral("mentions"), QStringLiteral("1")}}}, 0);
    EXPECT_EQ(menu->tableView()->indexPathForSelectedRow()->row, 0);

    // A row that opens its panel takes the selection.
    tapRow(4);
    EXPECT_TRUE(onlyPanel<MyFavoriteTimeLineViewController>());
    EXPECT_EQ(menu->activeRowIndex(), 4);
    EXPECT_EQ(menu->tableView()->indexPathForSelectedRow()->row, 4);
}

TEST_F(Menu, TheProfileRowAndTheAvatarOpenTheOwnProfileByNickname)
{
    startLoggedIn();
    time.clock.advance(0.21);
    ASSERT_TRUE(onlyPanel<HomeTimeLineViewController>());
    for (const bool byAvatar : {false, true}) {
        SCOPED_TRACE(byAvatar);
        if (byAvatar) {
            // Goes back to the home row first; otherwise the profile from the first pass would
            // still be open and selected, and the avatar would prove nothing.
            tapRow(0);
            menu->onAppUserAvatarTouched(nullptr);
        } else {
            tapRow(5);
        }
        auto profile = onlyPanel<ProfileWeiboViewController>();
        ASSERT_TRUE(profile);
        // The record comes with the service's answer to the lookup by name.
        EXPECT_TRUE(profile->userInfo().isEmpty());
        // The panel has no record yet but a lookup under way, which shows that it was opened by
        // name and not with the stored user.
        EXPECT_FALSE(profile->lookupRequest().isEmpty());
        // The avatar has to select the profile row as well, although no row was tapped.
        EXPECT_EQ(menu->activeRowIndex(), 5);
        EXPECT_EQ(menu->tableView()->indexPathForSelectedRow()->row, 5);
    }
}

TEST_F(Menu, RowsAndTheirPictures)
{
    startMenu();
    EXPECT_EQ(menu->numberOfRowsInSection(*menu->tableView(), 0), 7);
    EXPECT_EQ(menu->heightForRowAtIndexPath(*menu->tableView(), kit::IndexPath{0, 5}), 44);
    // The last row is one point higher than the others.
    EXPECT_EQ(menu->heightForRowAtIndexPath(*menu->tableView(), kit::IndexPath{0, 6}), 45);
    EXPECT_EQ(cell(3)->shownImageName(), QStringLiteral("menu_groupBtn.png"));
    cell(3)->setHighlighted(true);
    EXPECT_EQ(cell(3)->shownImageName(), QStringLiteral("menu_groupSel.png"));
    cell(3)->setHighlighted(false);
    EXPECT_EQ(cell(3)->shownImageName(), QStringLiteral("menu_groupBtn.png"));
    // There are 8 items for 7 rows, so the number of rows must not be taken from the size of this
    // list.
    EXPECT_EQ(MenuCell::menuItems().size(), 8);
}

// The configuration's alerts with replies handed in: what their first buttons do, and what
// stays out (addresses that are not web addresses, the other buttons, a known follow).
class MenuAlerts : public Menu {
protected:
    void SetUp() override
    {
        Menu::SetUp();
        window->makeKeyAndVisible();
        for (const char* key : {MenuViewController::kLastAlertTimeKey, MenuViewController::kLastFollowCheckTimeKey})
            kit::UserDefaults::standard().removeObject(QString::fromLatin1(key));
        kit::Application::sharedApplication().setOpenURLHandler([this](const QUrl& url) {
            opened.push_back(url.toString());
            return true;
        });
    }
    void TearDown() override
    {
        kit::Application::sharedApplication().setOpenURLHandler({});
        kit::setLocalizationTable({});
        Menu::TearDown();
    }
    // A tap on the alert's button through the window.
    void tapButton(const kit::AlertViewPtr& alert, int index)
    {
        const kit::View& button = *alert->buttonAtIndex(index);
        const QPointF at = button.convertPointToView(button.bounds().center(), window.get());
        window->touchBegan(at, tap);
        window->touchEnded(at, tap += 0.05);
        tap += 1;
    }
    QString stored(const char* key) { return kit::UserDefaults::standard().stringForKey(QString::fromLatin1(key)); }
    static QVariantList friendship(const char* followedBy)
    {
        return {QVariantMap{
            {QStringLiteral("target"), QVariantMap{{QStringLiteral("followed_by"), QString::fromLatin1(followedBy)}}}}};
    }
    std::vector<QString> opened;
};

TEST_F(MenuAlerts, OnlyWebAddressesWithAHostAreOpenedAndOnlyByTheFirstButton)
{
    startLoggedIn();
    time.clock.advance(0.21);
    const struct {
        const char* key;
        const char* address;
        bool opens;
    } cases[] = {
        // clang-format off
        {"alert_go_url", "https://127.0.0.1:9/notice", true},
        {"alert_go_url", "javascript:alert(1)", false},
        {"alert_go_url", "https:///no-host", false},
        {"alert_go_url", "file:///etc/passwd", false},
        {"update_url", "http://127.0.0.1:9/client", true},
        {"update_url", "corvane://update", false},
        // clang-format on
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        kit::UserDefaults::standard().removeObject(QString::fromLatin1(MenuViewController::kLastAlertTimeKey));
        const bool notice = QLatin1String(c.key) == QLatin1String("alert_go_url");
        QVariantMap conf{{QString::fromLatin1(c.key), QString::fromLatin1(c.address)}};
        if (notice) {
            conf.insert(QStringLiteral("alert_notice"), QStringLiteral("新功能上线"));
            conf.insert(QStringLiteral("alert_url_schema"), QStringLiteral("corvane-notice"));
        } else {
            conf.insert(QStringLiteral("version"), QStringLiteral("1101"));
        }
        opened.clear();
        // The second button does nothing, the first opens the address when it may.
        for (int button : {1, 0}) {
            menu->onAppInfoReceived(conf);
            const kit::AlertViewPtr alert = menu->lastAlert();
            ASSERT_TRUE(alert && alert->isVisible());
            EXPECT_EQ(alert->tag(),
                      notice ? MenuViewController::kNoticeWithLinkAlertTag : MenuViewController::kUpdateAlertTag);
            EXPECT_EQ(alert->buttonTitleAtIndex(0), notice ? QStringLiteral("去看看") : QStringLiteral("更新"));
            EXPECT_EQ(alert->buttonTitleAtIndex(1), notice ? QStringLiteral("下次再看") : QStringLiteral("暂时不更新"));
            tapButton(alert, button);
            EXPECT_FALSE(alert->isVisible());
            kit::UserDefaults::standard().removeObject(QString::fromLatin1(MenuViewController::kLastAlertTimeKey));
        }
        EXPECT_EQ(opened, c.opens ? std::vector<QString>{QString::fromLatin1(c.address)} : std::vector<QString>{});
    }
}

TEST_F(MenuAlerts, TheFollowPromptAsksOnlyWhenNotFollowingAndFollowsOnItsFirstButton)
{
    // Translates one button only, so the test sees both a translated title and one that falls back
    // to its own text.
    kit::setLocalizationTable({{QStringLiteral("暂不"), QStringLiteral("Not now")}});
    startLoggedIn();
    time.clock.advance(0.21);
    QXTwitterEngine* engine = menu->engine();
    const unsigned before = engine->numberOfConnections();

    // An empty reply says nothing about following, so it must not lead to the prompt.
    menu->friendShipReceived({}, QString());
    menu->friendShipReceived(friendship("true"), QString());
    EXPECT_FALSE(menu->lastAlert());

    menu->friendShipReceived(friendship("false"), QString());
    kit::AlertViewPtr prompt = menu->lastAlert();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->tag(), MenuViewController::kFollowAlertTag);
    EXPECT_TRUE(prompt->title().isEmpty());
    EXPECT_EQ(prompt->message(), QStringLiteral("关注科凡微博客户端官方帐号？"));
    EXPECT_EQ(prompt->buttonTitleAtIndex(0), QStringLiteral("好的"));
    EXPECT_EQ(prompt->buttonTitleAtIndex(1), QStringLiteral("Not now"));
    tapButton(prompt, 1);
    // Declining sends no request; the count is the same as before the prompt.
    EXPECT_EQ(engine->numberOfConnections(), before);

    menu->friendShipReceived(friendship("false"), QString());
    prompt = menu->lastAlert();
    ASSERT_TRUE(prompt);
    tapButton(prompt, 0);
    // Accepting sends exactly one request, and no address is opened.
    EXPECT_EQ(engine->numberOfConnections(), before + 1);
    EXPECT_TRUE(opened.empty());
}

TEST_F(MenuAlerts, AFollowCheckWithoutAnEngineSendsNothingAndKeepsTheLastTime)
{
    kit::UserDefaults::standard().setObject(QStringLiteral("1234"),
                                            QString::fromLatin1(MenuViewController::kLastFollowCheckTimeKey));
    startMenu();
    time.clock.advance(0.21);
    ASSERT_FALSE(menu->engine());
    int posted = 0;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(QStringLiteral("notifyAppConfReceived"),
                                                                         [&](const QVariant&) { ++posted; });
    menu->onAppInfoReceived(QVariantMap{{QStringLiteral("auto_follow"), QStringLiteral("1")}});
    EXPECT_EQ(posted, 1);
    EXPECT_TRUE(menu->isFollowCheckScheduled());
    time.clock.advance(10);
    EXPECT_FALSE(menu->isFollowCheckScheduled());
    EXPECT_EQ(stored(MenuViewController::kLastFollowCheckTimeKey), QStringLiteral("1234"));

    // No configuration at all: nothing due, nothing asked, kept as it came.
    menu->onAppInfoReceived(std::nullopt);
    EXPECT_EQ(posted, 2);
    EXPECT_FALSE(menu->isFollowCheckScheduled());
    EXPECT_FALSE(menu->lastAlert());
    EXPECT_TRUE(AppVars::standardVars()->confs().isEmpty());
}

} // namespace
