#pragma once
// Draws every text of a post row in one pass: author, time, text, the quoted post on its bubble,
// the source line and the counts. Vertical positions come from the height keys the row-height
// routine left in the record; no text height is measured here.
#include "views/View.h"

#include <QVariantMap>

class WeiboCellView : public kit::View {
public:
    explicit WeiboCellView(const QRectF& frame = QRectF());

    // Keeps the record to draw (an implicitly shared copy, so a list that changes meanwhile
    // cannot leave the view pointing at a dropped record) and schedules a redraw.
    void setInfo(const QVariantMap& info);
    const QVariantMap& info() const { return mInfo; }

    void drawRect(kit::Painter& painter, const QRectF& rect) override;

private:
    QVariantMap mInfo;
};
