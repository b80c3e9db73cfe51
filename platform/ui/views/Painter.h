#pragma once
// The drawing context handed to drawRect(): a QPainter plus the current fill colour that text
// drawing uses.
#include "views/Color.h"
#include <QPainter>

namespace kit {

class Painter {
public:
    explicit Painter(QPainter& painter) : m_painter(painter) {}

    QPainter& qpainter() { return m_painter; }

    void setFillColor(const Color& color) { m_fill = color; }
    const Color& fillColor() const { return m_fill; }
    void setStrokeColor(const Color& color) { m_stroke = color; }
    const Color& strokeColor() const { return m_stroke; }

    void fillRect(const QRectF& rect); // with the fill colour
    void fillRect(const QRectF& rect, const Color& color);
    // Antialiased, with a plain colour.
    void fillRoundedRect(const QRectF& rect, double radius, const Color& color);
    void strokeRect(const QRectF& rect, double lineWidth = 1);
    void drawLine(const QPointF& from, const QPointF& to, double lineWidth = 1);

    void save()
    {
        m_painter.save();
        m_saved = m_fill;
    }
    void restore()
    {
        m_painter.restore();
        m_fill = m_saved;
    }

private:
    QPainter& m_painter;
    Color m_fill = Color::blackColor();
    Color m_saved = Color::blackColor();
    Color m_stroke = Color::blackColor();
};

} // namespace kit
