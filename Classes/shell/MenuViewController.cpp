#include "shell/MenuViewController.h"

#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "core/WeiboData.h"
#include "groups/UserGroupsViewController.h"
#include "people/MyCommentsListViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "settings/SettingsViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/LoginViewController.h"
#include "shell/MenuCell.h"
#include "shell/RootViewController.h"
#include "shell/StackScrollViewController.h"
#include "timelines/ChannelListViewController.h"
#include "timelines/HomeTimeLineViewController.h"
#include "timelines/MyAtTimeLineViewController.h"
#include "timelines/MyFavoriteTimeLineViewController.h"
#include "timelines/SearchViewController.h"

#include "AppConfig.h"

#include "controls/Button.h"
#include "images/ImageView.h"
#include "images/WebImageView.h"
#include "net/UrlRequest.h"
#include "presentation/MessageCenter.h"
#include "presentation/NavigationController.h"
#include "text/Label.h"
#include "views/Application.h"
#include <Clock.h>
#include <Localization.h>
#include <Log.h>
#include <Record.h>
#include <UserDefaults.h>

#include <cmath>

namespace {

const QString kMentions = QStringLiteral("mentions");
const QString kComments = QStringLiteral("comments");

// Whole seconds since 1970, cut towards zero.
qint64 nowInSeconds() { return qint64(std::trunc(kit::Clock::current().now())); }

// Whether the time stored under `key` lies at least `interval` seconds back. Nothing stored, or a
// time in the future (a clock set back since), counts as due.
bool isDue(const QString& key, qint64 interval, qint64 now)
{
    const QVariant stored = kit::UserDefaults::standard().objectForKey(key);
    if (!stored.isValid())
        return true;
    const qint64 elapsed = now - kit::longLongValue(stored);
    return elapsed < 0 || elapsed >= interval;
}

void storeTime(const QString& key, qint64 now)
{
    kit::UserDefaults& defaults = kit::UserDefaults::standard();
    defaults.setObject(QString::number(now), key);
    defaults.synchronize();
}

kit::ButtonPtr imageButton(const QRectF& frame, const char* normal, const char* highlighted)
{
    auto button = std::make_shared<kit::Button>(frame);
    button->setImage(kit::Image::imageNamed(QString::fromUtf8(normal)), kit::ControlStateNormal);
    button->setImage(kit::Image::imageNamed(QString::fromUtf8(highlighted)), kit::ControlStateHighlighted);
    return button;
}

} // namespace

MenuViewController::MenuViewController(const QRectF& frame)
{
    // The view loads first (viewDidLoad sees the default frame), then takes the given frame and
    // gets its table, header, bottom bar and split line.
    const kit::ViewPtr& menu = view();
    menu->setFrame(frame);
    initTableView();
    initMyAvatar();
    initBottomBar();
    auto split = std::make_shared<kit::ImageView>(QRectF(frame.width(), 0, 2, frame.height()));
    split->setImage(kit::Image::imageNamed(QStringLiteral("menu_split.png")));
    split->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    menu->addSubview(split);
    menu->bringSubviewToFront(split.get());
}

MenuViewController::~MenuViewController()
{
    m_startTimer.invalidate();
    m_appInfoTimer.invalidate();
    m_loginTimer.invalidate();
    m_unreadTimer.invalidate();
    m_followCheckTimer.invalidate();
    for (const auto& shown : m_alerts)
        if (const kit::AlertViewPtr alert = shown.lock())
            alert->setDelegate(nullptr);
    if (mNetEngine)
        mNetEngine->closeAllConnections();
    mNetEngine.reset();
    if (m_tableView) {
        m_tableView->setDataSource(nullptr);
        m_tableView->setDelegate(nullptr);
    }
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
    m_loginObserver.reset();
}

void MenuViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setBackgroundColor(kit::Color::clearColor());
    mActiveRowIndex = -1;
    m_loginObserver = kit::NotificationCenter::defaultCenter().addObserver(
        QStringLiteral("onUserLoginStateChanged"), [this](const QVariant&) { onUserLoginStateChanged(); });

    AppUtil::restoreUserLoginInfo();
    AppVars* vars = AppVars::standardVars();
    // Later, so the container exists by then (the root makes it after the menu).
    if (vars->hasUserInfo() && !vars->accessTokenKey().isEmpty())
        m_startTimer = kit::Timer::once(kStartDelay, [this] { onUserLoginStateChanged(); });
    else
        m_startTimer = kit::Timer::once(kStartDelay, [this] { initLoginStackViewControllers(); });

    mNetEngine = std::make_unique<MyNetEngine>(this);
    mUnreadNumsDict.clear();
    m_appInfoTimer = kit::Timer::once(kAppInfoDelay, [this] { getAppInfo(); });
}

