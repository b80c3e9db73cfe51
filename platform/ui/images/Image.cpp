#include "images/Image.h"
#include "images/DevicePictureCache.h"
#include "views/Painter.h"

#include "Folders.h"
#include "Log.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace kit {

struct Image::DoubleSize {
    QString path;
    QImage image; // one bitmap pixel per half point, devicePixelRatio 1
    bool read = false;
};

namespace {
// Keyed by the name as requested, so the same file asked for with and without its suffix has two
// entries.
QHash<QString, ImagePtr>& cache()
{
    static QHash<QString, ImagePtr> images;
    return images;
}

// One bitmap pixel per image pixel: the reader gives a name@2x file a ratio of 2, which drawing
// would apply a second time.
QImage drawable(QImage image)
{
    image.setDevicePixelRatio(1);
    if (image.format() != QImage::Format_ARGB32_Premultiplied && image.format() != QImage::Format_RGB32)
        image =
            image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    return image;
}

// Splits one dimension of a stretchable image into source and target spans: the cap before the
// stretched point, the stretched point, the cap after it. `unit` is target length per bitmap
// pixel; `point` the bitmap pixels of one point. A cap of 0 scales the whole dimension.
struct Span {
    double source0, source1;
    double target0, target1;
};

std::vector<Span> spans(int length, int cap, int point, double unit, double target0, double targetLength)
{
    if (cap <= 0 || cap + point > length)
        return {{0, double(length), target0, target0 + targetLength}};
    const double before = cap * unit;
    const double after = (length - cap - point) * unit;
    double scale = 1;
    if (before + after > targetLength && before + after > 0)
        scale = targetLength / (before + after); // too small for the caps: shrink them together
    const double b = before * scale, a = after * scale;
    const double middle = std::max(0.0, targetLength - b - a);
    std::vector<Span> out;
    out.push_back({0, double(cap), target0, target0 + b});
    if (middle > 0)
        out.push_back({double(cap), double(cap + point), target0 + b, target0 + b + middle});
    if (after > 0)
        out.push_back({double(cap + point), double(length), target0 + b + middle, target0 + targetLength});
    return out;
}

// One dimension of a device-size copy. Where the caps fit, the copy holds the caps at device
// size and the stretched point as one device pixel, which drawing repeats across the middle (what
// stretching one point gives), so one small copy serves every length. Otherwise the copy is as
// long as the target.
struct Axis {
    bool repeats = false;
    int before = 0, after = 0; // device pixels of the caps, when it repeats
    int copyLength = 0;
    std::vector<Span> make; // bitmap pixels -> copy pixels
};

Axis plan(int length, int cap, int point, double unit, int target)
{
    Axis axis;
    if (cap > 0 && cap + point <= length) {
        const int before = int(std::lround(cap * unit));
        const int after = int(std::lround((length - cap - point) * unit));
        if (before + after < target) {
            axis.repeats = true;
            axis.before = before;
            axis.after = after;
            axis.copyLength = before + 1 + after;
            axis.make.push_back({0, double(cap), 0, double(before)});
            axis.make.push_back({double(cap), double(cap + point), double(before), double(before + 1)});
            if (after > 0)
                axis.make.push_back({double(cap + point), double(length), double(before + 1), double(axis.copyLength)});
            return axis;
        }
    }
    axis.copyLength = target;
    axis.make = spans(length, cap, point, unit, 0, target);
    return axis;
}

struct Piece {
    int copy0, copy1, device0, device1;
};

std::vector<Piece> pieces(const Axis& axis, int device0, int device1)
{
    if (!axis.repeats)
        return {{0, axis.copyLength, device0, device1}};
    std::vector<Piece> out{{0, axis.before, device0, device0 + axis.before},
                           {axis.before, axis.before + 1, device0 + axis.before, device1 - axis.after}};
    if (axis.after > 0)
        out.push_back({axis.before + 1, axis.copyLength, device1 - axis.after, device1});
    return out;
}
} // namespace

Image::Image(QImage image, int leftCapWidth, int topCapHeight, bool stretchable)
    : m_image(drawable(std::move(image))), m_leftCap(leftCapWidth), m_topCap(topCapHeight), m_stretchable(stretchable)
{
}

ImagePtr Image::imageNamed(const QString& name)
{
    if (name.isEmpty())
        return nullptr;
    auto& images = cache();
    if (auto it = images.find(name); it != images.end())
        return it.value();
    QString path = Folders::pathForResource(name);
    if (path.isEmpty() && QFileInfo(name).suffix().isEmpty())
        path = Folders::pathForResource(name, QStringLiteral("png"));
    if (path.isEmpty())
        return nullptr;
    QImage bitmap;
    if (!bitmap.load(path))
        return nullptr;
    auto image = std::make_shared<Image>(std::move(bitmap));
    const QFileInfo file(path);
    const QString doublePath =
        file.path() + QLatin1Char('/') + file.completeBaseName() + QStringLiteral("@2x.") + file.suffix();
    if (QFileInfo(doublePath).isFile())
        image->m_double = std::make_shared<DoubleSize>(DoubleSize{doublePath, QImage(), false});
    images.insert(name, image);
    return image;
}

