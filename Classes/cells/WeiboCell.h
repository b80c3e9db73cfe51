#pragma once
// A row of a post list: the avatar with its tappable frame, the picture frame and thumbnail as
// real views, and one drawing view for every text. The row's layout comes from the height keys
// the row-height routine wrote into the record.
#include "cells/WeiboCellDelegate.h"
#include "cells/WeiboCellView.h"
#include "common/UIImageViewWithCache.h"
#include "images/WebImageView.h"
#include "lists/TableViewCell.h"

#include <QVariantMap>

class WeiboCell : public kit::TableViewCell {
public:
    // Tags of the content view's subviews (the panels find them again by tag).
    enum Tag { DrawingViewTag = 3001, AvatarTag = 3002, ThumbnailTag = 3003, PictureFrameTag = 3004 };

    WeiboCell(kit::TableViewCellStyle style, const QString& reuseIdentifier);

    // Shows `info`, the list's own record: a counts record found in `crNumbersDict` under the
    // post's id is stored into it as "crNum" and stays there for later cells.
    void setInfo(QVariantMap& info, int row, const QVariantMap& crNumbersDict);
    void setInfo(QVariantMap& info, int row);

    // Not owned; the panel that makes the cell outlives it.
    WeiboCellDelegate* delegate() const { return m_delegate; }
    void setDelegate(WeiboCellDelegate* delegate) { m_delegate = delegate; }

    void onButtonAvatarTouched();

    const std::shared_ptr<WeiboCellView>& theContentView() const { return m_theContentView; }
    int row() const { return mRow; }

private:
    void show(QVariantMap& info, int row, const QVariantMap* crNumbersDict);

    std::shared_ptr<WeiboCellView> m_theContentView;
    kit::WebImageViewPtr m_avatar;
    kit::ImageViewPtr m_pictureFrame;
    std::shared_ptr<UIImageViewWithCache> m_thumbnail;
    int mRow = 0;
    WeiboCellDelegate* m_delegate = nullptr;
};

using WeiboCellPtr = std::shared_ptr<WeiboCell>;
