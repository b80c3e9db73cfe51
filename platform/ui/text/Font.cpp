#include "text/Font.h"

#include <QFontMetricsF>
#include <QStringList>
#include <cmath>

namespace kit {

Font::Font(const QString& family, double size, bool bold) : m_family(family), m_size(size), m_bold(bold)
{
    // The colour emoji font is the first fallback: some text fonts carry plain outline faces
    // for a few emoji, and the system's fallback would otherwise find those first.
    m_qfont = QFont(family);
    m_qfont.setFamilies(QStringList{family, emojiFontFamily()});
    // Pixel sizes keep 1 point = 1 pixel independent of the screen's dots per inch.
    m_qfont.setPixelSize(std::max(1, int(std::lround(size))));
    m_qfont.setBold(bold);
    m_qfont.setStyleStrategy(QFont::PreferAntialias);
    m_qfont.setKerning(true);
}

QString Font::systemFontFamily() { return QStringLiteral("Noto Sans CJK SC"); }

QString Font::emojiFontFamily() { return QStringLiteral("Noto Color Emoji"); }

Font Font::systemFontOfSize(double size) { return Font(systemFontFamily(), size, false); }

Font Font::boldSystemFontOfSize(double size) { return Font(systemFontFamily(), size, true); }

Font Font::fontWithName(const QString& family, double size) { return Font(family, size, false); }

Font Font::fontWithSize(double size) const { return Font(m_family, size, m_bold); }

double Font::lineHeight() const { return QFontMetricsF(m_qfont).height(); }

double Font::ascender() const { return QFontMetricsF(m_qfont).ascent(); }

double Font::descender() const { return QFontMetricsF(m_qfont).descent(); }

} // namespace kit
