#pragma once
// Draws a received comment: the commenter's name, the comment, the commented post's line on its
// quote background and the time. Vertical places come from the heights the row-height routine
// stored in the record; the texts are drawn in the boxes they were measured for.
#include "views/View.h"

#include <QVariantMap>

class MyCommentCellView : public kit::View {
public:
    explicit MyCommentCellView(const QRectF& frame = QRectF());

    // Keeps the record (an implicitly shared copy) and schedules a redraw.
    void setInfo(const QVariantMap& info);
    const QVariantMap& info() const { return mInfo; }

    void drawRect(kit::Painter& painter, const QRectF& rect) override;

private:
    QVariantMap mInfo;
};
