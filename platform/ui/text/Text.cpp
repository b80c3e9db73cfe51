#include "text/Text.h"
#include "text/EmojiMapping.h"
#include "text/MeasureCache.h"
#include "views/Painter.h"

#include <QFontMetricsF>
#include <QTextLayout>
#include <cmath>
#include <limits>

namespace kit {

namespace {

constexpr double kUnlimited = 1e9;

QTextOption::WrapMode wrapFor(LineBreakMode mode)
{
    // Truncating modes wrap like word wrap and truncate only the last line.
    return mode == LineBreakMode::CharacterWrap ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
}

bool truncates(LineBreakMode mode)
{
    return mode == LineBreakMode::HeadTruncation || mode == LineBreakMode::TailTruncation ||
           mode == LineBreakMode::MiddleTruncation;
}

// Every measuring and drawing path lays its text out through here, so the emoji mapping is
// applied once and identically on both sides.
QString forLayout(const QString& text)
{
    QString s = emojiDisplayText(text);
    s.replace(QLatin1Char('\n'), QChar::LineSeparator);
    s.replace(QLatin1String("\r"), QString());
    return s;
}

// One layout of a text in lines of `width`, at most `maxLines` of them, line i at y = i * lineHeight.
struct Lines {
    QTextLayout layout;
    int count = 0;
    double widest = 0;
    bool complete = true; // every character is in a laid-out line
    double lineHeight = 0;

    Lines(const QString& text, const Font& font, double width, LineBreakMode mode, int maxLines)
        : layout(forLayout(text), font.qfont())
    {
        lineHeight = font.lineHeight();
        QTextOption option;
        option.setWrapMode(width >= kUnlimited ? QTextOption::NoWrap : wrapFor(mode));
        option.setUseDesignMetrics(true);
        layout.setTextOption(option);
        layout.setCacheEnabled(true);
        layout.beginLayout();
        const int length = int(layout.text().size());
        int end = 0;
        while (count < maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(std::min(width, kUnlimited));
            line.setPosition(QPointF(0, count * lineHeight));
            widest = std::max(widest, double(line.naturalTextWidth()));
            end = line.textStart() + line.textLength();
            ++count;
        }
        layout.endLayout();
        complete = end >= length;
    }
};

int linesThatFit(double height, double lineHeight)
{
    if (height >= kUnlimited || lineHeight <= 0)
        return std::numeric_limits<int>::max();
    return std::max(1, int(std::floor(height / lineHeight + 1e-6)));
}

Qt::TextElideMode elideFor(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::HeadTruncation: return Qt::ElideLeft;
    case LineBreakMode::MiddleTruncation: return Qt::ElideMiddle;
    default: return Qt::ElideRight;
    }
}

double alignOffset(TextAlignment alignment, double boxWidth, double lineWidth)
{
    switch (alignment) {
    case TextAlignment::Center: return std::max(0.0, (boxWidth - lineWidth) / 2);
    case TextAlignment::Right: return std::max(0.0, boxWidth - lineWidth);
    default: return 0;
    }
}

} // namespace

QSizeF sizeWithFont(const QString& text, const Font& font)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    return MeasureCache::sizeFor(
        MeasureCache::keyFor(text, font, kUnlimited, int(LineBreakMode::Clip), kUnlimited), [&] {
            Lines lines(text, font, kUnlimited, LineBreakMode::Clip, std::numeric_limits<int>::max());
            return QSizeF(lines.widest, lines.count * lines.lineHeight);
        });
}

QSizeF sizeWithFont(const QString& text, const Font& font, const QSizeF& constrainedToSize, LineBreakMode mode)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const double width = constrainedToSize.width() > 0 ? constrainedToSize.width() : kUnlimited;
    const double height = constrainedToSize.height() > 0 ? constrainedToSize.height() : kUnlimited;
    return MeasureCache::sizeFor(MeasureCache::keyFor(text, font, width, int(mode), height), [&] {
        Lines lines(text, font, width, mode, linesThatFit(height, font.lineHeight()));
        return QSizeF(std::min(lines.widest, width), lines.count * lines.lineHeight);
    });
}

QSizeF sizeWithFont(const QString& text, const Font& font, double width, LineBreakMode)
{
    QSizeF size = sizeWithFont(text, font);
    if (width > 0)
        size.setWidth(std::min(size.width(), width));
    return size;
}

QSizeF drawInRect(const QString& text, Painter& painter, const QRectF& rect, const Font& font, LineBreakMode mode,
                  TextAlignment alignment)
{
    if (text.isEmpty() || rect.width() <= 0)
        return QSizeF(0, 0);
    const int maxLines = linesThatFit(rect.height() > 0 ? rect.height() : kUnlimited, font.lineHeight());
    const bool singleLine = mode == LineBreakMode::Clip || (truncates(mode) && maxLines == 1);
    Lines lines(text, font, singleLine ? kUnlimited : rect.width(), mode, singleLine ? 1 : maxLines);
    QPainter& p = painter.qpainter();
    p.save();
    p.setPen(painter.fillColor().qcolor());
    p.setFont(font.qfont());
    const bool elide = truncates(mode) && (!lines.complete || (singleLine && lines.widest > rect.width()));
    double widest = 0;
    for (int i = 0; i < lines.count; ++i) {
        QTextLine line = lines.layout.lineAt(i);
        const QPointF at(rect.x(), rect.y() + i * lines.lineHeight);
        if (elide && i == lines.count - 1) {
            const QString rest =
                lines.layout.text().mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            const QString shown = QFontMetricsF(font.qfont()).elidedText(rest, elideFor(mode), rect.width());
            Lines last(shown, font, kUnlimited, LineBreakMode::Clip, 1);
            const double w = last.count ? last.layout.lineAt(0).naturalTextWidth() : 0;
            last.layout.draw(&p, at + QPointF(alignOffset(alignment, rect.width(), w), 0));
            widest = std::max(widest, w);
        } else {
            const double w = line.naturalTextWidth();
            if (singleLine && mode == LineBreakMode::Clip)
                p.setClipRect(rect, Qt::IntersectClip);
            // The line carries its own y within the layout.
            line.draw(&p, rect.topLeft() + QPointF(alignOffset(alignment, rect.width(), w), 0));
            widest = std::max(widest, std::min(w, rect.width()));
        }
    }
    p.restore();
    return QSizeF(widest, lines.count * lines.lineHeight);
}

QSizeF drawAtPoint(const QString& text, Painter& painter, const QPointF& point, const Font& font)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    Lines lines(text, font, kUnlimited, LineBreakMode::Clip, std::numeric_limits<int>::max());
    QPainter& p = painter.qpainter();
    p.save();
    p.setPen(painter.fillColor().qcolor());
    lines.layout.draw(&p, point);
    p.restore();
    return QSizeF(lines.widest, lines.count * lines.lineHeight);
}

} // namespace kit
