/*
 * Fills and strokes shapes through the wrapped QPainter. Both fillRect forms share one helper that
 * chooses between tiling an image and a plain colour. The shapes that need their own pen or brush
 * set it between a save and a restore, so the caller's settings survive.
 */
#include "views/Painter.h"
#include "images/Image.h"

#include <QPen>

namespace kit {

namespace {
void fill(QPainter& p, const QRectF& rect, const Color& color)
{
    if (color.isPattern()) {
        color.patternImage()->drawAsPattern(p, rect, QPointF(0, 0));
    } else if (!color.isClear()) {
        p.fillRect(rect, color.qcolor());
    }
}
} // namespace

void Painter::fillRect(const QRectF& rect) { fill(m_painter, rect, m_fill); }

void Painter::fillRect(const QRectF& rect, const Color& color) { fill(m_painter, rect, color); }

void Painter::fillRoundedRect(const QRectF& rect, double radius, const Color& color)
{
    // Saves the QPainter directly, since this class's save() would overwrite the single fill
    // colour it remembers for the caller.
    m_painter.save();
    m_painter.setRenderHint(QPainter::Antialiasing);
    // Otherwise the current pen would outline the shape as well.
    m_painter.setPen(Qt::NoPen);
    m_painter.setBrush(color.qcolor());
    m_painter.drawRoundedRect(rect, radius, radius);
    m_painter.restore();
}

void Painter::strokeRect(const QRectF& rect, double lineWidth)
{
    m_painter.save();
    m_painter.setPen(QPen(m_stroke.qcolor(), lineWidth));
    m_painter.setBrush(Qt::NoBrush);
    m_painter.drawRect(rect);
    m_painter.restore();
}

void Painter::drawLine(const QPointF& from, const QPointF& to, double lineWidth)
{
    m_painter.save();
    m_painter.setPen(QPen(m_stroke.qcolor(), lineWidth));
    m_painter.drawLine(from, to);
    m_painter.restore();
}

} // namespace kit
