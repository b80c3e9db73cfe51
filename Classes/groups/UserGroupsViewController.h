#pragma once
// The follow groups of the current user: a first row for all follows, then one row per group,
// each offering the group's posts and its members. The list comes whole with each reload; the
// panel has no next page.
#include "cells/MadeCells.h"
#include "groups/GroupListCell.h"
#include "groups/UserGroupPanel.h"

#include <QVariantList>
#include <vector>

class UserGroupsViewController : public UserGroupPanel, public GroupListCellDelegate {
public:
    UserGroupsViewController() = default;
    ~UserGroupsViewController() override;

    void viewDidLoad() override;

    void userListsReceived(const QVariantList& lists, const QString& identifier) override;

    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr tableviewCellWithReuseIdentifier(const QString& identifier) override;
    void configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    // A tap on a row opens its posts.
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // Row 0: the home timeline; row r: the posts of group r - 1.
    void onViewWeibosTouched(int row) override;
    // Row 0: all follows; row r: the members of group r - 1.
    void onViewMembersTouched(int row) override;
    void setTapScrollToTop(bool on);

    // The friend-group records, in the service's order.
    const QVariantList& items() const { return mItems; }

protected:
    QString panelTitle() const override;
    QString requestFirstPage() override;

private:
    // Rows 1 to the number of groups stand for a group; row 0 for all follows.
    bool isGroupRow(int row) const;
    // The group of `row` (empty for any other row).
    QVariantMap groupAt(int row) const;

    QVariantList mItems;
    // The cells made with this panel as their delegate.
    MadeCells<GroupListCell> m_cells;
};
