#include "shell/UIViewWithShadow.h"

#include "images/Image.h"
#include "images/ImageView.h"

UIViewWithShadow::UIViewWithShadow(const QRectF& frame) : kit::View(frame)
{
    setBackgroundColor(kit::Color::clearColor());
    auto image = std::make_shared<kit::ImageView>(QRectF(0, 0, 41, frame.height()));
    image->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    if (auto shadow = kit::Image::imageNamed("gengral_sidebar_shadow.png"))
        image->setImage(shadow->stretchableImageWithLeftCapWidth(41, 5));
    addSubview(image);
}
