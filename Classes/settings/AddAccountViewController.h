#pragma once
// The add-account screen the settings pushes: user name and password in a grouped table, an
// access token by xAuth, the credentials checked with it; a proven account becomes the current
// one, is remembered in the accounts list, and the settings closes. One login at a time: a
// second "保存帐号" while a login runs (token request and credentials check) starts nothing.
#include "QXTwitterEngine.h"

#include "lists/TableViewController.h"

#include <memory>

namespace kit {
class TextField;
class LoadingView;
} // namespace kit

class AddAccountViewController : public kit::TableViewController, public QXTwitterEngineDelegate {
public:
    static constexpr double kLoginSucceedDelay = 0.1;

    explicit AddAccountViewController(kit::TableViewStyle style);
    ~AddAccountViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    void onDoneTouched();
    void onUsernameDone(kit::TextField* field);
    void onPasswordDone(kit::TextField* field);
    void onLoginSucceed();

    // Table: one section of the two fields' rows.
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // Engine callbacks (both engines deliver here).
    void requestSucceeded(const QString& identifier) override;
    void accessTokenReceived(const kit::OAuthToken& token, const QString& identifier) override;
    void userInfoReceived(const QVariantList& users, const QString& identifier) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;
    void connectionFinished(const QString& identifier) override;

    const std::shared_ptr<kit::TextField>& inputUsername() const { return m_inputUsername; }
    const std::shared_ptr<kit::TextField>& inputPassword() const { return m_inputPassword; }
    const std::shared_ptr<kit::LoadingView>& loadingView() const { return mLoadingDataIndicator; }
    bool isLoggingIn() const { return bLoggining; }
    QXTwitterEngine* engine() const { return mEngine.get(); }
    QXTwitterEngine* engineWithLogin() const { return mEngineWithLogin.get(); }

private:
    void initUsernameInput(kit::TableViewCell& cell);
    void initPasswordInput(kit::TableViewCell& cell);
    // The login ends without an account: the message, the fields as they were.
    void endLogin(const QString& message);

    std::unique_ptr<QXTwitterEngine> mEngine;
    std::unique_ptr<QXTwitterEngine> mEngineWithLogin;
    std::shared_ptr<kit::TextField> m_inputUsername;
    std::shared_ptr<kit::TextField> m_inputPassword;
    std::shared_ptr<kit::LoadingView> mLoadingDataIndicator;
    // Set from the token request until the credentials check has ended.
    bool bLoggining = false;
    // The request of the login's current step (token, then check): when it ends with neither a
    // record nor a failure, the login ends too.
    QString m_stepRequest;
    // The pair of the login under way: the application's only together with a proven record.
    kit::OAuthToken m_pendingToken;
};
