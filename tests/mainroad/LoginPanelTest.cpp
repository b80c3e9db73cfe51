// The login panel's steps with the engine's replies handed in.
#include "core/AppVars.h"
#include "core/CacheManager.h"
#include "shell/LoginViewController.h"

#include "controls/TextField.h"
#include "presentation/LoadingView.h"
#include "presentation/MessageCenter.h"
#include "views/Window.h"
#include <Clock.h>
#include <NotificationCenter.h>

#include <gtest/gtest.h>

namespace {

class LoginPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppVars* vars = AppVars::standardVars();
        vars->setUserInfo(QVariantMap());
        vars->setAccessTokenKey(QStringLiteral("old-key"));
        vars->setAccessTokenSecret(QStringLiteral("old-secret"));
        kit::MessageCenter::defaultCenter().reset();
        window->makeKeyAndVisible();
        window->addSubview(panel->view());
        observer = kit::NotificationCenter::defaultCenter().addObserver(QStringLiteral("onUserLoginStateChanged"),
                                                                        [this](const QVariant&) { ++notifications; });
        panel->inputUsername()->setText(QStringLiteral("demo@corvane.test"));
        panel->inputPassword()->setText(QStringLiteral("demo123"));
    }
    void TearDown() override { kit::MessageCenter::defaultCenter().reset(); }

    kit::ScopedManualClock time;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<LoginViewController> panel = std::make_shared<LoginViewController>();
    kit::NotificationCenter::Observer observer;
    int notifications = 0;
};

TEST_F(LoginPanel, ASecondTapWhileTheTokenRequestRunsSendsNothing)
{
    panel->onButtonLoginTouched(nullptr);
    EXPECT_TRUE(panel->isLoggingIn());
    EXPECT_TRUE(panel->loadingView()->isAnimating());
    EXPECT_EQ(panel->engine()->numberOfConnections(), 1u);
    panel->onButtonLoginTouched(nullptr);
    EXPECT_EQ(panel->engine()->numberOfConnections(), 1u);

    // Once the token reply came, the check runs and a tap starts a new token request.
    panel->requestSucceeded(QStringLiteral("t1"));
    panel->accessTokenReceived(kit::OAuthToken(QStringLiteral("new-key"), QStringLiteral("new-secret")),
                               QStringLiteral("t1"));
    ASSERT_TRUE(panel->engineWithLogin());
    EXPECT_EQ(panel->engineWithLogin()->accessToken()->key(), QStringLiteral("new-key"));
    panel->onButtonLoginTouched(nullptr);
    EXPECT_EQ(panel->engine()->numberOfConnections(), 2u);
}

TEST_F(LoginPanel, ARefusedCheckLeavesTheApplicationStateAsItWas)
{
    panel->onButtonLoginTouched(nullptr);
    panel->requestSucceeded(QStringLiteral("t1"));
    // An empty token does not end the login by itself here; the refusal comes with the empty user
    // list of the check.
    panel->accessTokenReceived(kit::OAuthToken(), QStringLiteral("t1"));
    panel->requestSucceeded(QStringLiteral("c1"));
    panel->userInfoReceived(QVariantList(), QStringLiteral("c1"));

    AppVars* vars = AppVars::standardVars();
    // The old pair is still there, so the new token must not reach AppVars before the check has
    // succeeded.
    EXPECT_EQ(vars->accessTokenKey(), QStringLiteral("old-key"));
    EXPECT_EQ(vars->accessTokenSecret(), QStringLiteral("old-secret"));
    EXPECT_FALSE(vars->hasUserInfo());
    EXPECT_EQ(kit::MessageCenter::defaultCenter().currentMessage(),
              QStringLiteral("登录失败，请确认您的用户名和密码是否输入正确"));
    EXPECT_FALSE(panel->loadingView()->isAnimating());
    // One second is well past the tenth of a second after which a successful login posts its
    // change, so a late notification would be seen.
    time.clock.advance(1);
    EXPECT_EQ(notifications, 0);
}

TEST_F(LoginPanel, ATransferFailureSaysSoAndKeepsTheFields)
{
    panel->onButtonLoginTouched(nullptr);
    // The failure arrives in place of the token reply, with a default error, so the message does
    // not depend on its details.
    panel->requestFailed(QStringLiteral("t1"), kit::NetError{});
    EXPECT_FALSE(panel->isLoggingIn());
    EXPECT_FALSE(panel->loadingView()->isAnimating());
    EXPECT_EQ(kit::MessageCenter::defaultCenter().currentMessage(), QStringLiteral("联网失败，请检查您的网络是否正常"));
    // Both fields keep their text, so the user can try again without typing.
    EXPECT_EQ(panel->inputUsername()->text(), QStringLiteral("demo@corvane.test"));
    EXPECT_EQ(panel->inputPassword()->text(), QStringLiteral("demo123"));
}

