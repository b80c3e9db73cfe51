#pragma once
// An image view that shows a picture from an address through the shared WebImageManager.
// Setting an address first cancels the view's previous load, then shows the placeholder (or no
// image), so a picture meant for an earlier row never lands in a reused cell. A failed load
// leaves the placeholder. Subclasses may override webImageManagerDidFinishWithImage (the
// default shows the image).
#include "images/ImageView.h"
#include "images/WebImageManager.h"
#include <QUrl>

namespace kit {

class WebImageView : public ImageView, public WebImageManagerDelegate {
public:
    explicit WebImageView(const QRectF& frame = QRectF());
    ~WebImageView() override;

    void setImageWithURL(const QUrl& url);
    void setImageWithURL(const QUrl& url, const ImagePtr& placeholder);
    void cancelCurrentImageLoad();
    // Showing an image directly also cancels a pending load, so a late download cannot
    // replace it.
    void setImage(const ImagePtr& image);
    // The address of the last setImageWithURL (empty for none).
    const QUrl& imageURL() const { return m_url; }

    void webImageManagerDidFinishWithImage(WebImageManager& manager, const ImagePtr& image) override;

private:
    QUrl m_url;
};

using WebImageViewPtr = std::shared_ptr<WebImageView>;

} // namespace kit
