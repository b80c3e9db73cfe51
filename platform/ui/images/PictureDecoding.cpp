/*
 * Decodes pictures in stages that each apply a limit: file size, then the announced dimensions,
 * then the decoded ones. decodePictureFile() checks the file and leaves the pixel limit to
 * decodePicture().
 */
#include "images/PictureDecoding.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

namespace kit {

ImagePtr decodePicture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    // The size is invalid when the format does not announce it, hence the second check after
    // reading. The 64-bit product cannot overflow as an int would.
    if (size.isValid() && qint64(size.width()) * size.height() > kMaxPicturePixels)
        return nullptr;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return nullptr;
    if (qint64(image.width()) * image.height() > kMaxPicturePixels)
        return nullptr;
    return Image::imageWithQImage(image);
}

ImagePtr decodePictureFile(const QString& path, qint64 maxBytes, QString* why)
{
    auto fail = [why](const char* reason) -> ImagePtr {
        if (why)
            *why = QString::fromLatin1(reason);
        return nullptr;
    };
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail("cannot read the file");
    if (file.size() > maxBytes)
        return fail("file too large");
    // Bounds the read even if the file grows after the size check.
    ImagePtr image = decodePicture(file.read(maxBytes + 1));
    return image ? image : fail("not a picture");
}

} // namespace kit
