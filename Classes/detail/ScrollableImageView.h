#pragma once
// A scroll view that carries one image view, zooms it and keeps it centred after every zoom
// step. It is its own scroll-view delegate; a custom delegate hears of the zoom steps and of
// touches that end on it.
#include "images/ImageView.h"
#include "lists/ScrollView.h"

#include <memory>

class ScrollableImageViewDelegate {
public:
    virtual ~ScrollableImageViewDelegate() = default;
    virtual void scrollViewDidZoom(kit::ScrollView& scrollView) { (void)scrollView; }
    virtual void touchesEnded(const kit::Touch& touch, const kit::Event* event)
    {
        (void)touch;
        (void)event;
    }
};

class ScrollableImageView : public kit::ScrollView, public kit::ScrollViewDelegate {
public:
    explicit ScrollableImageView(const QRectF& frame);

    const kit::ImageViewPtr& imgView() const { return m_imgView; }
    void setImgView(kit::ImageViewPtr view) { m_imgView = std::move(view); }
    ScrollableImageViewDelegate* customDelegate() const { return m_customDelegate; }
    void setCustomDelegate(ScrollableImageViewDelegate* delegate) { m_customDelegate = delegate; }
    void setImage(const kit::ImagePtr& image);

    kit::ViewPtr viewForZoomingInScrollView(kit::ScrollView& scrollView) override;
    // Centres the image view on each axis where the content is smaller than the bounds.
    void scrollViewDidZoom(kit::ScrollView& scrollView) override;
    void touchesEnded(const kit::Touch& touch, const kit::Event* event) override;

private:
    kit::ImageViewPtr m_imgView;
    ScrollableImageViewDelegate* m_customDelegate = nullptr;
};
