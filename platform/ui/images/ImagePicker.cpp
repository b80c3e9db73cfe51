/*
 * Passes each present() to one process-wide chooser function and turns the path it answers into a
 * delegate call: picture, failure or cancel. Both present() and dismiss() advance a round number,
 * and an answer counts only while its round is current and still open.
 */
#include "images/ImagePicker.h"

#include "images/PictureDecoding.h"

namespace kit {

namespace {
ImagePicker::Chooser& chooser()
{
    static ImagePicker::Chooser c;
    return c;
}
} // namespace

void ImagePicker::setChooser(Chooser c) { chooser() = std::move(c); }

bool ImagePicker::hasChooser() { return bool(chooser()); }

void ImagePicker::present()
{
    if (!chooser()) {
        if (m_delegate)
            m_delegate->imagePickerDidFail(*this, QStringLiteral("no picture chooser"));
        return;
    }
    m_presenting = true;
    // Presenting again outdates an open request: once round 2 starts, an answer to round 1 is
    // ignored.
    const int round = ++m_round;
    // The answer reaches the picker only while it lives and waits for this round.
    std::weak_ptr<ImagePicker> weak = weak_from_this();
    chooser()([weak, round](const QString& path) {
        auto picker = weak.lock();
        if (!picker || picker->m_round != round || !picker->m_presenting)
            return;
        picker->picked(path);
    });
}

void ImagePicker::dismiss()
{
    m_presenting = false;
    ++m_round;
}

void ImagePicker::picked(const QString& path)
{
    // Cleared before the delegate hears, so its callback may call present() again.
    m_presenting = false;
    if (!m_delegate)
        return;
    if (path.isEmpty()) {
        m_delegate->imagePickerDidCancel(*this);
        return;
    }
    QString why;
    ImagePtr image = decodePictureFile(path, kMaxFileBytes, &why);
    if (image)
        m_delegate->imagePickerDidFinishPickingImage(*this, image);
    else
        m_delegate->imagePickerDidFail(*this, why);
}

} // namespace kit
