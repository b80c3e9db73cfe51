#pragma once
// The side menu, 292 points wide at the left of the root layout: restores the login at start,
// opens the first panel (the home timeline, or the login panel when nobody is logged in), follows
// every login-state change, opens the main panels as stack starts, polls the current account's
// unread counts every 30 seconds and shows them as badges, and asks the companion service for
// the application's configuration once per launch.
#include "MyNetEngine.h"
#include "QXTwitterEngine.h"

#include <NotificationCenter.h>
#include "lists/TableView.h"
#include <Timer.h>
#include "views/ViewController.h"

#include <QVariantMap>
#include <memory>

namespace kit {
class Control;
}

class MenuViewController : public kit::ViewController,
                           public kit::TableViewDataSource,
                           public kit::TableViewDelegate,
                           public QXTwitterEngineDelegate,
                           public MyNetEngineDelegate {
public:
    static constexpr double kStartDelay = 0.2;
    static constexpr double kAppInfoDelay = 5.0;
    static constexpr double kUnreadInterval = 30.0;
    static constexpr int kRowCount = 7;
    static constexpr int kAvatarTag = 2051;
    static constexpr int kNameLabelTag = 2052;
    static constexpr int kBottomBarTag = 2053;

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
    void friendShipReceived(const QVariantList&, const QString&) override {}

    // Companion client.
    bool answers(MyNetEngineDelegate::Callback callback) const override;
    void onAppInfoReceived(const std::optional<QVariantMap>& info) override;

    const kit::TableViewPtr& tableView() const { return m_tableView; }
    QXTwitterEngine* engine() const { return mEngine.get(); }
    MyNetEngine* netEngine() const { return mNetEngine.get(); }
    const QVariantMap& unreadNums() const { return mUnreadNumsDict; }
    int activeRowIndex() const { return mActiveRowIndex; }
    bool isPollingUnread() const { return m_unreadTimer.isValid(); }

private:
    // Runs the row's handler; the row becomes the active one only when it opened its panel, else
    // the selection goes back to the active row.
    void openRow(int row);
    bool runRowHandler(int row);
    bool openStackStart(const kit::ViewControllerPtr& panel);
    void resetBadge(const QString& counter);
    void reloadKeepingSelection();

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
};
