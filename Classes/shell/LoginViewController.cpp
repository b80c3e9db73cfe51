#include "shell/LoginViewController.h"

#include "common/AppUtilMetrics.h"
#include "core/Accounts.h"
#include "core/AppVars.h"

#include "controls/Button.h"
#include "controls/TextField.h"
#include "images/ImageView.h"
#include "presentation/LoadingView.h"
#include "presentation/MessageCenter.h"
#include "text/Label.h"
#include <NotificationCenter.h>

namespace {

std::shared_ptr<kit::Label> formLabel(const QRectF& frame, const QString& text)
{
    auto label = std::make_shared<kit::Label>(frame);
    label->setBackgroundColor(kit::Color::clearColor());
    label->setOpaque(false);
    label->setTextColor(kit::Color::colorWithWhite(0.537));
    label->setFont(kit::Font::boldSystemFontOfSize(20));
    label->setTextAlignment(kit::TextAlignment::Right);
    label->setText(text);
    return label;
}

} // namespace

LoginViewController::LoginViewController() = default;

LoginViewController::~LoginViewController()
{
    m_loginSucceedTimer.invalidate();
    if (mEngineWithLogin)
        mEngineWithLogin->closeAllConnections();
    mEngineWithLogin.reset();
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
}

void LoginViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    const kit::ViewPtr& panel = view();
    const double height = panel->frame().height();
    panel->setFrame(QRectF(0, 0, kPanelWidth, height));
    panel->setBackgroundColor(kit::Color::colorWithWhite(0.961));
    panel->setOpaque(true);

    AppUtil::initStackTitleBarAtView(panel);
    AppUtil::setStackTitle(QStringLiteral("登录微博"), panel);

    initLoginView();

    mLoadingDataIndicator = std::make_shared<kit::LoadingView>(QStringLiteral("正在登录..."));
    mLoadingDataIndicator->setCenter(QPointF(panel->frame().width() / 2, height / 2));
    mLoadingDataIndicator->setAutoresizingMask(kit::AutoresizingFlexibleTopMargin |
                                               kit::AutoresizingFlexibleBottomMargin);
    panel->addSubview(mLoadingDataIndicator);

    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
}

void LoginViewController::viewDidAppear(bool animated)
{
    kit::ViewController::viewDidAppear(animated);
    if (m_inputUsername && !m_inputPassword->isFirstResponder())
        m_inputUsername->becomeFirstResponder();
}

void LoginViewController::initLoginView()
{
    auto container = std::make_shared<kit::View>(QRectF(94, 80, 284, 171));
    container->setBackgroundColor(kit::Color::clearColor());
    container->setOpaque(false);

    auto background = std::make_shared<kit::ImageView>(kit::Image::imageNamed(QStringLiteral("login_cell_bg.png")));
    container->addSubview(background);

    container->addSubview(formLabel(QRectF(0, 27, 88, 20), QStringLiteral("用户名:")));
    container->addSubview(formLabel(QRectF(0, 78, 88, 20), QStringLiteral("密码:")));

    for (double y : {23.0, 73.0}) {
        auto fieldBackground = std::make_shared<kit::ImageView>(QRectF(94, y, 175, 30));
        fieldBackground->setImage(kit::Image::imageNamed(QStringLiteral("login_cell_inputBg.png")));
        container->addSubview(fieldBackground);
    }

    m_inputUsername = makeUsernameField(QRectF(108, 27, 145, 21));
    m_inputUsername->addTarget(
        this, [this](kit::Control* sender) { onUsernameDone(static_cast<kit::TextField*>(sender)); },
        kit::ControlEventEditingDidEndOnExit);
    container->addSubview(m_inputUsername);

    m_inputPassword = makePasswordField(QRectF(108, 78, 145, 21));
    m_inputPassword->addTarget(
        this, [this](kit::Control* sender) { onPasswordDone(static_cast<kit::TextField*>(sender)); },
        kit::ControlEventEditingDidEndOnExit);
    container->addSubview(m_inputPassword);

    auto loginButton = std::make_shared<kit::Button>(QRectF(108, 122, 76, 30));
    loginButton->setImage(kit::Image::imageNamed(QStringLiteral("login_cell_loginBtn.png")), kit::ControlStateNormal);
    loginButton->setImage(kit::Image::imageNamed(QStringLiteral("login_cell_loginActive.png")),
                          kit::ControlStateHighlighted);
    loginButton->addTarget(
        this, [this](kit::Control* sender) { onButtonLoginTouched(sender); }, kit::ControlEventTouchUpInside);
    container->addSubview(loginButton);

    view()->addSubview(container);
}

