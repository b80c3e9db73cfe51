#pragma once
// Immutable bitmaps in points (scale 1: one pixel per point), loaded from the resources, from
// bytes, or drawn. Stretchable images keep caps that are not scaled when drawn into a larger rect.
// A resource may come with a double-size file (name@2x.png): drawn on a denser device, that one
// is used, in the same points. Drawing goes through copies made at the device pixel size drawn at
// (DevicePictureCache), put on the device 1:1.
#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <functional>
#include <memory>

namespace kit {

class Painter;
class Image;
using ImagePtr = std::shared_ptr<const Image>;

class Image : public std::enable_shared_from_this<Image> {
public:
    explicit Image(QImage image, int leftCapWidth = 0, int topCapHeight = 0, bool stretchable = false);

    // A resource image by name, with or without ".png"; cached for the process. Null when missing.
    static ImagePtr imageNamed(const QString& name);
    // Null when the bytes are not a picture.
    static ImagePtr imageWithData(const QByteArray& data);
    static ImagePtr imageWithContentsOfFile(const QString& path);
    static ImagePtr imageWithQImage(const QImage& image);
    // Forgets the images imageNamed() has loaded (tests that swap the resources folder).
    static void clearCache();

    QSizeF size() const { return QSizeF(m_image.width(), m_image.height()); }
    // The one-pixel-per-point bitmap.
    const QImage& qimage() const { return m_image; }

    // The stretchable part is the one column at leftCapWidth and the one row at topCapHeight;
    // the right cap is width - left - 1 and the bottom cap height - top - 1. A cap of 0 scales
    // that whole dimension instead.
    ImagePtr stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const;
    int leftCapWidth() const { return m_leftCap; }
    int topCapHeight() const { return m_topCap; }
    bool isStretchable() const { return m_stretchable; }

    // Draws the image filling `rect` (caps kept for stretchable images), from the copy made for
    // the device size of `rect`; drawn straight from the bitmap (scaled as it is painted) only
    // when the painter turns or mirrors.
    void drawInRect(Painter& painter, const QRectF& rect, double alpha = 1.0) const;
    void drawInRect(QPainter& painter, const QRectF& rect) const;
    void drawAtPoint(Painter& painter, const QPointF& point) const;
    // Fills `rect` with the image repeated from `origin`, one image point per point, drawn at the
    // density of the painter's device (the tile for a denser device is made once and kept).
    void drawAsPattern(QPainter& painter, const QRectF& rect, const QPointF& origin) const;

    // JPEG bytes at `quality` from 0 to 1.
    QByteArray jpegRepresentation(double quality) const;
    QByteArray pngRepresentation() const;

private:
    struct DoubleSize;
    // The bitmap to draw from at `ratio` device pixels per point, and its pixels per point.
    const QImage& bitmap(double ratio, int& pixelsPerPoint) const;
    bool drawAtDeviceSize(QPainter& painter, const QRectF& rect) const;
    void drawScaled(QPainter& painter, const QRectF& rect) const;

    QImage m_image;
    std::shared_ptr<DoubleSize> m_double; // the name@2x file of a resource, read when first drawn
    int m_leftCap = 0;
    int m_topCap = 0;
    bool m_stretchable = false;
    mutable QImage m_tile; // the pattern tile at the last denser device's ratio
    mutable qint64 m_tileSource = 0;
};

// Draws into a new transparent bitmap of `size` points (scale 1; fractional sizes round up) and
// returns it as an image.
ImagePtr renderImage(const QSizeF& size, const std::function<void(Painter&)>& draw);

} // namespace kit
