#pragma once
// Colours, including pattern colours that tile an image.
#include <QColor>
#include <memory>

namespace kit {

class Image;

class Color {
public:
    Color() = default; // clear
    explicit Color(const QColor& color) : m_color(color) {}

    // Components from 0 to 1.
    static Color colorWithRed(double red, double green, double blue, double alpha = 1.0);
    static Color colorWithWhite(double white, double alpha = 1.0);
    // Tiles `image` from the origin of the view whose background it is.
    static Color colorWithPatternImage(std::shared_ptr<const Image> image);
    static Color clearColor() { return Color(); }
    static Color whiteColor() { return Color(QColor(255, 255, 255)); }
    static Color blackColor() { return Color(QColor(0, 0, 0)); }
    static Color grayColor() { return colorWithWhite(0.5); }
    static Color lightGrayColor() { return colorWithWhite(2.0 / 3.0); }
    static Color darkGrayColor() { return colorWithWhite(1.0 / 3.0); }
    static Color redColor() { return Color(QColor(255, 0, 0)); }

    const QColor& qcolor() const { return m_color; }
    const std::shared_ptr<const Image>& patternImage() const { return m_pattern; }
    bool isPattern() const { return bool(m_pattern); }
    // True when painting it draws nothing.
    bool isClear() const { return !m_pattern && m_color.alpha() == 0; }
    Color colorWithAlphaComponent(double alpha) const;

    friend bool operator==(const Color& a, const Color& b)
    {
        return a.m_color == b.m_color && a.m_pattern == b.m_pattern;
    }

private:
    QColor m_color = QColor(0, 0, 0, 0);
    std::shared_ptr<const Image> m_pattern;
};

} // namespace kit
