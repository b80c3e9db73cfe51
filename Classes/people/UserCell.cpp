#include "people/UserCell.h"

#include "images/Image.h"
#include "images/ImageView.h"

#include <Record.h>

UserCell::UserCell(kit::TableViewCellStyle style, const QString& reuseIdentifier)
    : kit::TableViewCell(style, reuseIdentifier)
{
    if (kit::ImagePtr bg = kit::Image::imageNamed(QStringLiteral("profile_follow_cellBg.png")))
        setBackgroundView(std::make_shared<kit::ImageView>(bg->stretchableImageWithLeftCapWidth(1, 12)));

    m_avatar = std::make_shared<kit::WebImageView>(QRectF(12, 6, 48, 48));
    m_avatar->setTag(AvatarTag);
    contentView()->addSubview(m_avatar);

    m_name = addLabel(QRectF(64, 10, 200, 16), NameTag, kit::Font::boldSystemFontOfSize(16), 0.0, QString());
    m_location =
        addLabel(QRectF(279, 10, 200, 14), LocationTag, kit::Font::systemFontOfSize(14), 0.2, QStringLiteral("北京"));
    m_follows =
        addLabel(QRectF(64, 36, 200, 14), FollowsTag, kit::Font::systemFontOfSize(14), 0.3, QStringLiteral("关注"));
    m_followers =
        addLabel(QRectF(166, 36, 200, 14), FollowersTag, kit::Font::systemFontOfSize(14), 0.3, QStringLiteral("粉丝"));
    m_posts =
        addLabel(QRectF(280, 36, 200, 14), PostsTag, kit::Font::systemFontOfSize(14), 0.3, QStringLiteral("微博"));
}

kit::LabelPtr UserCell::addLabel(const QRectF& frame, Tag tag, const kit::Font& font, double white, const QString& text)
{
    auto label = std::make_shared<kit::Label>(frame);
    label->setTag(tag);
    label->setFont(font);
    label->setTextColor(kit::Color::colorWithWhite(white, 1.0));
    label->setHighlightedTextColor(kit::Color::whiteColor());
    label->setBackgroundColor(kit::Color::clearColor());
    label->setText(text);
    contentView()->addSubview(label);
    return label;
}

const kit::LabelPtr& UserCell::label(Tag tag) const
{
    switch (tag) {
    case NameTag: return m_name;
    case LocationTag: return m_location;
    case FollowsTag: return m_follows;
    case FollowersTag: return m_followers;
    default: return m_posts;
    }
}

void UserCell::setInfo(const QVariantMap& info, int row)
{
    mRow = row;
    m_avatar->setImageWithURL(QUrl(kit::str(info, QStringLiteral("profile_image_url"))),
                              kit::Image::imageNamed(QStringLiteral("thumb_default.png")));
    m_name->setText(kit::str(info, QStringLiteral("screen_name")));
    m_location->setText(kit::str(info, QStringLiteral("location")));
    m_follows->setText(QStringLiteral("关注：%1").arg(kit::str(info, QStringLiteral("friends_count"))));
    m_followers->setText(QStringLiteral("粉丝：%1").arg(kit::str(info, QStringLiteral("followers_count"))));
    m_posts->setText(QStringLiteral("微博：%1").arg(kit::str(info, QStringLiteral("statuses_count"))));
}
