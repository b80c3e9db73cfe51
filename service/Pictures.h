#pragma once
// Pictures the stand-in serves: the three sizes of a post's picture and the avatars. Sample
// pictures are drawn here (no files ship with the stand-in); uploaded ones are scaled from the
// bytes the client sent.
#include <QByteArray>

#include <optional>

namespace service {

// The largest picture the stand-in takes from the client.
inline constexpr qint64 kLargestUpload = 10 * 1024 * 1024;

struct PictureSet {
    QByteArray large;
    QByteArray middle;
    QByteArray thumbnail;
};

// The three sizes of an uploaded picture; none when the bytes are not a picture.
std::optional<PictureSet> picturesFromUpload(const QByteArray& bytes);

// A drawn sample picture; `seed` picks colours and shapes, so each one looks different.
PictureSet samplePictures(quint32 seed);

// A drawn avatar, 180 and 50 pixels square.
struct AvatarPair {
    QByteArray large;
    QByteArray small;
};
AvatarPair sampleAvatar(quint32 seed);

// A channel's picture for the channel grid, 100 pixels square.
QByteArray channelThumbnail(quint32 seed);

} // namespace service
