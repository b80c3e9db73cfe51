#pragma once
// Decoding picture bytes from outside (the network, a file the user picked) with limits, so a
// hostile or broken file cannot make the decoder take too much memory.
#include "images/Image.h"
#include <QByteArray>
#include <QString>

namespace kit {

// Pictures larger than this many pixels are refused, before and after decoding.
inline constexpr qint64 kMaxPicturePixels = 4096LL * 4096LL;

// Null when the bytes are empty, not a picture, or too large.
ImagePtr decodePicture(const QByteArray& bytes);
// A picture file of at most `maxBytes`; null with the reason in `why` otherwise.
ImagePtr decodePictureFile(const QString& path, qint64 maxBytes, QString* why = nullptr);

} // namespace kit
