#pragma once
// A comment row of the post detail: the commenter's avatar (a tap opens the profile), the
// "name: text" in the wrap mode its height was measured with, the time and source, and a reply
// button.
#include "controls/Button.h"
#include "images/WebImageView.h"
#include "lists/TableViewCell.h"
#include "text/Label.h"

#include <QVariantMap>

class WeiboReviewCellDelegate {
public:
    virtual ~WeiboReviewCellDelegate() = default;
    virtual void onUserAvatarTouched(int row) = 0;
    virtual void onReplyCommentTouched(int row) = 0;
};

class WeiboReviewCell : public kit::TableViewCell {
public:
    enum Tag { AvatarTag = 3002, TextTag = 3004, TimeTag = 3005, ReplyTag = 3006 };
    static constexpr double kTextWidth = 380;
    static constexpr double kTextHeightLimit = 1000;
    static constexpr int kRowExtra = 53;

    WeiboReviewCell(kit::TableViewCellStyle style, const QString& reuseIdentifier);

    // The row's text ("name: text"), measured and drawn alike: at 13 points, wrapped at any
    // character.
    static kit::Font textFont() { return kit::Font::systemFontOfSize(13); }
    static constexpr kit::LineBreakMode kTextWrap = kit::LineBreakMode::CharacterWrap;
    static QString rowText(const QVariantMap& comment);
    // Measures the row's text, stores the height into `comment` ("contentTextHeight") and
    // returns the row's height.
    static int heightForComment(QVariantMap& comment);

    void setInfo(const QVariantMap& info, int row);

    WeiboReviewCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(WeiboReviewCellDelegate* delegate) { m_delegate = delegate; }
    int row() const { return mRow; }

    void onButtonAvatarTouched();
    void onButtonReplyTouched(kit::Control* sender);

    const kit::ButtonPtr& replyButton() const { return m_reply; }
    const kit::ButtonPtr& avatarButton() const { return m_avatarButton; }
    const kit::LabelPtr& timeLabel() const { return m_time; }
    QString shownText() const;

private:
    class TextView;
    kit::WebImageViewPtr m_avatar;
    kit::ButtonPtr m_avatarButton;
    std::shared_ptr<TextView> m_text;
    kit::LabelPtr m_time;
    kit::ButtonPtr m_reply;
    int mRow = 0;
    WeiboReviewCellDelegate* m_delegate = nullptr;
};

using WeiboReviewCellPtr = std::shared_ptr<WeiboReviewCell>;
