#pragma once
// The desktop's file dialog as the photo picker's chooser: pictures only, opening in the user's
// pictures folder, a dialog of the window `parent` (one at a time).
class QWidget;

namespace kit::qt {

void installPictureFileDialog(QWidget* parent);

} // namespace kit::qt
