#pragma once
// Fonts at point sizes. The system font is Noto Sans CJK SC (regular and bold); 1 point = 1 pixel,
// so a font's pixel size is its point size whatever the screen's resolution. Every font falls back
// to the colour emoji font (Noto Color Emoji) for the glyphs it lacks.
#include <QFont>
#include <QString>

namespace kit {

class Font {
public:
    Font() : Font(systemFontOfSize(17)) {}

    static Font systemFontOfSize(double size);
    static Font boldSystemFontOfSize(double size);
    static Font fontWithName(const QString& family, double size);
    static QString systemFontFamily();
    static QString emojiFontFamily();

    double pointSize() const { return m_size; }
    bool isBold() const { return m_bold; }
    const QString& familyName() const { return m_family; }
    Font fontWithSize(double size) const;
    // The height of one line as text measuring and drawing lay it out.
    double lineHeight() const;
    double ascender() const;
    double descender() const; // positive, below the baseline
    const QFont& qfont() const { return m_qfont; }

    friend bool operator==(const Font& a, const Font& b)
    {
        return a.m_family == b.m_family && a.m_size == b.m_size && a.m_bold == b.m_bold;
    }

private:
    Font(const QString& family, double size, bool bold);
    QString m_family;
    double m_size = 17;
    bool m_bold = false;
    QFont m_qfont;
};

} // namespace kit
