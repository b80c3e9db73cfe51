#include "presentation/LoadingView.h"

#include "views/Painter.h"

#include <algorithm>
#include <cmath>

namespace kit {

LoadingView::LoadingView(const QString& title) : View(QRectF(0, 0, kMinWidth, kHeight))
{
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
    setHidden(true);

    m_indicator = std::make_shared<ActivityIndicatorView>(ActivityIndicatorViewStyle::White);
    addSubview(m_indicator);

    m_label = std::make_shared<Label>();
    m_label->setBackgroundColor(Color::clearColor());
    m_label->setOpaque(false);
    m_label->setTextColor(Color::whiteColor());
    m_label->setFont(Font::boldSystemFontOfSize(16));
    addSubview(m_label);
    setTitle(title);
}

QString LoadingView::title() const { return m_label->text(); }

void LoadingView::setTitle(const QString& title)
{
    m_label->setText(title);
    // As wide as the spinner and the title need, keeping its centre.
    const QSizeF spinner = m_indicator->sizeThatFits(QSizeF());
    const double titleWidth = std::ceil(sizeWithFont(title, m_label->font()).width());
    const double width = std::max(kMinWidth, kMargin + spinner.width() + kGap + titleWidth + kMargin);
    const QPointF middle = center();
    setBounds(QRectF(0, 0, width, kHeight));
    setCenter(middle);
    m_indicator->setFrame(QRectF(kMargin, (kHeight - spinner.height()) / 2, spinner.width(), spinner.height()));
    m_label->setFrame(QRectF(kMargin + spinner.width() + kGap, 0, titleWidth, kHeight));
}

void LoadingView::startLoading()
{
    // Siblings added since the last start would otherwise cover the panel.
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
