#include "settings/AddAccountViewController.h"

#include "core/Accounts.h"
#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "settings/SettingsViewController.h"
#include "shell/LoginViewController.h"

#include "controls/TextField.h"
#include "presentation/LoadingView.h"
#include "presentation/MessageCenter.h"
#include <Timer.h>

AddAccountViewController::AddAccountViewController(kit::TableViewStyle style) : kit::TableViewController(style) {}

AddAccountViewController::~AddAccountViewController()
{
    if (mEngineWithLogin)
        mEngineWithLogin->closeAllConnections();
    mEngineWithLogin.reset();
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
}

void AddAccountViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setTitle(QStringLiteral("添加帐号"));
    navigationItem().setTitle(QStringLiteral("添加帐号"));
    kit::BarButtonItem save;
    save.title = QStringLiteral("保存帐号");
    save.style = kit::BarButtonItemStyle::Done;
    save.action = [this] { onDoneTouched(); };
    navigationItem().setRightBarButtonItem(save);

    const kit::ViewPtr& screen = view();
    tableView()->setAllowsSelection(false);

    mLoadingDataIndicator = std::make_shared<kit::LoadingView>(QStringLiteral("正在登录..."));
    mLoadingDataIndicator->setCenter(screen->bounds().center());
    mLoadingDataIndicator->setAutoresizingMask(
        kit::AutoresizingFlexibleLeftMargin | kit::AutoresizingFlexibleRightMargin |
        kit::AutoresizingFlexibleTopMargin | kit::AutoresizingFlexibleBottomMargin);
    screen->addSubview(mLoadingDataIndicator);

    // Signs the token request only; the check gets an engine of its own with the new pair.
    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
}

int AddAccountViewController::numberOfRowsInSection(kit::TableView&, int) { return 2; }

kit::TableViewCellPtr AddAccountViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                      const kit::IndexPath& indexPath)
{
    kit::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier(QStringLiteral("Cell"));
    if (!cell) {
        cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, QStringLiteral("Cell"));
        cell->setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    }
    const bool usernameRow = indexPath.row == 0;
    cell->textLabel()->setText(usernameRow ? QStringLiteral("用户名") : QStringLiteral("密码"));
    // The row's field goes with the cell that shows the row; the other one leaves it.
    const kit::TextFieldPtr& field = usernameRow ? m_inputUsername : m_inputPassword;
    const kit::TextFieldPtr& other = usernameRow ? m_inputPassword : m_inputUsername;
    if (other && other->superview() == cell->contentView().get())
        other->removeFromSuperview();
    if (field)
        cell->contentView()->addSubview(field);
    else if (usernameRow)
        initUsernameInput(*cell);
    else
        initPasswordInput(*cell);
    return cell;
}

void AddAccountViewController::initUsernameInput(kit::TableViewCell& cell)
{
    m_inputUsername = LoginViewController::makeUsernameField(QRectF(95, 10, 356, 21));
    m_inputUsername->addTarget(
        this, [this](kit::Control* sender) { onUsernameDone(static_cast<kit::TextField*>(sender)); },
        kit::ControlEventEditingDidEndOnExit);
    cell.contentView()->addSubview(m_inputUsername);
    m_inputUsername->becomeFirstResponder();
}

void AddAccountViewController::initPasswordInput(kit::TableViewCell& cell)
{
    m_inputPassword = LoginViewController::makePasswordField(QRectF(95, 10, 356, 21));
    m_inputPassword->addTarget(
        this, [this](kit::Control* sender) { onPasswordDone(static_cast<kit::TextField*>(sender)); },
        kit::ControlEventEditingDidEndOnExit);
    cell.contentView()->addSubview(m_inputPassword);
}

void AddAccountViewController::onUsernameDone(kit::TextField*)
{
    if (m_inputPassword)
        m_inputPassword->becomeFirstResponder();
}

void AddAccountViewController::onPasswordDone(kit::TextField* field)
{
    if (field)
        field->resignFirstResponder();
    onDoneTouched();
}

void AddAccountViewController::onDoneTouched()
{
    if (bLoggining || !mEngine || !m_inputUsername || !m_inputPassword)
        return;
    bLoggining = true;
    m_stepRequest = mEngine->getXAuthAccessTokenForUsername(m_inputUsername->text(), m_inputPassword->text());
    m_inputPassword->resignFirstResponder();
    mLoadingDataIndicator->startLoading();
    if (m_stepRequest.isNull())
        endLogin(AppUtil::networkFailedMessage());
}

void AddAccountViewController::requestSucceeded(const QString&)
{
    // The guard stays up: the credentials check is still to come.
}

void AddAccountViewController::accessTokenReceived(const kit::OAuthToken& token, const QString&)
{
    if (!bLoggining)
        return;
    m_pendingToken = token;
    mEngineWithLogin = std::make_unique<QXTwitterEngine>(this, token.key(), token.secret());
    m_stepRequest = mEngineWithLogin->checkUserCredentials();
    if (m_stepRequest.isNull())
        endLogin(AppUtil::networkFailedMessage());
}

void AddAccountViewController::userInfoReceived(const QVariantList& users, const QString&)
{
    if (!bLoggining)
        return;
    const QVariantMap user = users.isEmpty() ? QVariantMap() : users.first().toMap();
    if (user.isEmpty()) {
        endLogin(Accounts::loginFailedMessage());
        return;
    }
    bLoggining = false;
    m_stepRequest.clear();
    mLoadingDataIndicator->stopLoading();
    if (!Accounts::signIn(user, m_pendingToken))
        kit::MessageCenter::defaultCenter().showMessage(Accounts::listNotSavedMessage());
    m_pendingToken = kit::OAuthToken();
    // The screen stays alive for the step, also when the sheet has been closed meanwhile.
    const auto self = std::static_pointer_cast<AddAccountViewController>(shared_from_this());
    kit::afterDelay(kLoginSucceedDelay, [self] { self->onLoginSucceed(); });
}

void AddAccountViewController::requestFailed(const QString&, const kit::NetError&)
{
    if (bLoggining)
        endLogin(AppUtil::networkFailedMessage());
}

void AddAccountViewController::connectionFinished(const QString& identifier)
{
    // The step's request ended with neither a record nor a failure: nothing proved the login.
    if (bLoggining && identifier == m_stepRequest)
        endLogin(Accounts::loginFailedMessage());
}

void AddAccountViewController::endLogin(const QString& message)
{
    bLoggining = false;
    m_stepRequest.clear();
    m_pendingToken = kit::OAuthToken();
    mLoadingDataIndicator->stopLoading();
    kit::MessageCenter::defaultCenter().showMessage(message);
}

void AddAccountViewController::onLoginSucceed() { SettingsViewController::endWithLoginChange(*this); }