void MenuViewController::initTableView()
{
    const QRectF area = view()->bounds();
    m_tableView =
        std::make_shared<kit::TableView>(QRectF(0, 0, area.width(), area.height() - 35), kit::TableViewStyle::Plain);
    m_tableView->setBackgroundColor(kit::Color::clearColor());
    m_tableView->setOpaque(false);
    m_tableView->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    m_tableView->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    m_tableView->setDataSource(this);
    m_tableView->setDelegate(this);
    view()->addSubview(m_tableView);
}

void MenuViewController::initMyAvatar()
{
    auto header = std::make_shared<kit::View>(QRectF(0, 0, 292, 69));
    header->setBackgroundColor(kit::Color::clearColor());
    header->setOpaque(false);

    auto button = std::make_shared<kit::Button>(QRectF(0, 0, 292, 69));
    button->setBackgroundImage(kit::Image::imageNamed(QStringLiteral("menu_userBtn.png")), kit::ControlStateNormal);
    button->setBackgroundImage(kit::Image::imageNamed(QStringLiteral("menu_userSel.png")),
                               kit::ControlStateHighlighted);
    button->addTarget(
        this, [this](kit::Control* sender) { onAppUserAvatarTouched(sender); }, kit::ControlEventTouchUpInside);
    header->addSubview(button);

    auto avatarFrame = std::make_shared<kit::ImageView>(QRectF(8, 9, 52, 52));
    avatarFrame->setImage(kit::Image::imageNamed(QStringLiteral("menu_avatarBg.png")));
    header->addSubview(avatarFrame);

    auto avatar = std::make_shared<kit::WebImageView>(QRectF(10, 10, 48, 48));
    avatar->setTag(kAvatarTag);
    header->addSubview(avatar);

    auto name = std::make_shared<kit::Label>(QRectF(75, 27, 200, 15));
    name->setTag(kNameLabelTag);
    name->setBackgroundColor(kit::Color::clearColor());
    name->setOpaque(false);
    name->setTextColor(kit::Color::whiteColor());
    name->setFont(kit::Font::boldSystemFontOfSize(15));
    name->setTextAlignment(kit::TextAlignment::Left);
    header->addSubview(name);

    m_tableView->setTableHeaderView(header);
}

void MenuViewController::initBottomBar()
{
    const QRectF area = view()->bounds();
    m_bottomBar = std::make_shared<kit::View>(QRectF(0, area.height() - 61, 292, 61));
    m_bottomBar->setTag(kBottomBarTag);
    m_bottomBar->setBackgroundColor(kit::Color::clearColor());
    m_bottomBar->setOpaque(false);
    m_bottomBar->setAutoresizingMask(kit::AutoresizingFlexibleTopMargin);
    m_bottomBar->setHidden(true);

    auto background = std::make_shared<kit::ImageView>(QRectF(0, 0, 292, 61));
    background->setImage(kit::Image::imageNamed(QStringLiteral("menu_bottomBg.png")));
    m_bottomBar->addSubview(background);

    auto compose = imageButton(QRectF(0, 12, 62, 51), "menu_writeBtn.png", "menu_writeActive.png");
    compose->setAutoresizingMask(kit::AutoresizingFlexibleTopMargin);
    compose->addTarget(
        this, [this](kit::Control* sender) { onNewWeiboTouched(sender); }, kit::ControlEventTouchUpInside);
    m_bottomBar->addSubview(compose);

    auto settings = imageButton(QRectF(230, 12, 66, 51), "menu_settingBtn.png", "menu_settingActive.png");
    settings->setAutoresizingMask(kit::AutoresizingFlexibleTopMargin);
    settings->addTarget(
        this, [this](kit::Control* sender) { onSettingsTouched(sender); }, kit::ControlEventTouchUpInside);
    m_bottomBar->addSubview(settings);

    view()->addSubview(m_bottomBar);
}

void MenuViewController::refreshSelectedRow()
{
    const auto selected = m_tableView->indexPathForSelectedRow();
    didSelectRowAtIndexPath(*m_tableView, selected.value_or(kit::IndexPath{0, 0}));
}

