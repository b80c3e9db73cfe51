#include "cells/WeiboCell.h"

#include "Record.h"
#include "controls/Button.h"
#include "images/Image.h"

#include <QUrl>

namespace {

kit::ViewPtr stretchedBackground(const QString& name)
{
    kit::ImagePtr image = kit::Image::imageNamed(name);
    if (image)
        image = image->stretchableImageWithLeftCapWidth(1, 12);
    auto view = std::make_shared<kit::ImageView>();
    view->setImage(image);
    return view;
}

QUrl pictureURL(const QVariantMap& record, const QString& key)
{
    const QString address = kit::str(record, key);
    return address.isEmpty() ? QUrl() : QUrl(address);
}

} // namespace

WeiboCell::WeiboCell(kit::TableViewCellStyle style, const QString& reuseIdentifier)
    : TableViewCell(style, reuseIdentifier)
{
    const kit::ViewPtr& content = contentView();

    m_theContentView = std::make_shared<WeiboCellView>(frame());
    m_theContentView->setTag(DrawingViewTag);
    m_theContentView->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    m_theContentView->setBackgroundColor(kit::Color::clearColor());
    m_theContentView->setOpaque(false);
    content->addSubview(m_theContentView);

    m_avatar = std::make_shared<kit::WebImageView>(QRectF(12, 11, 46, 46));
    m_avatar->setTag(AvatarTag);
    content->addSubview(m_avatar);

    auto avatarButton = std::make_shared<kit::Button>(QRectF(10, 10, 50, 50), kit::ButtonType::Custom);
    const kit::ImagePtr shadow = kit::Image::imageNamed(QStringLiteral("gengral_avatarShadow.png"));
    avatarButton->setBackgroundImage(shadow, kit::ControlStateNormal);
    avatarButton->setBackgroundImage(shadow, kit::ControlStateHighlighted);
    // The button belongs to this cell's content view, so it never outlives the cell.
    avatarButton->addTarget(
        this, [this](kit::Control*) { onButtonAvatarTouched(); }, kit::ControlEventTouchUpInside);
    content->addSubview(avatarButton);

    m_pictureFrame = std::make_shared<kit::ImageView>(QRectF(360, 10, 105, 118));
    m_pictureFrame->setTag(PictureFrameTag);
    m_pictureFrame->setImage(kit::Image::imageNamed(QStringLiteral("gengral_picBg.png")));
    m_pictureFrame->setHidden(true);
    content->addSubview(m_pictureFrame);

    m_thumbnail = std::make_shared<UIImageViewWithCache>(QRectF(362, 10, 100, 100));
    m_thumbnail->setTag(ThumbnailTag);
    m_thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);
    m_thumbnail->setClipsToBounds(true);
    content->addSubview(m_thumbnail);

    setBackgroundView(stretchedBackground(QStringLiteral("gengral_cellBg.png")));
    setSelectedBackgroundView(stretchedBackground(QStringLiteral("gengral_cellActive_bg.png")));
}

void WeiboCell::setInfo(QVariantMap& info, int row, const QVariantMap& crNumbersDict)
{
    show(info, row, &crNumbersDict);
}

void WeiboCell::setInfo(QVariantMap& info, int row) { show(info, row, nullptr); }

void WeiboCell::show(QVariantMap& info, int row, const QVariantMap* crNumbersDict)
{
    mRow = row;

    static const kit::ImagePtr avatarPlaceholder = kit::Image::imageNamed(QStringLiteral("thumb_default.png"));
    static const kit::ImagePtr picturePlaceholder = kit::Image::imageNamed(QStringLiteral("gengral_picIco"));

    // A record without an author shows the placeholder only.
    m_avatar->setImageWithURL(pictureURL(kit::rec(info, QStringLiteral("user")), QStringLiteral("profile_image_url")),
                              avatarPlaceholder);

    // A reused cell may have switched to aspect fit for a narrow picture.
    m_thumbnail->setContentMode(kit::ContentMode::ScaleAspectFill);

    const QVariantMap calculated = kit::rec(info, QStringLiteral("calculatedInfo"));
    const bool hasPic = kit::str(calculated, QStringLiteral("weiboHasPic")) == QLatin1String("1");
    const bool rtHasPic = kit::str(calculated, QStringLiteral("weiboRTHasPic")) == QLatin1String("1");

    if (hasPic) {
        m_thumbnail->setImageWithURL(pictureURL(info, QStringLiteral("thumbnail_pic")), picturePlaceholder);
        m_thumbnail->setHidden(false);
        m_pictureFrame->setHidden(false);
        m_pictureFrame->setFrame(QRectF(368, 25, 105, 118));
        m_thumbnail->setFrame(QRectF(376, 51, 80, 80));
    } else if (rtHasPic) {
        m_thumbnail->setImageWithURL(
            pictureURL(kit::rec(info, QStringLiteral("retweeted_status")), QStringLiteral("thumbnail_pic")),
            picturePlaceholder);
        m_thumbnail->setHidden(false);
        // The quoted post's picture sits beside the quote, below the post's own text.
        const int textHeight = kit::intValue(info.value(QStringLiteral("weiboTextHeight")));
        m_pictureFrame->setHidden(false);
        m_pictureFrame->setFrame(QRectF(368, textHeight + 53, 105, 118));
        m_thumbnail->setFrame(QRectF(376, textHeight + 79, 80, 80));
    } else {
        m_thumbnail->setHidden(true);
        m_pictureFrame->setHidden(true);
    }

    if (crNumbersDict) {
        const QString id = kit::str(info, QStringLiteral("id"));
        const auto counts = crNumbersDict->constFind(id);
        if (counts != crNumbersDict->constEnd())
            info.insert(QStringLiteral("crNum"), counts.value());
    }

    // The drawing view takes the record last, so it draws the counts stored just above.
    m_theContentView->setInfo(info);
}

void WeiboCell::onButtonAvatarTouched()
{
    if (m_delegate)
        m_delegate->onUserAvatarTouched(mRow);
}
