#pragma once
// A row of the received comments: the commenter's avatar (a tap opens the profile), the drawing
// view with every text, and a reply button at the row's bottom right.
#include "people/MyCommentCellView.h"

#include "controls/Button.h"
#include "images/WebImageView.h"
#include "lists/TableViewCell.h"

#include <QVariantMap>

class MyCommentCellDelegate {
public:
    virtual ~MyCommentCellDelegate() = default;
    virtual void onUserAvatarTouched(int row) = 0;
    virtual void onCommentReplyTouched(int row) = 0;
};

class MyCommentCell : public kit::TableViewCell {
public:
    enum Tag { DrawingViewTag = 3001, AvatarTag = 3002, ReplyTag = 3004 };

    MyCommentCell(kit::TableViewCellStyle style, const QString& reuseIdentifier);

    // `info` is a comment record measured by calcHeightForMyComment.
    void setInfo(const QVariantMap& info, int row);

    // Not owned; the panel that makes the cell clears it when it goes.
    MyCommentCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(MyCommentCellDelegate* delegate) { m_delegate = delegate; }
    int row() const { return mRow; }

    void onButtonAvatarTouched();
    void onButtonReplyTouched();

    const std::shared_ptr<MyCommentCellView>& theContentView() const { return m_theContentView; }
    const kit::ButtonPtr& avatarButton() const { return m_avatarButton; }
    const kit::ButtonPtr& replyButton() const { return m_reply; }

private:
    std::shared_ptr<MyCommentCellView> m_theContentView;
    kit::WebImageViewPtr m_avatar;
    kit::ButtonPtr m_avatarButton;
    kit::ButtonPtr m_reply;
    int mRow = 0;
    MyCommentCellDelegate* m_delegate = nullptr;
};

using MyCommentCellPtr = std::shared_ptr<MyCommentCell>;
