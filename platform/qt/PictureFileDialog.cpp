/*
 * Registers a chooser that opens a file dialog and passes the picked path, or an empty string for
 * none, to the callback at most once. open() returns at once, so the answer comes later from the
 * event loop, and the dialog deletes itself when it closes.
 */
#include "PictureFileDialog.h"

#include "images/ImagePicker.h"

#include <QApplication>
#include <QFileDialog>
#include <QStandardPaths>

namespace kit::qt {

void installPictureFileDialog()
{
    kit::ImagePicker::setChooser([](std::function<void(const QString&)> done) {
        auto* dialog = new QFileDialog(QApplication::activeWindow(), QStringLiteral("选择图片"),
                                       QStandardPaths::writableLocation(QStandardPaths::PicturesLocation),
                                       QStringLiteral("图片 (*.jpg *.jpeg *.png *.gif *.bmp *.webp)"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        // One answer: the file on accept, nothing picked otherwise.
        auto answered = std::make_shared<bool>(false);
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog, [done, answered](const QString& path) {
            if (!*answered) {
                *answered = true;
                done(path);
            }
        });
        QObject::connect(dialog, &QFileDialog::finished, dialog, [done, answered](int) {
            // Accepting a file also finishes the dialog; the flag shared by both handlers stops a
            // second, empty answer.
            if (!*answered) {
                *answered = true;
                done(QString());
            }
        });
        dialog->open();
    });
}

} // namespace kit::qt
