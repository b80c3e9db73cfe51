#pragma once
// The post cell's thumbnail: a remote image view that shows very narrow pictures (under 30
// points wide) whole instead of cropping them to a sliver.
#include "images/WebImageView.h"

class UIImageViewWithCache : public kit::WebImageView {
public:
    explicit UIImageViewWithCache(const QRectF& frame = QRectF());

    void webImageManagerDidFinishWithImage(kit::WebImageManager& manager, const kit::ImagePtr& image) override;
};
