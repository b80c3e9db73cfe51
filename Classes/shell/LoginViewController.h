#pragma once
// The login panel: user name and password, an access token by xAuth, the credentials checked
// with it, then the account made current and remembered, and "onUserLoginStateChanged" posted.
#include "QXTwitterEngine.h"

#include "views/ViewController.h"
#include <Timer.h>

#include <memory>

namespace kit {
class TextField;
class LoadingView;
class Control;
} // namespace kit

class LoginViewController : public kit::ViewController, public QXTwitterEngineDelegate {
public:
    static constexpr double kPanelWidth = 477;

    LoginViewController();
    ~LoginViewController() override;

    void viewDidLoad() override;
    // Typing goes to the user name as soon as the panel shows.
    void viewDidAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    void initLoginView();
    // The login fields, as the add-account screen has them too: the user name (e-mail keyboard,
    // Done key) and the password (secure), both without autocorrection or capitals.
    static std::shared_ptr<kit::TextField> makeUsernameField(const QRectF& frame);
    static std::shared_ptr<kit::TextField> makePasswordField(const QRectF& frame);
    void onButtonLoginTouched(kit::Control* sender);
    void onUsernameDone(kit::TextField* field);
    void onPasswordDone(kit::TextField* field);
    void onLoginSucceed();

    // Engine callbacks (both engines deliver here).
    void requestSucceeded(const QString& identifier) override;
    void accessTokenReceived(const kit::OAuthToken& token, const QString& identifier) override;
    void userInfoReceived(const QVariantList& users, const QString& identifier) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;

    // For tests and the views around.
    const std::shared_ptr<kit::TextField>& inputUsername() const { return m_inputUsername; }
    const std::shared_ptr<kit::TextField>& inputPassword() const { return m_inputPassword; }
    const std::shared_ptr<kit::LoadingView>& loadingView() const { return mLoadingDataIndicator; }
    bool isLoggingIn() const { return bLoggining; }
    QXTwitterEngine* engine() const { return mEngine.get(); }
    QXTwitterEngine* engineWithLogin() const { return mEngineWithLogin.get(); }

private:
    std::unique_ptr<QXTwitterEngine> mEngine;
    std::unique_ptr<QXTwitterEngine> mEngineWithLogin;
    std::shared_ptr<kit::TextField> m_inputUsername;
    std::shared_ptr<kit::TextField> m_inputPassword;
    std::shared_ptr<kit::LoadingView> mLoadingDataIndicator;
    bool bLoggining = false;
    // The pair of the login under way: it becomes the application's only together with the user
    // record the credentials check returns, so a refused login changes nothing.
    kit::OAuthToken m_pendingToken;
    kit::Timer m_loginSucceedTimer;
};
