#include "images/ImageView.h"
#include "views/Painter.h"

#include <algorithm>

namespace kit {

ImageView::ImageView(const QRectF& frame) : View(frame)
{
    setUserInteractionEnabled(false);
    setOpaque(false);
}

ImageView::ImageView(const ImagePtr& image) : ImageView(QRectF(QPointF(0, 0), image ? image->size() : QSizeF()))
{
    m_image = image;
}

void ImageView::setImage(const ImagePtr& image)
{
    // Comparing pointers is enough, because a shared Image is immutable.
    if (image == m_image)
        return;
    m_image = image;
    setNeedsDisplay();
}

void ImageView::setHighlightedImage(const ImagePtr& image)
{
    m_highlightedImage = image;
    setNeedsDisplay();
}

void ImageView::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

QSizeF ImageView::sizeThatFits(const QSizeF&) const { return m_image ? m_image->size() : QSizeF(0, 0); }

QRectF ImageView::imageRect(const QSizeF& s, const QRectF& b, ContentMode mode)
{
    if (s.isEmpty())
        return QRectF();
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return b;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        const double sx = b.width() / s.width(), sy = b.height() / s.height();
        const double k = mode == ContentMode::ScaleAspectFit ? std::min(sx, sy) : std::max(sx, sy);
        const QSizeF d(s.width() * k, s.height() * k);
        return QRectF(b.center().x() - d.width() / 2, b.center().y() - d.height() / 2, d.width(), d.height());
    }
    default: break;
    }
    double x = b.center().x() - s.width() / 2, y = b.center().y() - s.height() / 2;
    switch (mode) {
    case ContentMode::Top: y = b.top(); break;
    case ContentMode::Bottom: y = b.bottom() - s.height(); break;
    case ContentMode::Left: x = b.left(); break;
    case ContentMode::Right: x = b.right() - s.width(); break;
    case ContentMode::TopLeft:
        x = b.left();
        y = b.top();
        break;
    case ContentMode::TopRight:
        x = b.right() - s.width();
        y = b.top();
        break;
    case ContentMode::BottomLeft:
        x = b.left();
        y = b.bottom() - s.height();
        break;
    case ContentMode::BottomRight:
        x = b.right() - s.width();
        y = b.bottom() - s.height();
        break;
    default: break;
    }
    return QRectF(QPointF(x, y), s);
}

void ImageView::drawRect(Painter& painter, const QRectF&)
{
    // Without a highlighted image, a highlighted view keeps showing the normal one.
    const ImagePtr& image = (m_highlighted && m_highlightedImage) ? m_highlightedImage : m_image;
    if (!image)
        return;
    image->drawInRect(painter, imageRect(image->size(), bounds(), contentMode()));
}

} // namespace kit
