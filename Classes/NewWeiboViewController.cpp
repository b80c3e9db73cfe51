#include "NewWeiboViewController.h"

#include "CorvaneHDAppDelegate.h"
#include "RootViewController.h"

#include "controls/Button.h"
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

    // A plain titled button until the panel gets its own button images.
    auto close = std::make_shared<kit::Button>(QRectF(5, 5, 53, 30));
    close->setTitle(QStringLiteral("关闭"), kit::ControlStateNormal);
    close->setTitleColor(kit::Color::whiteColor(), kit::ControlStateNormal);
    close->setShowsTouchWhenHighlighted(true);
    close->addTarget(this, [this](kit::Control* sender) { onButtonCloseTouched(sender); },
                     kit::ControlEventTouchUpInside);
    view()->addSubview(close);
}

void NewWeiboViewController::onButtonCloseTouched(kit::Control*)
{
    CorvaneHDAppDelegate* app = CorvaneHDAppDelegate::instance();
    if (app && app->rootViewController())
        app->rootViewController()->showNewWeiboPanel(false);
}

void NewWeiboViewController::updateView() {}
