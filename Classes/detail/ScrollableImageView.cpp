#include "detail/ScrollableImageView.h"

#include "images/Image.h"

ScrollableImageView::ScrollableImageView(const QRectF& frame) : kit::ScrollView(frame)
{
    m_imgView = std::make_shared<kit::ImageView>(frame);
    m_imgView->setImage(kit::Image::imageNamed(QStringLiteral("image_preload_default.png")));
    m_imgView->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_imgView->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    addSubview(m_imgView);
    setMinimumZoomScale(0.2);
    setMaximumZoomScale(5.0);
    setDelegate(this);
}

void ScrollableImageView::setImage(const kit::ImagePtr& image) { m_imgView->setImage(image); }

kit::ViewPtr ScrollableImageView::viewForZoomingInScrollView(kit::ScrollView&) { return m_imgView; }

void ScrollableImageView::scrollViewDidZoom(kit::ScrollView& scrollView)
{
    const QSizeF boundsSize = bounds().size();
    const QSizeF content = contentSize();
    const double offsetX = boundsSize.width() > content.width() ? (boundsSize.width() - content.width()) / 2 : 0;
    const double offsetY = boundsSize.height() > content.height() ? (boundsSize.height() - content.height()) / 2 : 0;
    m_imgView->setCenter(QPointF(content.width() / 2 + offsetX, content.height() / 2 + offsetY));
    if (m_customDelegate)
        m_customDelegate->scrollViewDidZoom(scrollView);
}

void ScrollableImageView::touchesEnded(const kit::Touch& touch, const kit::Event* event)
{
    if (m_customDelegate)
        m_customDelegate->touchesEnded(touch, event);
}
