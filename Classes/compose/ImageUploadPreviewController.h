#pragma once
// The attached-picture preview: the picture filling 380 x 380 (aspect kept, cropped) and a remove
// button under it. Bytes that do not decode show an empty picture; the button still works.
#include "views/ViewController.h"

#include <QByteArray>

namespace kit {
class Button;
class ImageView;
} // namespace kit

class ImageUploadPreviewDelegate {
public:
    virtual ~ImageUploadPreviewDelegate() = default;
    virtual void onRemoveImageAttachment() {}
};

class ImageUploadPreviewController : public kit::ViewController {
public:
    static constexpr double kWidth = 380;
    static constexpr double kHeight = 420;

    ImageUploadPreviewController() = default;
    explicit ImageUploadPreviewController(const QByteArray& imageData) : m_imagePreviewData(imageData) {}

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    const QByteArray& imagePreviewData() const { return m_imagePreviewData; }
    void setImagePreviewData(const QByteArray& data) { m_imagePreviewData = data; }
    // Not owned; the compose panel clears it when the popover closes.
    ImageUploadPreviewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ImageUploadPreviewDelegate* delegate) { m_delegate = delegate; }

    void onRemoveButtonTouched();
    const std::shared_ptr<kit::ImageView>& imageView() const { return m_imageView; }
    const std::shared_ptr<kit::Button>& removeButton() const { return m_removeButton; }

private:
    void initControls();
    QByteArray m_imagePreviewData;
    ImageUploadPreviewDelegate* m_delegate = nullptr;
    std::shared_ptr<kit::ImageView> m_imageView;
    std::shared_ptr<kit::Button> m_removeButton;
};
