#pragma once
// A user row of the follows, followers, group-member and correspondents lists: avatar, name,
// location and the three counts.
#include "images/WebImageView.h"
#include "lists/TableViewCell.h"
#include "text/Label.h"

#include <QVariantMap>

class UserCellDelegate {
public:
    virtual ~UserCellDelegate() = default;
    virtual void onUserAvatarTouched(int row) = 0;
};

class UserCell : public kit::TableViewCell {
public:
    enum Tag {
        AvatarTag = 3002,
        NameTag = 3003,
        LocationTag = 3004,
        FollowsTag = 3005,
        FollowersTag = 3006,
        PostsTag = 3007
    };
    static constexpr double kRowHeight = 60;

    UserCell(kit::TableViewCellStyle style, const QString& reuseIdentifier);

    void setInfo(const QVariantMap& info, int row);

    // Not owned; the panel that makes the cell clears it when it goes.
    UserCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(UserCellDelegate* delegate) { m_delegate = delegate; }
    int row() const { return mRow; }

    const kit::LabelPtr& label(Tag tag) const;

private:
    kit::LabelPtr addLabel(const QRectF& frame, Tag tag, const kit::Font& font, double white, const QString& text);

    kit::WebImageViewPtr m_avatar;
    kit::LabelPtr m_name, m_location, m_follows, m_followers, m_posts;
    int mRow = 0;
    UserCellDelegate* m_delegate = nullptr;
};

using UserCellPtr = std::shared_ptr<UserCell>;
