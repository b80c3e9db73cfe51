#pragma once
// The follows and followers panels: the users around one user, 20 a page by offset cursor, in
// user rows that open the user's profile; the family's header and tabs above them.
#include "cells/MadeCells.h"
#include "people/ProfileFamilyViewController.h"
#include "people/UserCell.h"

class ProfileUsersViewController : public ProfileFamilyViewController, public UserCellDelegate {
public:
    ~ProfileUsersViewController() override;

    // Engine replies: a page of users.
    void usersInfoReceived(const QVariantList& users, const QString& identifier) override;

    // Rows.
    double heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    kit::TableViewCellPtr tableviewCellWithReuseIdentifier(const QString& identifier) override;
    void configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    // The avatar of a user row is a plain picture: nothing sends this.
    void onUserAvatarTouched(int) override {}

protected:
    ProfileUsersViewController(Kind kind, const QVariantMap& info);

    // The page of users from `cursor` (the offset of its first user).
    virtual QString requestUsers(int cursor) = 0;
    // Whether the listed users go to the at-user store (the follows only).
    virtual bool feedsAtUserStore() const { return false; }

    QString requestFirstPage() override { return requestUsers(0); }
    QString requestNextPage() override { return requestUsers(m_pager.nextCursor()); }
    void openRow(int row) override;

private:
    MadeCells<UserCell> m_cells;
};

// The users `userInfo` follows.
class ProfileFollowsViewController : public ProfileUsersViewController {
public:
    explicit ProfileFollowsViewController(const QVariantMap& info) : ProfileUsersViewController(Kind::Follows, info) {}

protected:
    QString titleFormat() const override { return QStringLiteral("%1的关注"); }
    QString requestUsers(int cursor) override;
    bool feedsAtUserStore() const override { return true; }
};

// The users who follow `userInfo`.
class ProfileFansViewController : public ProfileUsersViewController {
public:
    explicit ProfileFansViewController(const QVariantMap& info) : ProfileUsersViewController(Kind::Fans, info) {}

protected:
    QString titleFormat() const override { return QStringLiteral("%1的粉丝"); }
    QString requestUsers(int cursor) override;
};
