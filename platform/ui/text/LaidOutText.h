#pragma once
// A text laid out in lines of one width (line i at y = i * the font's line height), up to a number
// of lines. Measuring and drawing share it through the measuring cache, so a text measured for a
// row is drawn from the very lines its height came from, without laying it out again. Built and
// drawn on the GUI thread.
#include "text/Font.h"
#include "text/Text.h"

#include <QString>
#include <QTextLayout>
#include <vector>

namespace kit {

class LaidOutText {
public:
    // Wider than any line: the text is laid out in one line without wrapping.
    static constexpr double kUnlimited = 1e9;

    LaidOutText(const QString& text, const Font& font, double width, LineBreakMode mode, int maxLines);
    LaidOutText(const LaidOutText&) = delete;
    LaidOutText& operator=(const LaidOutText&) = delete;

    const QTextLayout& layout() const { return m_layout; }
    int lineCount() const { return int(m_widths.size()); }
    double lineHeight() const { return m_lineHeight; }
    // Whether it serves a box of `lines` lines: it holds that many, or the whole text in fewer.
    bool holds(int lines) const { return lineCount() >= lines || m_complete; }
    // Whether the whole text lies in its first `lines` lines.
    bool completeIn(int lines) const { return m_complete && lineCount() <= lines; }
    // The natural width of the widest of its first `lines` lines.
    double widest(int lines) const;

private:
    QTextLayout m_layout;
    std::vector<double> m_widths;
    double m_lineHeight = 0;
    bool m_complete = true; // every character is in a laid-out line
};

} // namespace kit