ImagePtr Image::imageWithData(const QByteArray& data)
{
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data))
        return nullptr;
    return std::make_shared<Image>(std::move(image));
}

ImagePtr Image::imageWithContentsOfFile(const QString& path)
{
    QImage image;
    if (!image.load(path))
        return nullptr;
    return std::make_shared<Image>(std::move(image));
}

ImagePtr Image::imageWithQImage(const QImage& image)
{
    if (image.isNull())
        return nullptr;
    return std::make_shared<Image>(image);
}

// Images still held elsewhere stay alive; the next request by name loads a new one.
void Image::clearCache() { cache().clear(); }

ImagePtr Image::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const
{
    auto image = std::make_shared<Image>(m_image, std::max(0, leftCapWidth), std::max(0, topCapHeight), true);
    image->m_double = m_double;
    return image;
}

const QImage& Image::bitmap(double ratio, int& pixelsPerPoint) const
{
    pixelsPerPoint = 1;
    if (ratio <= 1.0 || !m_double)
        return m_image;
    DoubleSize& d = *m_double;
    if (!d.read) {
        d.read = true;
        QImage image;
        if (!image.load(d.path))
            logOnce(d.path, QStringLiteral("cannot read %1; the one-pixel-per-point image is drawn").arg(d.path));
        else if (image.size() != m_image.size() * 2)
            logOnce(d.path,
                    QStringLiteral("%1 is not twice the size of its one-pixel-per-point image; that one is drawn")
                        .arg(d.path));
        else
            d.image = drawable(std::move(image));
    }
    if (d.image.isNull())
        return m_image;
    pixelsPerPoint = 2;
    return d.image;
}

void Image::drawInRect(Painter& painter, const QRectF& rect, double alpha) const
{
    QPainter& p = painter.qpainter();
    if (alpha < 1.0) {
        p.save();
        // Multiplies with the painter's current opacity: 0.5 drawn under 0.5 gives 0.25.
        p.setOpacity(p.opacity() * alpha);
        drawInRect(p, rect);
        p.restore();
    } else {
        drawInRect(p, rect);
    }
}

void Image::drawInRect(QPainter& p, const QRectF& rect) const
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    if (!drawAtDeviceSize(p, rect))
        drawScaled(p, rect);
}

bool Image::drawAtDeviceSize(QPainter& p, const QRectF& rect) const
{
    // Points to device pixels, without what the painter adds below its own transforms (a widget's
    // offset in its window), which it adds again to what is drawn in device pixels.
    const QTransform t = p.combinedTransform();
    if (t.type() > QTransform::TxScale || t.m11() <= 0 || t.m22() <= 0)
        return false;
    // On whole device pixels: a copy is drawn 1:1.
    const QRectF d = t.mapRect(rect);
    const int x0 = int(std::lround(d.left())), y0 = int(std::lround(d.top()));
    const int x1 = int(std::lround(d.right())), y1 = int(std::lround(d.bottom()));
    if (x1 <= x0 || y1 <= y0)
        return true;
    int point = 1;
    const QImage& source = bitmap(std::max(t.m11(), t.m22()), point);
    const Axis h = plan(source.width(), m_stretchable ? m_leftCap * point : 0, point, t.m11() / point, x1 - x0);
    const Axis v = plan(source.height(), m_stretchable ? m_topCap * point : 0, point, t.m22() / point, y1 - y0);

    const QTransform world = p.worldTransform();
    p.save();
    p.setWorldTransform(t.inverted() * world); // now the painter draws in device pixels
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    if (!h.repeats && !v.repeats && source.size() == QSize(x1 - x0, y1 - y0)) {
        p.drawImage(QPoint(x0, y0), source);
        p.restore();
        return true;
    }
    const DevicePictureCache::Key key{source.cacheKey(),
                                      h.copyLength,
                                      v.copyLength,
                                      h.repeats ? h.before : -1,
                                      v.repeats ? v.before : -1,
                                      m_stretchable ? (m_leftCap << 16 | m_topCap) : -1,
                                      int(std::lround(t.m11() * 64)) << 16 | int(std::lround(t.m22() * 64))};
    QImage scratch;
    const QImage& copy = DevicePictureCache::shared().copy(
        key,
        [&] {
            QImage out(h.copyLength, v.copyLength, QImage::Format_ARGB32_Premultiplied);
            out.fill(Qt::transparent);
            QPainter cp(&out);
            cp.setRenderHint(QPainter::SmoothPixmapTransform, true);
            for (const Span& a : h.make)
                for (const Span& b : v.make)
                    cp.drawImage(QRectF(a.target0, b.target0, a.target1 - a.target0, b.target1 - b.target0), source,
                                 QRectF(a.source0, b.source0, a.source1 - a.source0, b.source1 - b.source0));
            return out;
        },
        scratch);
    for (const Piece& a : pieces(h, x0, x1))
        for (const Piece& b : pieces(v, y0, y1)) {
            const QRect from(a.copy0, b.copy0, a.copy1 - a.copy0, b.copy1 - b.copy0);
            const QRect to(a.device0, b.device0, a.device1 - a.device0, b.device1 - b.device0);
            if (to.isEmpty() || from.isEmpty())
                continue;
            if (from.size() == to.size()) {
                p.drawImage(to.topLeft(), copy, from);
            } else if (from.width() == 1 && from.height() == 1 && qAlpha(copy.pixel(from.topLeft())) == 255) {
                p.fillRect(to, QColor(copy.pixel(from.topLeft()))); // the stretched middle of an opaque picture
            } else {
                p.drawImage(to, copy, from); // one device row or column repeated
            }
        }
    p.restore();
    return true;
}

