#pragma once
// The side menu, 292 points wide at the left of the root layout: restores the login at start,
// opens the first panel (the home timeline, or the login panel when nobody is logged in), follows
// every login-state change, opens the main panels as stack starts, polls the current account's
// unread counts every 30 seconds and shows them as badges, and asks the companion service for
// the application's configuration once per launch.
#include "MyNetEngine.h"
#include "QXTwitterEngine.h"

#include "lists/TableView.h"
#include "presentation/AlertView.h"
#include "views/ViewController.h"
#include <NotificationCenter.h>
#include <Timer.h>

#include <QStringList>
#include <QVariantMap>
#include <memory>
#include <vector>

namespace kit {
class Control;
}

class MenuViewController : public kit::ViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate,
                           public QXTwitterEngineDelegate,
                           public MyNetEngineDelegate,
                           public kit::AlertViewDelegate {
public:
    static constexpr double kStartDelay = 0.2;
    static constexpr double kAppInfoDelay = 5.0;
    static constexpr double kUnreadInterval = 30.0;
    static constexpr int kRowCount = 7;
    static constexpr int kAvatarTag = 2051;
    static constexpr int kNameLabelTag = 2052;
    static constexpr int kBottomBarTag = 2053;
    // The configuration's alerts, by tag (the notice without a link has none).
    static constexpr int kNoticeWithLinkAlertTag = 1001;
    static constexpr int kUpdateAlertTag = 1002;
    static constexpr int kFollowAlertTag = 2001;
    // A notice whose configuration names no interval (or one below 1 s) shows again after 5 days;
    // the follow check runs at most once a week, 10 s after the configuration arrived.
    static constexpr qint64 kDefaultNoticeInterval = 432000;
    static constexpr qint64 kFollowCheckInterval = 604800;
    static constexpr double kFollowCheckDelay = 10.0;
    // User defaults: when a due notice was last handled, when the follow check last went out.
    static constexpr const char* kLastAlertTimeKey = "app_last_alert_time";
    static constexpr const char* kLastFollowCheckTimeKey = "app_last_check_follow_time";

    explicit MenuViewController(const QRectF& frame);
    ~MenuViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    void initTableView();
    void initMyAvatar();
    void initBottomBar();

    // Reruns the selected row (row 0 when none is selected).
    void refreshSelectedRow();
    void onUserLoginStateChanged();

    // Row handlers, rows 0 to 7; each says whether it opened its panel (nobody logged in, or a
    // panel not built yet, opens nothing).
    bool onMenuHomeTimeLineTouched(kit::Control* sender);
    bool onMenuAtTimeLineTouched(kit::Control* sender);
    bool onMenuCommentsTouched(kit::Control* sender);
    bool onMenuGroupsTouched(kit::Control* sender);
    bool onMenuFavsTouched(kit::Control* sender);
    bool onMenuProfileTouched(kit::Control* sender);
    bool onMenuChannelsTouched(kit::Control* sender);
    bool onMenuSearchTouched(kit::Control* sender);

    void onAppUserAvatarTouched(kit::Control* sender);
    void onNewWeiboTouched(kit::Control* sender);
    void onSettingsTouched(kit::Control* sender);
    void initLoginStackViewControllers();
    void getAppInfo();
    void getUnreadMsg();
    // The configuration's notice, else the update hint and the weekly follow check.
    void checkAppConf(const QVariantMap& conf);
    // Asks whether the current user follows the official account (nothing without an engine).
    void checkFollowKefan();

    // Table.
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // Service engine.
    bool answers(QXTwitterEngineDelegate::Callback callback) const override;
    void statusesReceived(const QVariantList& statuses, int responseType) override;
    void requestSucceeded(const QString&) override {}
    void requestFailed(const QString&, const kit::NetError&) override {}
    void friendShipReceived(const QVariantList& friendship, const QString& identifier) override;

    // Companion client.
    bool answers(MyNetEngineDelegate::Callback callback) const override;
    void onAppInfoReceived(const std::optional<QVariantMap>& info) override;

    // The configuration's alerts: only the first button (index 0) acts.
    void alertViewClickedButtonAtIndex(kit::AlertView& alertView, int buttonIndex) override;

    const kit::TableViewPtr& tableView() const { return m_tableView; }
    QXTwitterEngine* engine() const { return mEngine.get(); }
    MyNetEngine* netEngine() const { return mNetEngine.get(); }
    const QVariantMap& unreadNums() const { return mUnreadNumsDict; }
    int activeRowIndex() const { return mActiveRowIndex; }
    bool isPollingUnread() const { return m_unreadTimer.isValid(); }
    // The last of the configuration's alerts shown, while it is on screen.
    kit::AlertViewPtr lastAlert() const { return m_alerts.empty() ? nullptr : m_alerts.back().lock(); }
    bool isFollowCheckScheduled() const { return m_followCheckTimer.isValid(); }

private:
    // Runs the row's handler; the row becomes the active one only when it opened its panel, else
    // the selection goes back to the active row.
    void openRow(int row);
    bool runRowHandler(int row);
    bool openStackStart(const kit::ViewControllerPtr& panel);
    void resetBadge(const QString& counter);
    void reloadKeepingSelection();
    void showAlert(const QString& message, const QStringList& buttons, int tag);
    // Opens an address of the configuration outside, when it is a web address with a host.
    void openConfiguredAddress(const QString& key);

    int mActiveRowIndex = -1;
    std::unique_ptr<MyNetEngine> mNetEngine;
    QVariantMap mUnreadNumsDict;
    kit::TableViewPtr m_tableView;
    std::unique_ptr<QXTwitterEngine> mEngine;
    kit::ViewPtr m_bottomBar;
    kit::NotificationCenter::Observer m_loginObserver;
    kit::Timer m_startTimer;
    kit::Timer m_appInfoTimer;
    kit::Timer m_loginTimer;
    kit::Timer m_unreadTimer;
    kit::Timer m_followCheckTimer;
    // The alerts shown; the window holds them while they are up.
    std::vector<std::weak_ptr<kit::AlertView>> m_alerts;
};
