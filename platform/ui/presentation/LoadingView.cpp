#include "presentation/LoadingView.h"

#include "views/Painter.h"

namespace kit {

LoadingView::LoadingView(const QString& title) : View(QRectF(0, 0, kWidth, kHeight))
{
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
    setHidden(true);

    m_indicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::WhiteLarge);
    const QSizeF spinner = m_indicator->sizeThatFits(QSizeF());
    m_indicator->setFrame(QRectF((kWidth - spinner.width()) / 2, 20, spinner.width(), spinner.height()));
    addSubview(m_indicator);

    m_label = std::make_shared<Label>(QRectF(8, kHeight - 38, kWidth - 16, 24));
    m_label->setBackgroundColor(Color::clearColor());
    m_label->setOpaque(false);
    m_label->setTextColor(Color::whiteColor());
    m_label->setFont(Font::boldSystemFontOfSize(16));
    m_label->setTextAlignment(TextAlignment::Center);
    m_label->setText(title);
    addSubview(m_label);
}

QString LoadingView::title() const { return m_label->text(); }

void LoadingView::setTitle(const QString& title) { m_label->setText(title); }

void LoadingView::startLoading()
{
    if (superview())
        superview()->bringSubviewToFront(this);
    setHidden(false);
    m_indicator->startAnimating();
}

void LoadingView::stopLoading()
{
    m_indicator->stopAnimating();
    setHidden(true);
}

void LoadingView::drawRect(Painter& painter, const QRectF&)
{
    painter.fillRoundedRect(bounds(), 10, Color(QColor(0, 0, 0, 180)));
}

} // namespace kit
