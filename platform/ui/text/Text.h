#pragma once
// Text measuring and drawing with one layout engine (QTextLayout), so a measured height is the
// height the same text takes when drawn. Both show the service's private-use emoji as standard
// emoji (EmojiMapping.h); pass the stored text unmapped.
#include "text/Font.h"
#include <QRectF>
#include <QSizeF>
#include <QString>

namespace kit {

class Painter;

enum class LineBreakMode {
    WordWrap,      // breaks between words; a word longer than the line breaks between characters
    CharacterWrap, // breaks between any two characters
    Clip,
    HeadTruncation,
    TailTruncation,
    MiddleTruncation,
};

enum class TextAlignment { Left, Center, Right };

// One line, no wrapping.
QSizeF sizeWithFont(const QString& text, const Font& font);
// Lays the text out in lines of at most constrainedToSize.width(); the height is the number of
// lines times the line height, capped at the lines that fit in constrainedToSize.height().
// The width is the widest line's.
QSizeF sizeWithFont(const QString& text, const Font& font, const QSizeF& constrainedToSize,
                    LineBreakMode lineBreakMode);
// One line at most `width` wide (truncated per the mode).
QSizeF sizeWithFont(const QString& text, const Font& font, double width, LineBreakMode lineBreakMode);

// Draws in the painter's fill colour, in lines as sizeWithFont() lays them out; only whole lines
// that fit in `rect` are drawn (at least the first). Returns the size of what was drawn.
QSizeF drawInRect(const QString& text, Painter& painter, const QRectF& rect, const Font& font,
                  LineBreakMode lineBreakMode = LineBreakMode::WordWrap, TextAlignment alignment = TextAlignment::Left);
// One line at `point` (its top-left), no wrapping.
QSizeF drawAtPoint(const QString& text, Painter& painter, const QPointF& point, const Font& font);

} // namespace kit