TEST_F(LoginPanel, ASuccessfulCheckMakesTheAccountCurrentAndPostsTheChangeLater)
{
    CacheManager::resetForTesting();
    panel->onButtonLoginTouched(nullptr);
    panel->requestSucceeded(QStringLiteral("t1"));
    panel->accessTokenReceived(kit::OAuthToken(QStringLiteral("new-key"), QStringLiteral("new-secret")),
                               QStringLiteral("t1"));
    const QVariantMap user{{QStringLiteral("id"), QStringLiteral("1000000002")},
                           {QStringLiteral("screen_name"), QStringLiteral("演示用户")}};
    panel->requestSucceeded(QStringLiteral("c1"));
    panel->userInfoReceived(QVariantList{user}, QStringLiteral("c1"));

    AppVars* vars = AppVars::standardVars();
    EXPECT_EQ(vars->accessTokenKey(), QStringLiteral("new-key"));
    EXPECT_EQ(vars->accessTokenSecret(), QStringLiteral("new-secret"));
    EXPECT_EQ(vars->userInfo(), user);
    CacheManager* accounts = CacheManager::getManager(QStringLiteral("WEIBO_ACCOUNTS"));
    ASSERT_FALSE(accounts->getItems().isEmpty());
    const QVariantMap first = accounts->getItems().first().toMap();
    EXPECT_EQ(first.value(QStringLiteral("id")).toString(), QStringLiteral("1000000002"));
    EXPECT_EQ(first.value(QStringLiteral("accessTokenKey")).toString(), QStringLiteral("new-key"));

    time.clock.advance(0.09);
    EXPECT_EQ(notifications, 0);
    time.clock.advance(0.02);
    EXPECT_EQ(notifications, 1);
}

TEST_F(LoginPanel, AKnownAccountStaysOneItemWhileTheStateTakesTheNewPair)
{
    CacheManager::resetForTesting();
    CacheManager* accounts = CacheManager::getManager(QStringLiteral("WEIBO_ACCOUNTS"));
    const QVariantMap user{{QStringLiteral("id"), QStringLiteral("1000000002")},
                           {QStringLiteral("screen_name"), QStringLiteral("演示用户")}};
    accounts->addItem(QVariantMap{{QStringLiteral("id"), QStringLiteral("1000000002")},
                                  {QStringLiteral("info"), user},
                                  {QStringLiteral("accessTokenKey"), QStringLiteral("stored-key")},
                                  {QStringLiteral("accessTokenSecret"), QStringLiteral("stored-secret")}});
    panel->onButtonLoginTouched(nullptr);
    panel->requestSucceeded(QStringLiteral("t1"));
    panel->accessTokenReceived(kit::OAuthToken(QStringLiteral("new-key"), QStringLiteral("new-secret")),
                               QStringLiteral("t1"));
    panel->requestSucceeded(QStringLiteral("c1"));
    panel->userInfoReceived(QVariantList{user}, QStringLiteral("c1"));

    EXPECT_EQ(AppVars::standardVars()->accessTokenKey(), QStringLiteral("new-key"));
    EXPECT_EQ(AppVars::standardVars()->accessTokenSecret(), QStringLiteral("new-secret"));
    EXPECT_EQ(accounts->getItems().size(), 1);
    time.clock.advance(0.11);
    EXPECT_EQ(notifications, 1);
}

TEST_F(LoginPanel, ReturnKeysMoveToThePasswordThenLogIn)
{
    panel->inputUsername()->becomeFirstResponder();
    // Stands for the return key: in the name field it only moves the focus on and must not start a
    // login.
    panel->inputUsername()->peerReturnPressed();
    EXPECT_TRUE(panel->inputPassword()->isFirstResponder());
    EXPECT_FALSE(panel->isLoggingIn());
    // In the password field the same key gives up the focus and sends the login.
    panel->inputPassword()->peerReturnPressed();
    EXPECT_FALSE(panel->inputPassword()->isFirstResponder());
    EXPECT_TRUE(panel->isLoggingIn());
}

TEST_F(LoginPanel, FormIsBuiltAsDrawn)
{
    EXPECT_EQ(panel->view()->frame().width(), 477);
    EXPECT_TRUE(panel->inputPassword()->isSecureTextEntry());
    EXPECT_FALSE(panel->inputUsername()->isSecureTextEntry());
    EXPECT_EQ(panel->inputUsername()->keyboardType(), kit::KeyboardType::EmailAddress);
    EXPECT_EQ(panel->inputUsername()->clearButtonMode(), kit::TextFieldViewMode::WhileEditing);
    EXPECT_EQ(panel->loadingView()->title(), QStringLiteral("正在登录..."));
    // The loading view is centred in the 477 wide panel, at 238.5.
    EXPECT_EQ(panel->loadingView()->center().x(), 477 / 2.0);
}

} // namespace
