#include "text/Label.h"
#include "views/Painter.h"

#include <algorithm>

namespace kit {

Label::Label(const QRectF& frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    setOpaque(true);
    setUserInteractionEnabled(false);
}

void Label::setText(const QString& text)
{
    if (text == m_text)
        return;
    m_text = text;
    setNeedsDisplay();
}

void Label::setFont(const Font& font)
{
    m_font = font;
    setNeedsDisplay();
}

void Label::setTextColor(const Color& color)
{
    m_textColor = color;
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(const Color& color)
{
    m_highlightedTextColor = color;
    setNeedsDisplay();
}

void Label::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    setNeedsDisplay();
}

void Label::setNumberOfLines(int lines)
{
    m_lines = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    setNeedsDisplay();
}

void Label::setShadowColor(const Color& color)
{
    m_shadowColor = color;
    setNeedsDisplay();
}

void Label::setShadowOffset(const QSizeF& offset)
{
    m_shadowOffset = offset;
    setNeedsDisplay();
}

void Label::setEnabled(bool enabled)
{
    m_enabled = enabled;
    setNeedsDisplay();
}

QSizeF Label::textSize(double width, double height) const
{
    if (m_text.isEmpty())
        return QSizeF(0, 0);
    const double lh = m_font.lineHeight();
    if (m_lines == 1) {
        const QSizeF one = sizeWithFont(m_text, m_font);
        return QSizeF(width > 0 ? std::min(one.width(), width) : one.width(), lh);
    }
    double limit = height > 0 ? height : 1e9;
    if (m_lines > 0)
        limit = std::min(limit, m_lines * lh);
    const LineBreakMode wrap =
        m_lineBreakMode == LineBreakMode::CharacterWrap ? LineBreakMode::CharacterWrap : LineBreakMode::WordWrap;
    return sizeWithFont(m_text, m_font, QSizeF(width, std::max(limit, lh)), wrap);
}

QRectF Label::textRectForBounds(const QRectF& bounds) const
{
    const QSizeF size = textSize(bounds.width(), bounds.height());
    return QRectF(bounds.x(), bounds.y() + (bounds.height() - size.height()) / 2, bounds.width(), size.height());
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    if (m_lines == 1)
        return textSize(0, 0);
    return textSize(size.width(), 0);
}

void Label::drawRect(Painter& painter, const QRectF&)
{
    if (m_text.isEmpty())
        return;
    const QRectF rect = textRectForBounds(bounds());
    const Color saved = painter.fillColor();
    if (!m_shadowColor.isClear()) {
        painter.setFillColor(m_shadowColor);
        drawInRect(m_text, painter, rect.translated(m_shadowOffset.width(), m_shadowOffset.height()), m_font,
                   m_lineBreakMode, m_alignment);
    }
    Color color = (m_highlighted && !m_highlightedTextColor.isClear()) ? m_highlightedTextColor : m_textColor;
    if (!m_enabled)
        color = color.colorWithAlphaComponent(color.qcolor().alphaF() * 0.5);
    painter.setFillColor(color);
    drawInRect(m_text, painter, rect, m_font, m_lineBreakMode, m_alignment);
    painter.setFillColor(saved);
}

} // namespace kit