std::shared_ptr<kit::TextField> LoginViewController::makeUsernameField(const QRectF& frame)
{
    auto field = std::make_shared<kit::TextField>(frame);
    field->setClearButtonMode(kit::TextFieldViewMode::WhileEditing);
    field->setReturnKeyType(kit::ReturnKeyType::Done);
    field->setAutocorrectionType(kit::TextAutocorrectionType::No);
    field->setAutocapitalizationType(kit::TextAutocapitalizationType::None);
    field->setKeyboardType(kit::KeyboardType::EmailAddress);
    return field;
}

std::shared_ptr<kit::TextField> LoginViewController::makePasswordField(const QRectF& frame)
{
    auto field = std::make_shared<kit::TextField>(frame);
    field->setSecureTextEntry(true);
    field->setClearButtonMode(kit::TextFieldViewMode::WhileEditing);
    field->setAutocorrectionType(kit::TextAutocorrectionType::No);
    field->setAutocapitalizationType(kit::TextAutocapitalizationType::None);
    return field;
}

void LoginViewController::onUsernameDone(kit::TextField* field)
{
    if (field)
        field->resignFirstResponder();
    m_inputPassword->becomeFirstResponder();
}

void LoginViewController::onPasswordDone(kit::TextField* field)
{
    if (field)
        field->resignFirstResponder();
    onButtonLoginTouched(nullptr);
}

void LoginViewController::onButtonLoginTouched(kit::Control*)
{
    if (bLoggining || !mEngine)
        return;
    bLoggining = true;
    m_inputPassword->resignFirstResponder();
    mEngine->getXAuthAccessTokenForUsername(m_inputUsername->text(), m_inputPassword->text());
    mLoadingDataIndicator->startLoading();
}

void LoginViewController::requestSucceeded(const QString&) { bLoggining = false; }

void LoginViewController::accessTokenReceived(const kit::OAuthToken& token, const QString&)
{
    // The check signs with the new pair; the application state keeps its own until a user
    // record proves the pair good.
    m_pendingToken = token;
    mEngineWithLogin = std::make_unique<QXTwitterEngine>(this, token.key(), token.secret());
    mEngineWithLogin->checkUserCredentials();
}

void LoginViewController::userInfoReceived(const QVariantList& users, const QString&)
{
    mLoadingDataIndicator->stopLoading();
    const QVariantMap user = users.isEmpty() ? QVariantMap() : users.first().toMap();
    if (user.isEmpty()) {
        m_pendingToken = kit::OAuthToken();
        kit::MessageCenter::defaultCenter().showMessage(Accounts::loginFailedMessage());
        return;
    }
    if (!Accounts::signIn(user, m_pendingToken))
        kit::MessageCenter::defaultCenter().showMessage(Accounts::listNotSavedMessage());
    m_pendingToken = kit::OAuthToken();

    m_loginSucceedTimer = kit::Timer::once(0.1, [this] { onLoginSucceed(); });
}

void LoginViewController::requestFailed(const QString&, const kit::NetError&)
{
    bLoggining = false;
    m_pendingToken = kit::OAuthToken();
    kit::MessageCenter::defaultCenter().showMessage(AppUtil::networkFailedMessage());
    mLoadingDataIndicator->stopLoading();
}

void LoginViewController::onLoginSucceed()
{
    // The menu replaces this panel while the notification is delivered.
    const auto keep = shared_from_this();
    kit::NotificationCenter::defaultCenter().postNotification(QStringLiteral("onUserLoginStateChanged"));
}
