#include "detail/WeiboReviewCell.h"

#include "core/AppUtil.h"
#include "core/util.h"

#include "images/Image.h"
#include "images/ImageView.h"
#include "text/Text.h"
#include "views/Painter.h"

#include <Record.h>

// The row's text, drawn in the box its measured height gives.
class WeiboReviewCell::TextView : public kit::View {
public:
    TextView()
    {
        setBackgroundColor(kit::Color::clearColor());
        setOpaque(false);
        setUserInteractionEnabled(false);
    }
    void setText(const QString& text)
    {
        m_text = text;
        setNeedsDisplay();
    }
    const QString& text() const { return m_text; }
    void drawRect(kit::Painter& painter, const QRectF&) override
    {
        painter.setFillColor(kit::Color::blackColor());
        // The stored height lost the measured height's fraction: one point more holds every line
        // that was measured and never one more.
        const QRectF box = bounds();
        kit::drawInRect(m_text, painter, QRectF(box.x(), box.y(), box.width(), box.height() + 1), textFont(),
                        kTextWrap);
    }

private:
    QString m_text;
};

WeiboReviewCell::WeiboReviewCell(kit::TableViewCellStyle style, const QString& reuseIdentifier)
    : kit::TableViewCell(style, reuseIdentifier)
{
    setSelectionStyle(kit::TableViewCellSelectionStyle::None);
    if (kit::ImagePtr bg = kit::Image::imageNamed(QStringLiteral("weibo_review_cellBg.png")))
        setBackgroundView(std::make_shared<kit::ImageView>(bg->stretchableImageWithLeftCapWidth(1, 12)));
    const kit::ViewPtr& content = contentView();

    m_avatar = std::make_shared<kit::WebImageView>(QRectF(12, 6, 48, 48));
    m_avatar->setTag(AvatarTag);
    content->addSubview(m_avatar);
    m_avatarButton = std::make_shared<kit::Button>(QRectF(10, 10, 50, 50), kit::ButtonType::Custom);
    m_avatarButton->setBackgroundColor(kit::Color::clearColor());
    m_avatarButton->addTarget(
        this, [this](kit::Control*) { onButtonAvatarTouched(); }, kit::ControlEventTouchUpInside);
    content->addSubview(m_avatarButton);

    m_text = std::make_shared<TextView>();
    m_text->setTag(TextTag);
    content->addSubview(m_text);

    m_time = std::make_shared<kit::Label>();
    m_time->setTag(TimeTag);
    m_time->setFont(kit::Font::systemFontOfSize(13));
    m_time->setNumberOfLines(1);
    m_time->setTextColor(kit::Color::colorWithWhite(0.3, 1.0));
    m_time->setBackgroundColor(kit::Color::clearColor());
    content->addSubview(m_time);

    m_reply = std::make_shared<kit::Button>(QRectF(0, 0, 54, 30), kit::ButtonType::Custom);
    m_reply->setTag(ReplyTag);
    m_reply->setImage(kit::Image::imageNamed(QStringLiteral("weibo_review_replyBtn.png")), kit::ControlStateNormal);
    m_reply->addTarget(
        this, [this](kit::Control* sender) { onButtonReplyTouched(sender); }, kit::ControlEventTouchUpInside);
    content->addSubview(m_reply);
}

QString WeiboReviewCell::rowText(const QVariantMap& comment)
{
    const QString name = kit::str(kit::rec(comment, QStringLiteral("user")), QStringLiteral("screen_name"));
    return QStringLiteral("%1: %2").arg(name, AppUtil::weiboDisplayText(comment));
}

int WeiboReviewCell::heightForComment(QVariantMap& comment)
{
    const QString text = rowText(comment);
    const int t =
        text.isEmpty()
            ? 0
            : int(kit::sizeWithFont(text, textFont(), QSizeF(kTextWidth, kTextHeightLimit), kTextWrap).height());
    comment.insert(QStringLiteral("contentTextHeight"), QString::number(t));
    return t + kRowExtra;
}

void WeiboReviewCell::setInfo(const QVariantMap& info, int row)
{
    mRow = row;
    const QVariantMap user = kit::rec(info, QStringLiteral("user"));
    m_avatar->setImageWithURL(QUrl(kit::str(user, QStringLiteral("profile_image_url"))),
                              kit::Image::imageNamed(QStringLiteral("thumb_default.png")));
    const int t = kit::intValue(kit::str(info, QStringLiteral("contentTextHeight")));
    m_text->setText(rowText(info));
    m_text->setFrame(QRectF(70, 10, kTextWidth, t));
    m_time->setText(QStringLiteral("%1   来自(%2)")
                        .arg(convertToTime(kit::str(info, QStringLiteral("created_at"))),
                             kit::str(kit::rec(info, QStringLiteral("source")), QStringLiteral("a"))));
    m_time->setFrame(QRectF(70, t + 32, kTextWidth, 13));
    m_reply->setFrame(QRectF(398, t + 12, 54, 30));
}

QString WeiboReviewCell::shownText() const { return m_text->text(); }

void WeiboReviewCell::onButtonAvatarTouched()
{
    if (m_delegate)
        m_delegate->onUserAvatarTouched(mRow);
}

void WeiboReviewCell::onButtonReplyTouched(kit::Control*)
{
    if (m_delegate)
        m_delegate->onReplyCommentTouched(mRow);
}
