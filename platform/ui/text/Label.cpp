#include "text/Label.h"
#include "views/Painter.h"

#include <algorithm>
#include <cmath>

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
    changed();
}

void Label::setFont(const Font& font)
{
    m_font = font;
    changed();
}

void Label::setTextColor(const Color& color)
{
    m_textColor = color;
    changed();
}

void Label::setHighlightedTextColor(const Color& color)
{
    m_highlightedTextColor = color;
    changed();
}

void Label::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    changed();
}

void Label::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    changed();
}

void Label::setNumberOfLines(int lines)
{
    m_lines = std::max(0, lines);
    changed();
}

void Label::setLineBreakMode(LineBreakMode mode)
{
    m_lineBreakMode = mode;
    changed();
}

void Label::setShadowColor(const Color& color)
{
    m_shadowColor = color;
    changed();
}

void Label::setShadowOffset(const QSizeF& offset)
{
    m_shadowOffset = offset;
    changed();
}

void Label::setEnabled(bool enabled)
{
    m_enabled = enabled;
    changed();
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
    // Centres the text vertically: 20 high in bounds of 44 it starts 12 down. The full width is
    // kept so that drawing can align within it.
    return QRectF(bounds.x(), bounds.y() + (bounds.height() - size.height()) / 2, bounds.width(), size.height());
}

QSizeF Label::sizeThatFits(const QSizeF& size) const
{
    // A single line ignores the offered size and reports its natural width.
    if (m_lines == 1)
        return textSize(0, 0);
    return textSize(size.width(), 0);
}

void Label::changed()
{
    m_overflowFor = QSizeF(-1, -1);
    setNeedsDisplay();
}

EdgeInsets Label::drawingOverflow() const
{
    if (m_overflowFor == bounds().size())
        return m_overflow;
    m_overflowFor = bounds().size();
    m_overflow = {};
    if (m_text.isEmpty())
        return m_overflow;
    const QRectF b = bounds();
    QRectF drawn = textRectForBounds(b);
    if (!m_shadowColor.isClear())
        drawn = drawn.united(drawn.translated(m_shadowOffset.width(), m_shadowOffset.height()));
    auto beyond = [](double d) { return d > 0 ? std::ceil(d - 1e-6) : 0.0; };
    m_overflow.top = beyond(b.top() - drawn.top());
    m_overflow.bottom = beyond(drawn.bottom() - b.bottom());
    m_overflow.left = beyond(b.left() - drawn.left());
    m_overflow.right = beyond(drawn.right() - b.right());
    return m_overflow;
}

void Label::drawRect(Painter& painter, const QRectF&)
{
    if (m_text.isEmpty())
        return;
    const QRectF rect = textRectForBounds(bounds());
    // The text is drawn in the painter's fill colour, so the caller's colour is saved here and put
    // back at the end.
    const Color saved = painter.fillColor();
    if (!m_shadowColor.isClear()) {
        painter.setFillColor(m_shadowColor);
        drawInRect(m_text, painter, rect.translated(m_shadowOffset.width(), m_shadowOffset.height()), m_font,
                   m_lineBreakMode, m_alignment);
    }
    // Without a highlighted colour a highlighted label keeps its normal one.
    Color color = (m_highlighted && !m_highlightedTextColor.isClear()) ? m_highlightedTextColor : m_textColor;
    // Halves the colour's own alpha, so 0.8 becomes 0.4. The shadow, already drawn beneath, is not
    // dimmed.
    if (!m_enabled)
        color = color.colorWithAlphaComponent(color.qcolor().alphaF() * 0.5);
    painter.setFillColor(color);
    drawInRect(m_text, painter, rect, m_font, m_lineBreakMode, m_alignment);
    painter.setFillColor(saved);
}

} // namespace kit
