#include "NewWeiboViewController.h"

#include "text/Label.h"
#include "views/Screen.h"

void NewWeiboViewController::viewDidLoad()
{
    const double screenWidth = kit::Screen::mainScreen().bounds().width();
    view()->setFrame(QRectF((screenWidth - kWidth) / 2, 200, kWidth, kHeight));
    view()->setAutoresizingMask(kit::AutoresizingFlexibleLeftMargin | kit::AutoresizingFlexibleRightMargin
                                | kit::AutoresizingFlexibleBottomMargin);
    view()->setBackgroundColor(kit::Color::colorWithRed(0.20, 0.24, 0.30));

    auto title = std::make_shared<kit::Label>(QRectF(207, 4, 200, 16));
    title->setTag(2401);
    title->setFont(kit::Font::boldSystemFontOfSize(16));
    title->setTextColor(kit::Color::whiteColor());
    title->setTextAlignment(kit::TextAlignment::Center);
    title->setBackgroundColor(kit::Color::clearColor());
    title->setText(QStringLiteral("发表微博"));
    view()->addSubview(title);
}

void NewWeiboViewController::updateView() {}
