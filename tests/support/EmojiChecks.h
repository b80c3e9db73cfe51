#pragma once
// Checks on emoji text for the tests of the text layer and of the post texts: whether private-use
// code points remain, and whether text is drawn in colour.
#include "text/Font.h"
#include "text/Text.h"
#include "views/Painter.h"

#include <QColor>
#include <QImage>
#include <QPainter>
#include <QRectF>
#include <QString>
#include <algorithm>

namespace testsupport {

inline bool hasPrivateUse(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
            return true;
    return false;
}

inline bool hasColour(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40)
                return true;
        }
    return false;
}

// Whether the text, drawn in black, puts any coloured pixel on white: an emoji taken from a
// plain text font comes out black and grey only.
inline bool drawsInColour(const QString& text)
{
    QImage image(48, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter qp(&image);
    kit::Painter painter(qp);
    kit::drawInRect(text, painter, QRectF(0, 0, 48, 40), kit::Font::systemFontOfSize(18));
    qp.end();
    return hasColour(image);
}

} // namespace testsupport