void MenuViewController::onUserLoginStateChanged()
{
    if (!AppUtil::storeUserLoginInfo())
        kit::MessageCenter::defaultCenter().showMessage(AppUtil::loginInfoNotSavedMessage());
    m_unreadTimer.invalidate();
    // A new state never shows the counts of the account before it.
    mUnreadNumsDict.clear();
    reloadKeepingSelection();

    AppVars* vars = AppVars::standardVars();
    auto avatar = std::dynamic_pointer_cast<kit::WebImageView>(view()->viewWithTag(kAvatarTag));
    auto name = std::dynamic_pointer_cast<kit::Label>(view()->viewWithTag(kNameLabelTag));

    if (!vars->hasUserInfo()) {
        // Nothing more may go out for the account that left.
        if (mEngine)
            mEngine->closeAllConnections();
        mEngine.reset();
        m_bottomBar->setHidden(true);
        if (avatar)
            avatar->setImage(kit::Image::imageNamed(QStringLiteral("menu_avatarBg.png")));
        if (name)
            name->setText(QString());
        m_loginTimer = kit::Timer::once(kStartDelay, [this] { initLoginStackViewControllers(); });
        return;
    }

    if (mEngine)
        mEngine->closeAllConnections();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());

    const QVariantMap user = vars->userInfo();
    if (avatar)
        avatar->setImageWithURL(QUrl(kit::str(user, QStringLiteral("profile_image_url"))));
    if (name)
        name->setText(kit::str(user, QStringLiteral("screen_name")));
    m_bottomBar->setHidden(false);

    m_unreadTimer = kit::Timer::repeating(kUnreadInterval, [this] { getUnreadMsg(); });

    mActiveRowIndex = 0;
    m_tableView->selectRowAtIndexPath(kit::IndexPath{0, 0}, true, kit::TableViewScrollPosition::Top);
    onMenuHomeTimeLineTouched(nullptr);

    WeiboData::assureUserName(kit::str(user, QStringLiteral("id")));
}

bool MenuViewController::openStackStart(const kit::ViewControllerPtr& panel)
{
    auto stack = AppVars::standardVars()->stackScrollViewController();
    if (!stack || !panel)
        return false;
    stack->addViewInSlider(panel, this, true);
    return true;
}

bool MenuViewController::onMenuHomeTimeLineTouched(kit::Control*)
{
    if (!AppVars::standardVars()->hasUserInfo())
        return false;
    return openStackStart(std::make_shared<HomeTimeLineViewController>());
}

bool MenuViewController::onMenuAtTimeLineTouched(kit::Control*)
{
    if (!AppVars::standardVars()->hasUserInfo())
        return false;
    if (!openStackStart(std::make_shared<MyAtTimeLineViewController>()))
        return false;
    resetBadge(kMentions);
    return true;
}

bool MenuViewController::onMenuCommentsTouched(kit::Control*)
{
    if (!AppVars::standardVars()->hasUserInfo())
        return false;
    if (!openStackStart(std::make_shared<MyCommentsListViewController>()))
        return false;
    resetBadge(kComments);
    return true;
}

bool MenuViewController::onMenuGroupsTouched(kit::Control*)
{
    if (!AppVars::standardVars()->hasUserInfo())
        return false;
    return openStackStart(std::make_shared<UserGroupsViewController>());
}

bool MenuViewController::onMenuFavsTouched(kit::Control*)
{
    if (!AppVars::standardVars()->hasUserInfo())
        return false;
    return openStackStart(std::make_shared<MyFavoriteTimeLineViewController>());
}

bool MenuViewController::onMenuProfileTouched(kit::Control*)
{
    AppVars* vars = AppVars::standardVars();
    if (!vars->hasUserInfo())
        return false;
    return openStackStart(
        ProfileWeiboViewController::withNickname(kit::str(vars->userInfo(), QStringLiteral("screen_name"))));
}

bool MenuViewController::onMenuChannelsTouched(kit::Control*)
{
    if (!AppVars::standardVars()->hasUserInfo())
        return false;
    return openStackStart(std::make_shared<ChannelListViewController>());
}

bool MenuViewController::onMenuSearchTouched(kit::Control*)
{
    if (!AppVars::standardVars()->hasUserInfo())
        return false;
    return openStackStart(std::make_shared<SearchViewController>());
}

void MenuViewController::onAppUserAvatarTouched(kit::Control*)
{
    m_tableView->selectRowAtIndexPath(kit::IndexPath{0, 5}, true, kit::TableViewScrollPosition::Top);
    openRow(5);
}

