#pragma once
// A label: text drawn vertically centred in its frame. Defaults: opaque white background, system
// font 17, black, left aligned, one line with tail truncation, no touches. A line higher than the
// frame is centred on it and drawn whole: the glyphs are not clipped to the frame.
#include "text/Font.h"
#include "text/Text.h"
#include "views/View.h"
#include <QString>

namespace kit {

class Label : public View {
public:
    explicit Label(const QRectF& frame = QRectF());

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    const Color& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(const Color& color);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    // 0 = as many lines as fit.
    int numberOfLines() const { return m_lines; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    // No shadow while the shadow colour is clear.
    const Color& shadowColor() const { return m_shadowColor; }
    void setShadowColor(const Color& color);
    QSizeF shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(const QSizeF& offset);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void drawRect(Painter& painter, const QRectF& rect) override;
    EdgeInsets drawingOverflow() const override;
    // The rect the text takes within `bounds` (vertically centred).
    QRectF textRectForBounds(const QRectF& bounds) const;

private:
    QSizeF textSize(double width, double height) const;
    void changed();
    // Worked out again after a change of what the text rect depends on.
    mutable EdgeInsets m_overflow;
    mutable QSizeF m_overflowFor{-1, -1};
    QString m_text;
    Font m_font = Font::systemFontOfSize(17);
    Color m_textColor = Color::blackColor();
    Color m_highlightedTextColor;
    Color m_shadowColor;
    QSizeF m_shadowOffset{0, -1};
    TextAlignment m_alignment = TextAlignment::Left;
    LineBreakMode m_lineBreakMode = LineBreakMode::TailTruncation;
    int m_lines = 1;
    bool m_highlighted = false;
    bool m_enabled = true;
};

using LabelPtr = std::shared_ptr<Label>;

} // namespace kit
