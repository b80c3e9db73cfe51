#include "people/MyCommentCell.h"

#include "common/AppUtilMetrics.h"
#include "images/Image.h"
#include "images/ImageView.h"

#include <Record.h>

#include <QUrl>

namespace {

kit::ViewPtr stretchedBackground(const QString& name)
{
    kit::ImagePtr image = kit::Image::imageNamed(name);
    return std::make_shared<kit::ImageView>(image ? image->stretchableImageWithLeftCapWidth(1, 12) : image);
}

// The reply button's size, and how far its top lies above the row's bottom.
constexpr double kReplySize = 35;
constexpr double kReplyAboveBottom = 40;

} // namespace

MyCommentCell::MyCommentCell(kit::TableViewCellStyle style, const QString& reuseIdentifier)
    : kit::TableViewCell(style, reuseIdentifier)
{
    setBackgroundView(stretchedBackground(QStringLiteral("gengral_cellBg.png")));
    setSelectedBackgroundView(stretchedBackground(QStringLiteral("gengral_cellActive_bg.png")));
    const kit::ViewPtr& content = contentView();

    m_theContentView = std::make_shared<MyCommentCellView>(frame());
    m_theContentView->setBackgroundColor(kit::Color::clearColor());
    m_theContentView->setOpaque(false);
    m_theContentView->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    m_theContentView->setTag(DrawingViewTag);
    content->addSubview(m_theContentView);

    m_avatar = std::make_shared<kit::WebImageView>(QRectF(10, 10, 50, 50));
    m_avatar->setTag(AvatarTag);
    content->addSubview(m_avatar);

    // The buttons belong to this cell's content view, so they never outlive the cell.
    m_avatarButton = std::make_shared<kit::Button>(QRectF(10, 10, 50, 50), kit::ButtonType::Custom);
    m_avatarButton->setBackgroundColor(kit::Color::clearColor());
    m_avatarButton->addTarget(
        this, [this](kit::Control*) { onButtonAvatarTouched(); }, kit::ControlEventTouchUpInside);
    content->addSubview(m_avatarButton);

    m_reply = std::make_shared<kit::Button>(QRectF(), kit::ButtonType::Custom);
    m_reply->setTag(ReplyTag);
    m_reply->setImage(kit::Image::imageNamed(QStringLiteral("comment_cell_cmtBtn.png")), kit::ControlStateNormal);
    m_reply->setImage(kit::Image::imageNamed(QStringLiteral("comment_cell_cmtActive.png")),
                      kit::ControlStateHighlighted);
    m_reply->addTarget(
        this, [this](kit::Control*) { onButtonReplyTouched(); }, kit::ControlEventTouchUpInside);
    content->addSubview(m_reply);
}

void MyCommentCell::setInfo(const QVariantMap& info, int row)
{
    mRow = row;
    m_theContentView->setInfo(info);
    static const kit::ImagePtr placeholder = kit::Image::imageNamed(QStringLiteral("thumb_default.png"));
    const QString avatar = kit::str(kit::rec(info, QStringLiteral("user")), QStringLiteral("profile_image_url"));
    m_avatar->setImageWithURL(avatar.isEmpty() ? QUrl() : QUrl(avatar), placeholder);
    // At the row's bottom, with or without a commented post.
    const int rowHeight = AppUtil::myCommentRowHeight(info);
    m_reply->setFrame(QRectF(420, rowHeight - kReplyAboveBottom, kReplySize, kReplySize));
}

void MyCommentCell::onButtonAvatarTouched()
{
    if (m_delegate)
        m_delegate->onUserAvatarTouched(mRow);
}

void MyCommentCell::onButtonReplyTouched()
{
    if (m_delegate)
        m_delegate->onCommentReplyTouched(mRow);
}
