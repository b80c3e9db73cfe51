#pragma once
// The photo album: a folder of the user's pictures folder (XDG), named after the application.
#include <QByteArray>
#include <QString>

namespace kit::PhotoAlbum {

// Names the album's folder (the application's name); until then "Pictures".
void setAlbumName(const QString& name);
// <pictures folder>/<album name>; created when `create`. Empty when there is no pictures folder.
QString folder(bool create = false);
// Writes the picture's bytes as one new file (never over an existing one), atomically: the file
// appears whole or not at all. `suffix` without the dot ("jpg"). The file's path, or empty on
// failure.
QString savePicture(const QByteArray& bytes, const QString& suffix);

} // namespace kit::PhotoAlbum
