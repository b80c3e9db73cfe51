/*
 * Ties a view's picture to the shared manager: setters drop outstanding requests first, and a
 * finished download returns through the delegate call.
 */
#include "images/WebImageView.h"

namespace kit {

WebImageView::WebImageView(const QRectF& frame) : ImageView(frame) {}

WebImageView::~WebImageView() { WebImageManager::sharedManager().cancelForDelegate(this); }

void WebImageView::setImageWithURL(const QUrl& url) { setImageWithURL(url, nullptr); }

void WebImageView::setImageWithURL(const QUrl& url, const ImagePtr& placeholder)
{
    cancelCurrentImageLoad();
    m_url = url;
    ImageView::setImage(placeholder);
    if (!url.isEmpty())
        WebImageManager::sharedManager().downloadWithURL(url, this);
}

void WebImageView::cancelCurrentImageLoad() { WebImageManager::sharedManager().cancelForDelegate(this); }

void WebImageView::setImage(const ImagePtr& image)
{
    cancelCurrentImageLoad();
    ImageView::setImage(image);
}

void WebImageView::webImageManagerDidFinishWithImage(WebImageManager& manager, const ImagePtr& image)
{
    (void)manager;
    // The base setter is called directly, because this class's own setImage would call back into
    // the manager's cancelForDelegate while it is delivering.
    ImageView::setImage(image);
}

} // namespace kit
