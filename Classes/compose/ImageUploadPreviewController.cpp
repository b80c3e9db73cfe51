#include "compose/ImageUploadPreviewController.h"

#include "controls/Button.h"
#include "images/ImageView.h"
#include "images/PictureDecoding.h"

void ImageUploadPreviewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setFrame(QRectF(0, 0, kWidth, kHeight));
    view()->setBackgroundColor(kit::Color::whiteColor());
    initControls();
}

void ImageUploadPreviewController::initControls()
{
    m_imageView = std::make_shared<kit::ImageView>(QRectF(0, 0, 380, 380));
    m_imageView->setContentMode(kit::ContentMode::ScaleAspectFill);
    m_imageView->setClipsToBounds(true);
    m_imageView->setImage(kit::decodePicture(m_imagePreviewData));
    view()->addSubview(m_imageView);

    const kit::ImagePtr image = kit::Image::imageNamed(QStringLiteral("write_pic_removeBtn"));
    const QSizeF size = image ? image->size() : QSizeF(380, 40);
    m_removeButton = std::make_shared<kit::Button>(QRectF(QPointF(0, 380), size));
    m_removeButton->setBackgroundImage(image, kit::ControlStateNormal);
    m_removeButton->addTarget(
        this, [this](kit::Control*) { onRemoveButtonTouched(); }, kit::ControlEventTouchUpInside);
    view()->addSubview(m_removeButton);
}

void ImageUploadPreviewController::onRemoveButtonTouched()
{
    if (m_delegate) {
        // The delegate may close the popover and let the preview go.
        auto keep = shared_from_this();
        m_delegate->onRemoveImageAttachment();
    }
}
