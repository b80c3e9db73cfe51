#pragma once
// The photo picker. On the desktop the user picks a picture file; the chooser that asks is a
// seam: the backend installs the desktop's file dialog, tests install one that "picks" a file.
// The picked file is decoded with limits (file size, pixels); a file that is not a picture
// gives the delegate a failure with the reason instead of a picture.
#include "images/Image.h"
#include <QString>
#include <functional>
#include <memory>

namespace kit {

class ImagePicker;
using ImagePickerPtr = std::shared_ptr<ImagePicker>;

class ImagePickerDelegate {
public:
    virtual ~ImagePickerDelegate() = default;
    virtual void imagePickerDidFinishPickingImage(ImagePicker& picker, const ImagePtr& image)
    {
        (void)picker;
        (void)image;
    }
    virtual void imagePickerDidFail(ImagePicker& picker, const QString& reason)
    {
        (void)picker;
        (void)reason;
    }
    virtual void imagePickerDidCancel(ImagePicker& picker) { (void)picker; }
};

class ImagePicker : public std::enable_shared_from_this<ImagePicker> {
public:
    static constexpr qint64 kMaxFileBytes = 32LL * 1024 * 1024;
    // Asks for a picture file and calls `done` once with its path, or an empty path when the
    // user cancelled (now or later, on the main loop).
    using Chooser = std::function<void(std::function<void(const QString& path)> done)>;
    static void setChooser(Chooser chooser);
    static bool hasChooser();

    // Make it shared (std::make_shared): the chooser's answer finds it through a weak reference.
    ImagePicker() = default;
    // Not owned; a picker whose delegate went away tells nobody.
    ImagePickerDelegate* delegate() const { return m_delegate; }
    void setDelegate(ImagePickerDelegate* delegate) { m_delegate = delegate; }

    // Asks the chooser. Without one the delegate is told it failed.
    void present();
    bool isPresenting() const { return m_presenting; }
    // The answer still to come goes nowhere.
    void dismiss();

private:
    void picked(const QString& path);
    ImagePickerDelegate* m_delegate = nullptr;
    bool m_presenting = false;
    int m_round = 0;
};

} // namespace kit
