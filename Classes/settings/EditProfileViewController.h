#pragma once
// The edit-account screen the settings pushes for one account: a single row that removes the
// account from the accounts list, without asking. Removing the current account makes the newest
// remaining one current (or logs out when none is left) and closes the settings.
#include "lists/TableViewController.h"

#include <QVariantMap>

class EditProfileViewController : public kit::TableViewController {
public:
    // `userInfo`: the user record of the account to remove (kept as a copy).
    explicit EditProfileViewController(const QVariantMap& userInfo);

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    const QVariantMap& userInfo() const { return m_userInfo; }
    void removeAccount();

    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

private:
    QVariantMap m_userInfo;
};
