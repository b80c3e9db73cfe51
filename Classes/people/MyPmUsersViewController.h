#pragma once
// The users the current user has exchanged private messages with, one request at load (the
// first 30), as user rows in a panel 477 points wide whose view is its table. A row opens the
// user's profile to the right.
#include "QXTwitterEngine.h"
#include "cells/MadeCells.h"
#include "people/UserCell.h"

#include "lists/TableViewController.h"

#include <QVariantList>
#include <memory>

class MyPmUsersViewController : public kit::TableViewController,
                                public QXTwitterEngineDelegate,
                                public UserCellDelegate {
public:
    static constexpr double kPanelWidth = 477;
    static constexpr int kCount = 30;

    MyPmUsersViewController() = default;
    ~MyPmUsersViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    // Engine: the correspondents only (a failure shows nothing).
    bool answers(Callback callback) const override;
    void usersInfoReceived(const QVariantList& users, const QString& identifier) override;

    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    kit::TableViewCellPtr tableviewCellWithReuseIdentifier(const QString& identifier);
    void configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath);
    void onUserAvatarTouched(int) override {}

    const QVariantList& items() const { return mItems; }
    QXTwitterEngine* engine() const { return mEngine.get(); }

private:
    QVariantList mItems;
    std::unique_ptr<QXTwitterEngine> mEngine;
    MadeCells<UserCell> m_cells;
};
