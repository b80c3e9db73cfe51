#include "PTRRefreshTableHeaderView.h"

#include "images/Image.h"

#include <QLocale>
#include <numbers>

namespace {

const kit::Color& headerTextColor()
{
    // Built on the first call and shared by both text lines, so no colour is constructed during
    // static initialisation.
    static const kit::Color color = kit::Color::colorWithRed(87.0 / 255, 108.0 / 255, 137.0 / 255, 1);
    return color;
}

kit::LabelPtr makeLine(const QRectF& frame, const kit::Font& font, const kit::Color& background)
{
    auto label = std::make_shared<kit::Label>(frame);
    label->setFont(font);
    label->setTextColor(headerTextColor());
    label->setShadowColor(kit::Color::colorWithWhite(0.9, 1));
    label->setShadowOffset(QSizeF(0, 1));
    label->setBackgroundColor(background);
    label->setOpaque(true);
    label->setTextAlignment(kit::TextAlignment::Center);
    return label;
}

// The arrow's own picture points the release way; at rest it is shown turned by half a turn.
kit::Transform restingArrow() { return kit::Transform::makeRotation(std::numbers::pi); }

} // namespace

PTRRefreshTableHeaderView::PTRRefreshTableHeaderView(const QRectF& frame) : View(frame)
{
    const double h = frame.height();
    // Must come before the labels, which are given backgroundColor() as their own background.
    setBackgroundColor(kit::Color::clearColor());

    m_lastUpdatedLabel = makeLine(QRectF(0, h - 30, 320, 20), kit::Font::systemFontOfSize(12), backgroundColor());
    addSubview(m_lastUpdatedLabel);

    m_statusLabel = makeLine(QRectF(0, h - 48, 320, 20), kit::Font::boldSystemFontOfSize(13), backgroundColor());
    setStatus(PullToRefresh);
    addSubview(m_statusLabel);

    m_arrowImage = std::make_shared<kit::ImageView>(QRectF(25, h - 65, 30, 55));
    m_arrowImage->setContentMode(kit::ContentMode::ScaleAspectFit);
    m_arrowImage->setImage(kit::Image::imageNamed(QStringLiteral("blueArrow.png")));
    m_arrowImage->layer().setTransform(restingArrow());
    addSubview(m_arrowImage);

    // The spinner occupies part of the arrow's area, which is why toggleActivityView shows one and
    // hides the other.
    m_activityView = std::make_shared<kit::ActivityIndicatorView>(kit::ActivityIndicatorViewStyle::Gray);
    m_activityView->setFrame(QRectF(25, h - 38, 20, 20));
    m_activityView->setHidesWhenStopped(true);
    addSubview(m_activityView);

    m_isFlipped = false;
}

PTRRefreshTableHeaderView::~PTRRefreshTableHeaderView() = default;

void PTRRefreshTableHeaderView::flipImageAnimated(bool animated)
{
    kit::View::beginAnimations();
    kit::View::setAnimationDuration(animated ? 0.18 : 0.0);
    m_arrowImage->layer().setTransform(m_isFlipped ? restingArrow()
                                                   : kit::Transform::makeRotation(2 * std::numbers::pi));
    kit::View::commitAnimations();
    m_isFlipped = !m_isFlipped;
}

void PTRRefreshTableHeaderView::setStatus(int status)
{
    switch (status) {
    case ReleaseToRefresh: m_statusLabel->setText(QStringLiteral("松开即可刷新...")); break;
    case PullToRefresh: m_statusLabel->setText(QStringLiteral("下拉即可刷新...")); break;
    case Loading: m_statusLabel->setText(QStringLiteral("加载中 ...")); break;
    default: break;
    }
}

void PTRRefreshTableHeaderView::toggleActivityView(bool isON)
{
    if (isON) {
        m_activityView->startAnimating();
        m_arrowImage->setHidden(true);
        setStatus(Loading);
    } else {
        // The status text is left at the loading line here; the caller sets the next one.
        m_activityView->stopAnimating();
        m_arrowImage->setHidden(false);
    }
}

void PTRRefreshTableHeaderView::setLastUpdatedDate(const QDateTime& date)
{
    m_lastUpdatedDate = date;
    if (date.isValid()) {
        const QLocale locale;
        m_lastUpdatedLabel->setText(QStringLiteral("Last Updated: %1")
                                        .arg(locale.toString(date.date(), QLocale::ShortFormat) + QLatin1Char(' ') +
                                             locale.toString(date.time(), QLocale::ShortFormat)));
    } else {
        m_lastUpdatedLabel->setText(QStringLiteral("Last Updated: Never"));
    }
}
