#pragma once
// The profile panel: one user's header (picture, name, region, bio, counts), follow and
// unfollow, a post to the user, the posts, follows and followers tabs, and the user's posts
// page by page.
#include "views/ViewController.h"

#include <QString>
#include <QVariantMap>

class ProfileWeiboViewController : public kit::ViewController {
public:
    static constexpr double kPanelWidth = 477;

    // Shows `info` (a user record) 0.2 s after it is created.
    explicit ProfileWeiboViewController(const QVariantMap& info);
    // Looks the user up by nickname (percent escapes are replaced first); shows it when the
    // service answers.
    static std::shared_ptr<ProfileWeiboViewController> withNickname(const QString& nickname);

    const QVariantMap& userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }

private:
    ProfileWeiboViewController() = default;
    QVariantMap m_userInfo;
};
