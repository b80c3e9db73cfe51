#include "PictureFileDialog.h"

#include "images/ImagePicker.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>
#include <functional>
#include <utility>

namespace kit::qt {

namespace {

struct Chooser {
    QPointer<QWidget> parent;
    QPointer<QFileDialog> dialog;
    // Who gets the answer of the dialog that is open: the latest request.
    std::function<void(const QString&)> answer;

    void answerWith(const QString& path)
    {
        if (auto done = std::exchange(answer, {}))
            done(path);
    }
};

} // namespace

void installPictureFileDialog(QWidget* parent)
{
    auto chooser = std::make_shared<Chooser>();
    chooser->parent = parent;
    kit::ImagePicker::setChooser([chooser](std::function<void(const QString&)> done) {
        chooser->answer = std::move(done);
        // A second request while the dialog is open takes over that dialog, never a new one.
        if (chooser->dialog) {
            chooser->dialog->raise();
            chooser->dialog->activateWindow();
            return;
        }
        // A pictures folder that is not there would open elsewhere with its name as the pick.
        QString start = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (!QFileInfo(start).isDir())
            start = QDir::homePath();
        auto* dialog = new QFileDialog(chooser->parent, QStringLiteral("选择图片"), start,
                                       QStringLiteral("图片 (*.jpg *.jpeg *.png *.gif *.bmp *.webp)"));
        dialog->setFileMode(QFileDialog::ExistingFile);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        chooser->dialog = dialog;
        // One answer: the file on accept, nothing picked otherwise.
        QObject::connect(dialog, &QFileDialog::fileSelected, dialog,
                         [chooser](const QString& path) { chooser->answerWith(path); });
        QObject::connect(dialog, &QFileDialog::finished, dialog, [chooser](int) { chooser->answerWith(QString()); });
        dialog->open();
    });
}

} // namespace kit::qt
