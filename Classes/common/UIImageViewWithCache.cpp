#include "common/UIImageViewWithCache.h"

UIImageViewWithCache::UIImageViewWithCache(const QRectF& frame) : WebImageView(frame) {}

void UIImageViewWithCache::webImageManagerDidFinishWithImage(kit::WebImageManager& manager, const kit::ImagePtr& image)
{
    if (image && image->size().width() < 30)
        setContentMode(kit::ContentMode::ScaleAspectFit);
    WebImageView::webImageManagerDidFinishWithImage(manager, image);
}
