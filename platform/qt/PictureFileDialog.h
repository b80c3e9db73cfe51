#pragma once
// The desktop's file dialog as the photo picker's chooser: pictures only, opening in the user's
// pictures folder.
namespace kit::qt {

void installPictureFileDialog();

} // namespace kit::qt
