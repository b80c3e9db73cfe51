#pragma once
// The settings, a grouped table in the modal form sheet the side menu presents: the accounts
// list (the current one marked; a tap switches to it, its detail button opens the edit-account
// screen), adding an account, feedback through the compose panel, following the client's
// official account, and the about page. Every change of the current account posts
// "onUserLoginStateChanged" and dismisses the whole sheet.
#include "QXTwitterEngine.h"

#include "lists/TableViewController.h"

#include <QVariantList>
#include <memory>

class RootViewController;

class SettingsViewController : public kit::TableViewController, public QXTwitterEngineDelegate {
public:
    enum Section { SectionAccounts = 0, SectionAddAccount = 1, SectionAbout = 2 };
    enum AboutRow { RowFeedback = 0, RowFollow = 1, RowAbout = 2 };
    static constexpr double kFeedbackDelay = 0.2;

    explicit SettingsViewController(kit::TableViewStyle style);
    ~SettingsViewController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    void onDoneTouched();
    // How the settings and its account screens end a change of the current account: the
    // notification, then the whole sheet dismissed from `screen`.
    static void endWithLoginChange(kit::ViewController& screen);
    // The compose panel for feedback, from the root that the delayed step holds.
    static void showFeedback(const std::shared_ptr<RootViewController>& root);
    // The about page's address at the companion service.
    static QString aboutPageUrl();

    // Table.
    int numberOfSectionsInTableView(kit::TableView& tableView) override;
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    QString titleForHeaderInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void accessoryButtonTappedForRowWithIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // Service engine: the follow reply only.
    bool answers(QXTwitterEngineDelegate::Callback callback) const override;
    void userInfoReceived(const QVariantList& users, const QString& identifier) override;

    QXTwitterEngine* engine() const { return mEngine.get(); }

private:
    void switchToAccount(int row);
    void sendFeedback();
    void followOfficialAccount(const kit::IndexPath& indexPath);
    void push(const kit::ViewControllerPtr& controller);

    std::unique_ptr<QXTwitterEngine> mEngine;
    // The accounts list's live list, taken again each time the screen is about to show.
    const QVariantList* mLoggedInUsers = nullptr;
};