void Image::drawScaled(QPainter& p, const QRectF& rect) const
{
    const QTransform t = p.deviceTransform();
    int point = 1;
    const QImage& source = bitmap(std::sqrt(std::abs(t.determinant())), point);
    const bool oldSmooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    const int leftCap = m_stretchable ? m_leftCap * point : 0, topCap = m_stretchable ? m_topCap * point : 0;
    for (const Span& h : spans(source.width(), leftCap, point, 1.0 / point, rect.x(), rect.width()))
        for (const Span& v : spans(source.height(), topCap, point, 1.0 / point, rect.y(), rect.height()))
            p.drawImage(QRectF(h.target0, v.target0, h.target1 - h.target0, v.target1 - v.target0), source,
                        QRectF(h.source0, v.source0, h.source1 - h.source0, v.source1 - v.source0));
    p.setRenderHint(QPainter::SmoothPixmapTransform, oldSmooth);
}

void Image::drawAtPoint(Painter& painter, const QPointF& point) const { drawInRect(painter, QRectF(point, size())); }

void Image::drawAsPattern(QPainter& painter, const QRectF& rect, const QPointF& origin) const
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    // A 1x tile repeated on a denser device is scaled as it is painted, several times slower than
    // repeating a tile made at the device's ratio: the double-size bitmap where it fits, else each
    // tile pixel a block of device pixels, as the painter would have scaled it.
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    int point = 1;
    const QImage& source = bitmap(ratio, point);
    const QImage* tile = &m_image;
    if (ratio != 1.0) {
        if (m_tile.devicePixelRatio() != ratio || m_tileSource != source.cacheKey()) {
            const QSize pixels(int(std::lround(m_image.width() * ratio)), int(std::lround(m_image.height() * ratio)));
            m_tile = source.size() == pixels
                         ? source.copy()
                         : source.scaled(pixels, Qt::IgnoreAspectRatio,
                                         point == 1 ? Qt::FastTransformation : Qt::SmoothTransformation);
            m_tile.setDevicePixelRatio(ratio);
            m_tileSource = source.cacheKey();
        }
        tile = &m_tile;
    }
    painter.save();
    painter.translate(origin);
    painter.fillRect(rect.translated(-origin), QBrush(*tile));
    painter.restore();
}

QByteArray Image::jpegRepresentation(double quality) const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    // JPEG has no alpha, hence the conversion. A quality of 0.5 becomes 50, and 1.5 is limited to
    // 100.
    m_image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPEG", std::clamp(int(quality * 100), 0, 100));
    return bytes;
}

QByteArray Image::pngRepresentation() const
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    m_image.save(&buffer, "PNG");
    return bytes;
}

ImagePtr renderImage(const QSizeF& size, const std::function<void(Painter&)>& draw)
{
    // Rounds up so that a fractional size is not cut off: 10.2 gives 11 pixels, and an empty size
    // still gives 1.
    const int w = std::max(1, int(std::ceil(size.width())));
    const int h = std::max(1, int(std::ceil(size.height())));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has uninitialised pixels.
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image it paints on is moved away.
        QPainter qp(&image);
        qp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        Painter painter(qp);
        draw(painter);
    }
    return std::make_shared<Image>(std::move(image));
}

} // namespace kit
