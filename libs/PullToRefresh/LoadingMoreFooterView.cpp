#include "LoadingMoreFooterView.h"

#include "controls/ActivityIndicatorView.h"
#include "text/Label.h"

LoadingMoreFooterView::LoadingMoreFooterView(const QRectF& frame) : View(frame)
{
    // The label takes the footer's own frame: the lists place the footer at the origin, so it
    // fills the footer.
    auto label = std::make_shared<kit::Label>(frame);
    label->setBackgroundColor(kit::Color::clearColor());
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setText(QStringLiteral("正在加载更多 ..."));
    addSubview(label);

    auto spinner = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorViewStyle::Gray);
    spinner->setFrame(QRectF(150, 15, 20, 20));
    spinner->startAnimating();
    addSubview(spinner);
}
