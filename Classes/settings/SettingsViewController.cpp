#include "settings/SettingsViewController.h"

#include "AppConfig.h"
#include "core/Accounts.h"
#include "core/AppVars.h"
#include "core/CacheManager.h"
#include "detail/WebPageViewerController.h"
#include "settings/AddAccountViewController.h"
#include "settings/EditProfileViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/RootViewController.h"

#include "presentation/MessageCenter.h"
#include "presentation/NavigationController.h"
#include <NotificationCenter.h>
#include <Record.h>
#include <Timer.h>

SettingsViewController::SettingsViewController(kit::TableViewStyle style) : kit::TableViewController(style) {}

SettingsViewController::~SettingsViewController()
{
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
}

void SettingsViewController::endWithLoginChange(kit::ViewController& screen)
{
    kit::NotificationCenter::defaultCenter().postNotification(QStringLiteral("onUserLoginStateChanged"));
    screen.dismissModalViewControllerAnimated(true);
}

void SettingsViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    setTitle(QStringLiteral("设置"));
    navigationItem().setTitle(QStringLiteral("设置"));
    kit::BarButtonItem done;
    done.title = QStringLiteral("完成");
    done.style = kit::BarButtonItemStyle::Done;
    done.action = [this] { onDoneTouched(); };
    navigationItem().setRightBarButtonItem(done);

    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
}

void SettingsViewController::viewWillAppear(bool animated)
{
    kit::ViewController::viewWillAppear(animated);
    mLoggedInUsers = &Accounts::list()->getItems();
    if (!mLoggedInUsers->isEmpty()) {
        tableView()->reloadData();
        return;
    }
    // Nobody is left to be logged in.
    Accounts::signOut();
    endWithLoginChange(*this);
}

void SettingsViewController::onDoneTouched()
{
    if (mEngine)
        mEngine->closeAllConnections();
    dismissModalViewControllerAnimated(true);
}

void SettingsViewController::push(const kit::ViewControllerPtr& controller)
{
    if (auto* navigation = dynamic_cast<kit::NavigationController*>(parentViewController()))
        navigation->pushViewController(controller, true);
}

QString SettingsViewController::aboutPageUrl()
{
    return AppConfig::companionBaseUrl() +
           QStringLiteral("api/i_app/about_page.php?app=%1&version=1").arg(QLatin1String(AppConfig::companionAppId));
}

int SettingsViewController::numberOfSectionsInTableView(kit::TableView&) { return 3; }

int SettingsViewController::numberOfRowsInSection(kit::TableView&, int section)
{
    switch (section) {
    case SectionAccounts: return mLoggedInUsers ? int(mLoggedInUsers->size()) : 0;
    case SectionAddAccount: return 1;
    case SectionAbout: return 3;
    default: return 0;
    }
}

QString SettingsViewController::titleForHeaderInSection(kit::TableView&, int section)
{
    if (section == SectionAccounts)
        return QStringLiteral("帐号列表");
    if (section == SectionAbout)
        return QStringLiteral("关于科凡");
    return QString();
}

kit::TableViewCellPtr SettingsViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath)
{
    const QString identifier = QStringLiteral("Cell_%1").arg(indexPath.section);
    kit::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    if (!cell) {
        const auto style =
            indexPath.section == SectionAccounts ? kit::TableViewCellStyle::Subtitle : kit::TableViewCellStyle::Default;
        cell = std::make_shared<kit::TableViewCell>(style, identifier);
    }
    const kit::LabelPtr& text = cell->textLabel();
    text->setTextColor(kit::Color::blackColor());
    text->setTextAlignment(kit::TextAlignment::Left);
    switch (indexPath.section) {
    case SectionAccounts: {
        const QVariantMap item = mLoggedInUsers && indexPath.row < mLoggedInUsers->size()
                                     ? mLoggedInUsers->at(indexPath.row).toMap()
                                     : QVariantMap();
        text->setText(kit::str(item.value(QStringLiteral("info")).toMap(), QStringLiteral("screen_name")));
        cell->setAccessoryType(kit::TableViewCellAccessoryType::DetailDisclosureButton);
        cell->detailTextLabel()->setText(Accounts::isCurrent(item) ? QStringLiteral("(当前登录帐号)") : QString());
        break;
    }
    case SectionAddAccount:
        text->setText(QStringLiteral("添加新的微博帐号"));
        text->setTextAlignment(kit::TextAlignment::Center);
        text->setTextColor(kit::Color::colorWithRed(0.22, 0.329, 0.529));
        break;
    case SectionAbout: {
        static const QString rows[] = {QStringLiteral("用户反馈"), QStringLiteral("关注科凡微博"),
                                       QStringLiteral("关于")};
        text->setText(indexPath.row >= 0 && indexPath.row < 3 ? rows[indexPath.row] : QString());
        break;
    }
    default: break;
    }
    return cell;
}

void SettingsViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    switch (indexPath.section) {
    case SectionAccounts: switchToAccount(indexPath.row); break;
    case SectionAddAccount: push(std::make_shared<AddAccountViewController>(kit::TableViewStyle::Grouped)); break;
    case SectionAbout:
        if (indexPath.row == RowFeedback)
            sendFeedback();
        else if (indexPath.row == RowFollow)
            followOfficialAccount(indexPath);
        else if (indexPath.row == RowAbout)
            push(std::make_shared<WebPageViewerController>(aboutPageUrl()));
        break;
    default: break;
    }
}

void SettingsViewController::accessoryButtonTappedForRowWithIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    if (indexPath.section != SectionAccounts || !mLoggedInUsers || indexPath.row < 0 ||
        indexPath.row >= mLoggedInUsers->size())
        return;
    const QVariantMap item = mLoggedInUsers->at(indexPath.row).toMap();
    push(std::make_shared<EditProfileViewController>(item.value(QStringLiteral("info")).toMap()));
}

void SettingsViewController::switchToAccount(int row)
{
    if (!mLoggedInUsers || row < 0 || row >= mLoggedInUsers->size())
        return;
    if (!Accounts::makeCurrent(mLoggedInUsers->at(row).toMap())) {
        // Its token pair is gone from the keyring: a new login for it, not one that every
        // request would refuse.
        tableView()->deselectRowAtIndexPath(kit::IndexPath{SectionAccounts, row}, true);
        push(std::make_shared<AddAccountViewController>(kit::TableViewStyle::Grouped));
        return;
    }
    endWithLoginChange(*this);
}

void SettingsViewController::sendFeedback()
{
    // The delayed step holds the root, not this screen, which the dismissal ends.
    CorvaneHDAppDelegate* app = CorvaneHDAppDelegate::instance();
    std::shared_ptr<RootViewController> root = app ? app->rootViewController() : nullptr;
    dismissModalViewControllerAnimated(true);
    if (root)
        kit::afterDelay(kFeedbackDelay, [root] { showFeedback(root); });
}

void SettingsViewController::showFeedback(const std::shared_ptr<RootViewController>& root)
{
    root->showNewWeiboPanel(true, NewWeiboActionFeedback, QVariantMap(), 0);
}

void SettingsViewController::followOfficialAccount(const kit::IndexPath& indexPath)
{
    tableView()->deselectRowAtIndexPath(indexPath, true);
    if (mEngine)
        mEngine->addUserToFriend(AppConfig::officialAccountId());
}

bool SettingsViewController::answers(QXTwitterEngineDelegate::Callback callback) const
{
    return callback == QXTwitterEngineDelegate::Callback::userInfoReceived;
}

void SettingsViewController::userInfoReceived(const QVariantList& users, const QString&)
{
    // Thanks only for a follow the service confirmed with the account's record.
    const QVariantMap user = users.isEmpty() ? QVariantMap() : users.first().toMap();
    if (kit::str(user, QStringLiteral("id")).isEmpty())
        return;
    kit::MessageCenter::defaultCenter().showMessage(QStringLiteral("谢谢关注科凡微博！"));
}
