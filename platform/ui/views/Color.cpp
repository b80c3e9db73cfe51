#include "views/Color.h"

#include <algorithm>

namespace kit {

namespace {
int component(double v) { return std::clamp(int(v * 255.0 + 0.5), 0, 255); }
} // namespace

Color Color::colorWithRed(double red, double green, double blue, double alpha)
{
    return Color(QColor(component(red), component(green), component(blue), component(alpha)));
}

Color Color::colorWithWhite(double white, double alpha) { return colorWithRed(white, white, white, alpha); }

Color Color::colorWithPatternImage(std::shared_ptr<const Image> image)
{
    Color c(QColor(0, 0, 0));
    c.m_pattern = std::move(image);
    return c;
}

Color Color::colorWithAlphaComponent(double alpha) const
{
    Color c = *this;
    c.m_color.setAlpha(component(alpha));
    return c;
}

} // namespace kit
