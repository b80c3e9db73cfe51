#include "shell/UIViewWithShadowRight.h"

#include "images/Image.h"
#include "images/ImageView.h"

UIViewWithShadowRight::UIViewWithShadowRight(const QRectF& frame) : kit::View(frame)
{
    setBackgroundColor(kit::Color::clearColor());
    auto image = std::make_shared<kit::ImageView>(QRectF(0, 0, 227, frame.height()));
    image->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    if (auto shadow = kit::Image::imageNamed("gengral_sidebar_shadow3.png"))
        image->setImage(shadow->stretchableImageWithLeftCapWidth(0, 2));
    addSubview(image);
}
