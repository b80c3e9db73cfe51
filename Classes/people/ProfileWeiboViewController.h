#pragma once
// The profile panel: one user's header (picture, name, region, bio, counts), follow and
// unfollow, a post to the user, the posts, follows and followers tabs, and the user's posts
// page by page.
#include "cells/MadeCells.h"
#include "cells/WeiboCell.h"
#include "cells/WeiboCellDelegate.h"
#include "people/ProfileFamilyViewController.h"

#include <QString>
#include <QVariantMap>

class ProfileWeiboViewController : public ProfileFamilyViewController, public WeiboCellDelegate {
public:
    // Shows `info` (a user record) 0.2 s after it is created.
    explicit ProfileWeiboViewController(const QVariantMap& info);
    // Looks the user up by nickname (percent escapes are replaced first); shows it when the
    // service answers.
    static std::shared_ptr<ProfileWeiboViewController> withNickname(const QString& nickname);
    ~ProfileWeiboViewController() override;

    void onUserInfoReady() override;

    // Follow state.
    void onButtonFollowTouched();
    void onButtonCancelFollowTouched();

    // Engine replies.
    void statusesReceived(const QVariantList& statuses, int responseType) override;
    void rtCommentNumbersReceived(const QVariantList& counts, const QString& identifier) override;
    void userInfoReceived(const QVariantList& users, const QString& identifier) override;
    void friendShipReceived(const QVariantList& friendship, const QString& identifier) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;

    // Rows.
    double heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    kit::TableViewCellPtr tableviewCellWithReuseIdentifier(const QString& identifier) override;
    void configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    void onUserAvatarTouched(int row) override;

    // State, for tests.
    bool isMyProfile() const { return m_isMyProfile; }
    const QVariantMap& crNumbers() const { return mCrNumbersDictionary; }
    // The nickname lookup, follow or unfollow, and friendship check under way (empty: none).
    const QString& lookupRequest() const { return m_lookupRequest; }
    const QString& followRequest() const { return m_followRequest; }
    const QString& friendshipRequest() const { return m_friendshipRequest; }

protected:
    QString titleFormat() const override { return QStringLiteral("%1的微博"); }
    QString requestFirstPage() override;
    QString requestNextPage() override;
    bool hasNextPageCursor() const override;
    void retryFailedLoad() override;
    void addHeaderExtras(kit::View& header) override;
    void openRow(int row) override;
    bool retapNeedsSeveralPanels() const override { return true; }
    void showUserInfo() override;

private:
    ProfileWeiboViewController();
    QString userId() const;
    void lookUp();
    void checkFriendship();
    void sendFollow(bool follow);
    void setFollowButtonsEnabled(bool enabled);

    QVariantMap mCrNumbersDictionary;
    bool m_isMyProfile = false;
    QString m_nickname;
    QString m_lookupRequest;
    bool m_lookupFailed = false;
    QString m_followRequest;
    QString m_friendshipRequest;
    MadeCells<WeiboCell> m_cells;
};
