#include "text/Text.h"
#include "text/LaidOutText.h"
#include "text/MeasureCache.h"
#include "views/Painter.h"

#include <QFontMetricsF>
#include <cmath>
#include <limits>

namespace kit {

namespace {

constexpr double kUnlimited = LaidOutText::kUnlimited;

bool truncates(LineBreakMode mode)
{
    return mode == LineBreakMode::HeadTruncation || mode == LineBreakMode::TailTruncation ||
           mode == LineBreakMode::MiddleTruncation;
}

// The text laid out in lines of `width` (at least `maxLines` of them when it has that many): the
// kept layout when there is one, so measuring and every later draw lay a text out once.
std::shared_ptr<const LaidOutText> linesFor(const QString& text, const Font& font, double width, LineBreakMode mode,
                                            int maxLines)
{
    // Without wrapping the mode changes nothing of the layout.
    const LineBreakMode keyed = width >= kUnlimited ? LineBreakMode::Clip : mode;
    return MeasureCache::layoutFor(MeasureCache::keyFor(text, font, width, int(keyed), 0), maxLines, [&] {
        return std::make_shared<const LaidOutText>(text, font, width, mode, maxLines);
    });
}

// Counts whole lines, but at least one: a height of 50 with lines of 20 gives 2, and a height of
// 10 gives 1. The small addend keeps rounding from costing a line, so 59.9999999 still holds 3.
int linesThatFit(double height, double lineHeight)
{
    if (height >= kUnlimited || lineHeight <= 0)
        return std::numeric_limits<int>::max();
    return std::max(1, int(std::floor(height / lineHeight + 1e-6)));
}

// Asked only for truncating modes, so the default case stands for tail truncation.
Qt::TextElideMode elideFor(LineBreakMode mode)
{
    switch (mode) {
    case LineBreakMode::HeadTruncation: return Qt::ElideLeft;
    case LineBreakMode::MiddleTruncation: return Qt::ElideMiddle;
    default: return Qt::ElideRight;
    }
}

// In a box of 100, a line of 60 starts at 20 when centred and at 40 when right aligned. A line
// wider than the box starts at 0, so its beginning stays in view.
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
            const auto lines = linesFor(text, font, kUnlimited, LineBreakMode::Clip, std::numeric_limits<int>::max());
            return QSizeF(lines->widest(lines->lineCount()), lines->lineCount() * lines->lineHeight());
        });
}

QSizeF sizeWithFont(const QString& text, const Font& font, const QSizeF& constrainedToSize, LineBreakMode mode)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const double width = constrainedToSize.width() > 0 ? constrainedToSize.width() : kUnlimited;
    const double height = constrainedToSize.height() > 0 ? constrainedToSize.height() : kUnlimited;
    return MeasureCache::sizeFor(MeasureCache::keyFor(text, font, width, int(mode), height), [&] {
        const int fit = linesThatFit(height, font.lineHeight());
        const auto lines = linesFor(text, font, width, mode, fit);
        const int count = std::min(lines->lineCount(), fit);
        return QSizeF(std::min(lines->widest(count), width), count * lines->lineHeight());
    });
}

QSizeF sizeWithFont(const QString& text, const Font& font, double width, LineBreakMode)
{
    // The mode does not matter here: the natural size is taken and only its width is capped, so
    // 150 becomes 100 for a width of 100. A width of zero or less leaves it uncapped.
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
    const int wanted = singleLine ? 1 : maxLines;
    const auto lines = linesFor(text, font, singleLine ? kUnlimited : rect.width(), mode, wanted);
    const int count = std::min(lines->lineCount(), wanted);
    const double lineHeight = lines->lineHeight();
    QPainter& p = painter.qpainter();
    p.save();
    p.setPen(painter.fillColor().qcolor());
    p.setFont(font.qfont());
    const bool elide =
        truncates(mode) && (!lines->completeIn(count) || (singleLine && lines->widest(1) > rect.width()));
    double widest = 0;
    for (int i = 0; i < count; ++i) {
        QTextLine line = lines->layout().lineAt(i);
        const QPointF at(rect.x(), rect.y() + i * lineHeight);
        if (elide && i == count - 1) {
            const QString rest =
                lines->layout().text().mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            const QString shown = QFontMetricsF(font.qfont()).elidedText(rest, elideFor(mode), rect.width());
            const auto last = linesFor(shown, font, kUnlimited, LineBreakMode::Clip, 1);
            const double w = last->widest(1);
            last->layout().draw(&p, at + QPointF(alignOffset(alignment, rect.width(), w), 0));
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
    return QSizeF(widest, count * lineHeight);
}

QSizeF drawAtPoint(const QString& text, Painter& painter, const QPointF& point, const Font& font)
{
    if (text.isEmpty())
        return QSizeF(0, 0);
    const auto lines = linesFor(text, font, kUnlimited, LineBreakMode::Clip, std::numeric_limits<int>::max());
    QPainter& p = painter.qpainter();
    p.save();
    p.setPen(painter.fillColor().qcolor());
    lines->layout().draw(&p, point);
    p.restore();
    return QSizeF(lines->widest(lines->lineCount()), lines->lineCount() * lines->lineHeight());
}

} // namespace kit
