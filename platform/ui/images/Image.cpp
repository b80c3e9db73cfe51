#include "images/Image.h"
#include "views/Painter.h"

#include "Folders.h"

#include <QBuffer>
#include <QFileInfo>
#include <QHash>
#include <QPainter>
#include <cmath>

namespace kit {

namespace {
QHash<QString, ImagePtr>& cache()
{
    static QHash<QString, ImagePtr> images;
    return images;
}

// Splits one dimension of a stretchable image into source and target spans: the cap before the
// stretched pixel, the stretched pixel, the cap after it. A cap of 0 scales the whole dimension.
struct Span {
    double source0, source1;
    double target0, target1;
};

std::vector<Span> spans(int imageLength, int cap, double target0, double targetLength)
{
    if (cap <= 0 || cap >= imageLength)
        return {{0, double(imageLength), target0, target0 + targetLength}};
    const double before = cap;
    const double after = imageLength - cap - 1;
    double scale = 1;
    if (before + after > targetLength && before + after > 0)
        scale = targetLength / (before + after); // too small for the caps: shrink them together
    const double b = before * scale, a = after * scale;
    const double middle = std::max(0.0, targetLength - b - a);
    std::vector<Span> out;
    out.push_back({0, before, target0, target0 + b});
    if (middle > 0)
        out.push_back({before, before + 1, target0 + b, target0 + b + middle});
    if (after > 0)
        out.push_back({before + 1, double(imageLength), target0 + b + middle, target0 + targetLength});
    return out;
}
} // namespace

Image::Image(QImage image, int leftCapWidth, int topCapHeight, bool stretchable)
    : m_image(std::move(image)), m_leftCap(leftCapWidth), m_topCap(topCapHeight), m_stretchable(stretchable)
{
    if (m_image.format() != QImage::Format_ARGB32_Premultiplied && m_image.format() != QImage::Format_RGB32)
        m_image = m_image.convertToFormat(m_image.hasAlphaChannel() ? QImage::Format_ARGB32_Premultiplied
                                                                    : QImage::Format_RGB32);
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
    ImagePtr image = imageWithContentsOfFile(path);
    if (image)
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

void Image::clearCache() { cache().clear(); }

ImagePtr Image::stretchableImageWithLeftCapWidth(int leftCapWidth, int topCapHeight) const
{
    return std::make_shared<Image>(m_image, std::max(0, leftCapWidth), std::max(0, topCapHeight), true);
}

void Image::drawInRect(Painter& painter, const QRectF& rect, double alpha) const
{
    QPainter& p = painter.qpainter();
    if (alpha < 1.0) {
        p.save();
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
    const bool scaled = rect.size() != size();
    const bool oldSmooth = p.testRenderHint(QPainter::SmoothPixmapTransform);
    if (scaled)
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (!m_stretchable) {
        p.drawImage(rect, m_image);
    } else {
        for (const Span& h : spans(m_image.width(), m_leftCap, rect.x(), rect.width()))
            for (const Span& v : spans(m_image.height(), m_topCap, rect.y(), rect.height()))
                p.drawImage(QRectF(h.target0, v.target0, h.target1 - h.target0, v.target1 - v.target0), m_image,
                            QRectF(h.source0, v.source0, h.source1 - h.source0, v.source1 - v.source0));
    }
    if (scaled)
        p.setRenderHint(QPainter::SmoothPixmapTransform, oldSmooth);
}

void Image::drawAtPoint(Painter& painter, const QPointF& point) const { drawInRect(painter, QRectF(point, size())); }

void Image::drawAsPattern(QPainter& painter, const QRectF& rect, const QPointF& origin) const
{
    if (m_image.isNull() || rect.isEmpty())
        return;
    // A 1x tile repeated on a denser device is scaled as it is painted, several times slower than
    // repeating a tile made at the device's ratio (each tile pixel a block of device pixels, as
    // the painter would have scaled it).
    const double ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QImage* tile = &m_image;
    if (ratio != 1.0) {
        if (m_tile.devicePixelRatio() != ratio) {
            const QSize pixels(int(std::lround(m_image.width() * ratio)), int(std::lround(m_image.height() * ratio)));
            m_tile = m_image.scaled(pixels, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            m_tile.setDevicePixelRatio(ratio);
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
    const int w = std::max(1, int(std::ceil(size.width())));
    const int h = std::max(1, int(std::ceil(size.height())));
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        QPainter qp(&image);
        qp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
        Painter painter(qp);
        draw(painter);
    }
    return std::make_shared<Image>(std::move(image));
}

} // namespace kit
