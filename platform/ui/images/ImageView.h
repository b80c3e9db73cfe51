#pragma once
// A view that shows an image by its content mode (scale to fill unless set). No touches.
#include "images/Image.h"
#include "views/View.h"

namespace kit {

class ImageView : public View {
public:
    explicit ImageView(const QRectF& frame = QRectF());
    // Frame = the image's size at (0, 0).
    explicit ImageView(const ImagePtr& image);

    const ImagePtr& image() const { return m_image; }
    void setImage(const ImagePtr& image);
    const ImagePtr& highlightedImage() const { return m_highlightedImage; }
    void setHighlightedImage(const ImagePtr& image);
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);

    QSizeF sizeThatFits(const QSizeF& size) const override;
    void drawRect(Painter& painter, const QRectF& rect) override;
    // Where the image is drawn within `bounds` for `mode`.
    static QRectF imageRect(const QSizeF& imageSize, const QRectF& bounds, ContentMode mode);

private:
    ImagePtr m_image;
    ImagePtr m_highlightedImage;
    bool m_highlighted = false;
};

using ImageViewPtr = std::shared_ptr<ImageView>;

} // namespace kit
