#include "text/LaidOutText.h"
#include "text/EmojiMapping.h"

#include <algorithm>

namespace kit {

namespace {

QTextOption::WrapMode wrapFor(LineBreakMode mode)
{
    // Truncating modes wrap like word wrap and truncate only the last line.
    return mode == LineBreakMode::CharacterWrap ? QTextOption::WrapAnywhere : QTextOption::WrapAtWordBoundaryOrAnywhere;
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

} // namespace

LaidOutText::LaidOutText(const QString& text, const Font& font, double width, LineBreakMode mode, int maxLines)
    : m_layout(forLayout(text), font.qfont()), m_lineHeight(font.lineHeight())
{
    QTextOption option;
    option.setWrapMode(width >= kUnlimited ? QTextOption::NoWrap : wrapFor(mode));
    option.setUseDesignMetrics(true);
    m_layout.setTextOption(option);
    m_layout.setCacheEnabled(true);
    m_layout.beginLayout();
    const int length = int(m_layout.text().size());
    int end = 0;
    while (lineCount() < maxLines) {
        QTextLine line = m_layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(std::min(width, kUnlimited));
        line.setPosition(QPointF(0, lineCount() * m_lineHeight));
        m_widths.push_back(line.naturalTextWidth());
        end = line.textStart() + line.textLength();
    }
    m_layout.endLayout();
    m_complete = end >= length;
}

double LaidOutText::widest(int lines) const
{
    const auto last = m_widths.begin() + std::clamp(lines, 0, lineCount());
    return m_widths.begin() == last ? 0 : *std::max_element(m_widths.begin(), last);
}

} // namespace kit
