#include "Pictures.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRandomGenerator>

namespace service {

namespace {

constexpr int kMiddleWidth = 440;
constexpr int kThumbnailSide = 120;
constexpr int kLargestSide = 2048;

// JPEG has no alpha channel, so the image is first converted to an opaque format.
QByteArray jpeg(const QImage& image, int quality = 85)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.convertToFormat(QImage::Format_RGB32).save(&buffer, "JPG", quality);
    return bytes;
}

// Shrinks but never enlarges: 4000 by 3000 fitted into 2048 by 2048 becomes 2048 by 1536.
QImage scaledToFit(const QImage& image, int width, int height)
{
    if (image.width() <= width && image.height() <= height)
        return image;
    return image.scaled(width, height, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

PictureSet sizesOf(const QImage& large)
{
    PictureSet set;
    set.large = jpeg(large);
    set.middle =
        jpeg(large.width() > kMiddleWidth ? large.scaledToWidth(kMiddleWidth, Qt::SmoothTransformation) : large);
    set.thumbnail = jpeg(scaledToFit(large, kThumbnailSide, kThumbnailSide), 80);
    return set;
}

QColor hueColor(QRandomGenerator& rng, int saturation, int value)
{
    return QColor::fromHsv(rng.bounded(360), saturation, value);
}

} // namespace

std::optional<PictureSet> picturesFromUpload(const QByteArray& bytes)
{
    if (bytes.isEmpty() || bytes.size() > kLargestUpload)
        return std::nullopt;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The product below is taken in 64 bits because 50000 by 50000 would overflow an int.
    const QSize size = reader.size();
    // Refuse pictures whose decoded size would be absurd before decoding them.
    if (!size.isValid() || qint64(size.width()) * size.height() > 40'000'000)
        return std::nullopt;
    // A plausible header may still be followed by data that does not decode.
    QImage image = reader.read();
    if (image.isNull())
        return std::nullopt;
    return sizesOf(scaledToFit(image, kLargestSide, kLargestSide));
}

PictureSet samplePictures(quint32 seed)
{
    QRandomGenerator rng(seed);
    const bool portrait = rng.bounded(3) == 0;
    QImage image(portrait ? 600 : 800, portrait ? 800 : 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, image.height());
    sky.setColorAt(0, hueColor(rng, 90, 250));
    sky.setColorAt(1, hueColor(rng, 140, 200));
    p.fillRect(image.rect(), sky);
    // A sun or moon, hills and a few shapes: enough to tell pictures apart at a glance.
    p.setPen(Qt::NoPen);
    p.setBrush(hueColor(rng, 60, 255));
    const int r = 40 + rng.bounded(60);
    p.drawEllipse(QPoint(rng.bounded(image.width()), 60 + rng.bounded(image.height() / 3)), r, r);
    for (int layer = 0; layer < 3; ++layer) {
        QPainterPath hill;
        // Each later hill starts lower and is darker: at height 600 the bases are 360, 420 and
        // 480.
        const int base = image.height() * (6 + layer) / 10;
        hill.moveTo(0, image.height());
        hill.lineTo(0, base);
        // Each curve spans a quarter of the width. The last one starts at the right edge and runs
        // outside the image.
        for (int x = 0; x <= image.width(); x += image.width() / 4)
            hill.quadTo(x + image.width() / 8, base - 40 - rng.bounded(120), x + image.width() / 4, base);
        hill.lineTo(image.width(), image.height());
        hill.closeSubpath();
        p.setBrush(QColor::fromHsv(int(rng.bounded(360)), 120, 170 - layer * 40));
        p.drawPath(hill);
    }
    for (int i = 0; i < 6; ++i) {
        p.setBrush(QColor::fromHsv(int(rng.bounded(360)), 160, 230, 160));
        const int side = 20 + rng.bounded(50);
        // Subtracting the side keeps the whole square inside the image.
        p.drawRoundedRect(rng.bounded(image.width() - side), rng.bounded(image.height() - side), side, side, 6, 6);
    }
    p.end();
    return sizesOf(image);
}

AvatarPair sampleAvatar(quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage image(180, 180, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.fillRect(image.rect(), hueColor(rng, 110, 235));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(QPoint(90, 70), 38, 38);   // head
    p.drawEllipse(QRect(30, 118, 120, 110)); // shoulders
    p.setBrush(hueColor(rng, 200, 120));
    p.drawEllipse(QPoint(76, 66), 5, 5);
    p.drawEllipse(QPoint(104, 66), 5, 5);
    p.end();
    return {jpeg(image), jpeg(image.scaled(50, 50, Qt::IgnoreAspectRatio, Qt::SmoothTransformation))};
}

QByteArray channelThumbnail(quint32 seed)
{
    QRandomGenerator rng(seed);
    QImage image(100, 100, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 100, 100);
    g.setColorAt(0, hueColor(rng, 150, 240));
    g.setColorAt(1, hueColor(rng, 200, 160));
    p.fillRect(image.rect(), g);
    p.setPen(QPen(QColor(255, 255, 255, 230), 6));
    p.setBrush(Qt::NoBrush);
    // A ring with two strokes from its centre, like a clock face; without a brush the gradient
    // shows through.
    p.drawEllipse(QPoint(50, 50), 28, 28);
    p.drawLine(50, 30, 50, 50);
    p.drawLine(50, 50, 64, 60);
    p.end();
    return jpeg(image);
}

} // namespace service