void MenuViewController::onNewWeiboTouched(kit::Control*)
{
    CorvaneHDAppDelegate* app = CorvaneHDAppDelegate::instance();
    if (app && app->rootViewController())
        app->rootViewController()->showNewWeiboPanel(true);
}

void MenuViewController::onSettingsTouched(kit::Control*)
{
    auto settings = std::make_shared<SettingsViewController>(kit::TableViewStyle::Grouped);
    auto navigation = std::make_shared<kit::NavigationController>(settings);
    navigation->setModalTransitionStyle(kit::ModalTransitionStyle::CoverVertical);
    navigation->setModalPresentationStyle(kit::ModalPresentationStyle::FormSheet);
    presentModalViewController(navigation, true);
}

void MenuViewController::initLoginStackViewControllers() { openStackStart(std::make_shared<LoginViewController>()); }

void MenuViewController::getAppInfo()
{
    if (mNetEngine)
        mNetEngine->getAppInfo();
}

void MenuViewController::getUnreadMsg()
{
    if (mEngine)
        mEngine->getUnread();
}

void MenuViewController::resetBadge(const QString& counter)
{
    mUnreadNumsDict.insert(counter, QStringLiteral("0"));
    reloadKeepingSelection();
}

void MenuViewController::reloadKeepingSelection()
{
    m_tableView->reloadData();
    if (mActiveRowIndex >= 0)
        m_tableView->selectRowAtIndexPath(kit::IndexPath{0, mActiveRowIndex}, false, kit::TableViewScrollPosition::Top);
}

int MenuViewController::numberOfRowsInSection(kit::TableView&, int) { return kRowCount; }

kit::TableViewCellPtr MenuViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                const kit::IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("itemCell");
    auto cell = std::dynamic_pointer_cast<MenuCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = std::make_shared<MenuCell>(kit::TableViewCellStyle::Default, identifier);
    cell->setInfo(mUnreadNumsDict, indexPath.row);
    return cell;
}

double MenuViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    return indexPath.row == 6 ? 45 : 44;
}

void MenuViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    openRow(indexPath.row);
}

void MenuViewController::openRow(int row)
{
    // Active before the handler runs: the badge reset reselects the active row.
    const int before = mActiveRowIndex;
    mActiveRowIndex = row;
    if (runRowHandler(row))
        return;
    // Nothing opened: the row that shows its panel stays the selected one.
    mActiveRowIndex = before;
    const std::optional<kit::IndexPath> kept =
        before >= 0 ? std::optional<kit::IndexPath>(kit::IndexPath{0, before}) : std::nullopt;
    m_tableView->selectRowAtIndexPath(kept, false, kit::TableViewScrollPosition::None);
}

bool MenuViewController::runRowHandler(int row)
{
    switch (row) {
    case 0: return onMenuHomeTimeLineTouched(nullptr);
    case 1: return onMenuAtTimeLineTouched(nullptr);
    case 2: return onMenuCommentsTouched(nullptr);
    case 3: return onMenuGroupsTouched(nullptr);
    case 4: return onMenuFavsTouched(nullptr);
    case 5: return onMenuProfileTouched(nullptr);
    case 6: return onMenuChannelsTouched(nullptr);
    case 7: return onMenuSearchTouched(nullptr);
    default: return false;
    }
}

bool MenuViewController::answers(QXTwitterEngineDelegate::Callback callback) const
{
    using C = QXTwitterEngineDelegate::Callback;
    return callback == C::statusesReceived || callback == C::requestSucceeded || callback == C::requestFailed ||
           callback == C::friendShipReceived;
}

void MenuViewController::statusesReceived(const QVariantList& statuses, int)
{
    if (statuses.isEmpty())
        return;
    const QVariantMap counts = statuses.first().toMap();
    for (const QString& counter : {kMentions, kComments})
        if (counts.contains(counter))
            mUnreadNumsDict.insert(counter, counts.value(counter).toString());
    reloadKeepingSelection();
}

bool MenuViewController::answers(MyNetEngineDelegate::Callback callback) const
{
    return callback == MyNetEngineDelegate::Callback::onAppInfoReceived;
}

void MenuViewController::onAppInfoReceived(const std::optional<QVariantMap>& info)
{
    // A reply without a configuration is kept all the same: it shows nothing.
    const QVariantMap conf = info.value_or(QVariantMap());
    AppVars::standardVars()->setConfs(conf);
    checkAppConf(conf);
    kit::NotificationCenter::defaultCenter().postNotification(QStringLiteral("notifyAppConfReceived"));
}

