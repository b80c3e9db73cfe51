#include "controls/ActivityIndicatorView.h"
#include "views/Painter.h"
#include "views/Window.h"

#include <QPainter>
#include <cmath>
#include <numbers>

namespace kit {

namespace {
constexpr int kSpokes = 12;
constexpr double kStepInterval = 1.0 / 12.0; // one turn a second

QSizeF sizeForStyle(ActivityIndicatorViewStyle style)
{
    return style == ActivityIndicatorViewStyle::WhiteLarge ? QSizeF(37, 37) : QSizeF(20, 20);
}
} // namespace

ActivityIndicatorView::ActivityIndicatorView(ActivityIndicatorViewStyle style)
    : View(QRectF(QPointF(0, 0), sizeForStyle(style))), m_style(style)
{
    setOpaque(false);
    setBackgroundColor(Color::clearColor());
    setUserInteractionEnabled(false);
    setHidden(true);
}

ActivityIndicatorView::~ActivityIndicatorView() = default;

void ActivityIndicatorView::setActivityIndicatorViewStyle(ActivityIndicatorViewStyle style)
{
    if (style == m_style)
        return;
    // The frame keeps its size; the new style shows in the colour and in sizeThatFits().
    m_style = style;
    setNeedsDisplay();
}

void ActivityIndicatorView::startAnimating()
{
    if (m_animating)
        return;
    m_animating = true;
    setHidden(false);
    startTicking();
}

void ActivityIndicatorView::startTicking()
{
    // Several paths lead here (start, window change, becoming visible), and a second timer would
    // double the speed.
    if (m_timer.isValid())
        return;
    m_timer = Timer::repeating(kStepInterval, [this] { tick(); });
}

void ActivityIndicatorView::tick()
{
    // Nothing of it can be seen (off screen, clipped away, under an opaque view, hidden): it
    // stops ticking until a frame shows it again.
    Window* w = window();
    // Without a window there is nobody to ask for a callback, so didMoveToWindow() does the
    // restart.
    if (!w || !w->scene().isVisible(this)) {
        m_timer.invalidate();
        if (w)
            w->callWhenVisible(this, [weak = std::weak_ptr<View>(weak_from_this()), this] {
                // The weak pointer is tested first, since `this` may be gone by the time the
                // window calls. Animation may also have been stopped meanwhile.
                if (!weak.expired() && m_animating && window())
                    startTicking();
            });
        return;
    }
    m_step = (m_step + 1) % kSpokes;
    setNeedsDisplay();
}

void ActivityIndicatorView::didMoveToWindow()
{
    if (m_animating && window())
        startTicking();
}

void ActivityIndicatorView::stopAnimating()
{
    if (!m_animating)
        return;
    m_animating = false;
    m_timer.invalidate();
    if (m_hidesWhenStopped)
        setHidden(true);
}

void ActivityIndicatorView::setHidesWhenStopped(bool hides)
{
    m_hidesWhenStopped = hides;
    // Takes effect at once: passing false shows a stopped indicator, standing still.
    setHidden(hides && !m_animating);
}

QSizeF ActivityIndicatorView::sizeThatFits(const QSizeF& size) const
{
    (void)size;
    return sizeForStyle(m_style);
}

void ActivityIndicatorView::drawRect(Painter& painter, const QRectF& rect)
{
    (void)rect;
    QPainter& p = painter.qpainter();
    const QRectF b = bounds();
    const double radius = std::min(b.width(), b.height()) / 2;
    const QColor base = m_style == ActivityIndicatorViewStyle::Gray ? QColor(128, 128, 128) : QColor(255, 255, 255);
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(b.center());
    QPen pen;
    pen.setWidthF(radius * 0.22);
    pen.setCapStyle(Qt::RoundCap);
    for (int i = 0; i < kSpokes; ++i) {
        // The spoke at the current step is the brightest; the others fade behind it.
        const int age = (m_step - i + kSpokes) % kSpokes;
        QColor c = base;
        // Age 0 is fully opaque and age 11 still has alpha 0.25, so no spoke vanishes.
        c.setAlphaF(1.0 - 0.75 * age / (kSpokes - 1));
        pen.setColor(c);
        p.setPen(pen);
        // Spoke 0 points up and the index runs clockwise, since y grows downwards: spoke 3 points
        // right.
        const double angle = 2 * std::numbers::pi * i / kSpokes;
        const QPointF dir(std::sin(angle), -std::cos(angle));
        p.drawLine(dir * radius * 0.45, dir * radius * 0.9);
    }
    p.restore();
}

} // namespace kit