void MenuViewController::checkAppConf(const QVariantMap& conf)
{
    const qint64 now = nowInSeconds();
    const QString notice = QStringLiteral("alert_notice");
    qint64 interval = kit::longLongValue(conf.value(QStringLiteral("alert_expire_interval")));
    if (interval < 1)
        interval = kDefaultNoticeInterval;

    if (conf.contains(notice) && isDue(QString::fromLatin1(kLastAlertTimeKey), interval, now)) {
        if (conf.contains(QStringLiteral("alert_go_url"))) {
            // The notice points at something the device may have already: then it stays quiet.
            const QUrl scheme(kit::str(conf, QStringLiteral("alert_url_schema")) + QStringLiteral("://"));
            if (!kit::Application::sharedApplication().canOpenURL(scheme))
                showAlert(kit::str(conf, notice), {QStringLiteral("去看看"), QStringLiteral("下次再看")},
                          kNoticeWithLinkAlertTag);
        } else {
            showAlert(kit::str(conf, notice), {QStringLiteral("知道了")}, 0);
        }
        // Handled, shown or not; nothing else is offered in this launch.
        storeTime(QString::fromLatin1(kLastAlertTimeKey), now);
        return;
    }

    const qint64 clientVersion = kit::longLongValue(QString::fromLatin1(AppConfig::clientVersionCode));
    if (kit::longLongValue(conf.value(QStringLiteral("version"))) > clientVersion)
        showAlert(QStringLiteral("当前应用有更新的版本，是否现在更新?"),
                  {QStringLiteral("更新"), QStringLiteral("暂时不更新")}, kUpdateAlertTag);

    if (kit::intValue(conf.value(QStringLiteral("auto_follow"))) != 1)
        return;
    if (!isDue(QString::fromLatin1(kLastFollowCheckTimeKey), kFollowCheckInterval, now))
        return;
    m_followCheckTimer = kit::Timer::once(kFollowCheckDelay, [this] { checkFollowKefan(); });
}

void MenuViewController::checkFollowKefan()
{
    // The time is kept only for a check that went out, so a launch without a login (no engine)
    // does not put the next check a week off.
    if (!mEngine)
        return;
    const QString identifier =
        mEngine->showFriendshipWithUser(quint64(kit::longLongValue(AppConfig::officialAccountId())));
    if (!identifier.isEmpty())
        storeTime(QString::fromLatin1(kLastFollowCheckTimeKey), nowInSeconds());
}

void MenuViewController::friendShipReceived(const QVariantList& friendship, const QString&)
{
    if (friendship.isEmpty())
        return;
    const QVariantMap target = kit::rec(friendship.first().toMap(), QStringLiteral("target"));
    if (kit::str(target, QStringLiteral("followed_by")) == QLatin1String("true"))
        return;
    showAlert(QStringLiteral("关注科凡微博客户端官方帐号？"), {QStringLiteral("好的"), QStringLiteral("暂不")},
              kFollowAlertTag);
}

void MenuViewController::showAlert(const QString& message, const QStringList& buttons, int tag)
{
    auto alert = std::make_shared<kit::AlertView>(QString(), message, this);
    for (const QString& title : buttons)
        alert->addButtonWithTitle(kit::localizedString(title));
    alert->setTag(tag);
    std::erase_if(m_alerts, [](const std::weak_ptr<kit::AlertView>& shown) { return shown.expired(); });
    m_alerts.push_back(alert);
    alert->show();
}

void MenuViewController::alertViewClickedButtonAtIndex(kit::AlertView& alertView, int buttonIndex)
{
    if (buttonIndex != 0)
        return;
    switch (alertView.tag()) {
    case kNoticeWithLinkAlertTag: openConfiguredAddress(QStringLiteral("alert_go_url")); break;
    case kUpdateAlertTag: openConfiguredAddress(QStringLiteral("update_url")); break;
    case kFollowAlertTag:
        // The reply is not waited for: no word of thanks from here.
        if (mEngine)
            mEngine->addUserToFriend(AppConfig::officialAccountId());
        break;
    default: break;
    }
}

void MenuViewController::openConfiguredAddress(const QString& key)
{
    const QUrl address(kit::str(AppVars::standardVars()->confs(), key));
    if (!kit::isWebAddress(address)) {
        // The address itself stays out of the log.
        kit::logOnce(QStringLiteral("menu-configured-address-") + key,
                     QStringLiteral("menu: the configuration's %1 is not a web address; not opened").arg(key));
        return;
    }
    kit::Application::sharedApplication().openURL(address);
}
