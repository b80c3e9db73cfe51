#include "lists/ScrollView.h"
#include "Clock.h"
#include "views/Gesture.h"
#include "views/NativeView.h"
#include "views/Window.h"

#include <QLineF>
#include <algorithm>
#include <cmath>
#include <functional>

namespace kit {

namespace {

// The timer's period in seconds. motionStep measures the time that really passed, so a late tick
// makes a longer step rather than a slower scroll.
constexpr double kFrameInterval = 1.0 / 60.0;
// Velocity kept per millisecond while decelerating freely.
constexpr double kDecelerationPerMs = 0.998;
// Below this speed (points per second) a flick has ended.
constexpr double kStopSpeed = 10.0;
// How fast the content springs back to an edge: the distance shrinks by e every kSpringTime.
constexpr double kSpringTime = 0.08;
// Past an edge, a flick's outward speed dies this much faster.
constexpr double kOverscrollBraking = 20.0;
// The spring approaches its edge exponentially and would not arrive by itself; closer than this
// many points it is put on the edge.
constexpr double kSnapDistance = 0.5;
constexpr double kScrollAnimationTime = 0.3;
// Movements older than this at release mean the finger stood still.
constexpr double kVelocityWindow = 0.1;

// When lo is greater than hi the result is lo, a case std::clamp does not permit.
double clampTo(double v, double lo, double hi) { return std::max(lo, std::min(v, hi)); }

} // namespace

// The scroll view's drag recogniser. It begins once the touch moved PanGestureRecognizer's
// threshold, but only in a direction the view can scroll: a view that scrolls only vertically
// lets a mostly horizontal movement go, so a pan on an ancestor can take it.
class ScrollView::Pan : public GestureRecognizer {
public:
    explicit Pan(ScrollView& owner) : m_owner(&owner) { setCancelsTouchesInView(true); }
    // The window may still hold the recogniser for a touch after the view went away.
    void detach() { m_owner = nullptr; }

    void touchesBegan(const Touch& touch) override
    {
        ScrollView* owner = take(touch);
        if (!owner)
            return;
        // Window coordinates stay put while the content scrolls; the view's own shift with the
        // bounds origin, so distances measured in them would feed back into the drag.
        m_start = touch.locationInWindow();
        m_last = m_start;
        m_lastTime = touch.timestamp();
        m_velocity = QPointF();
        owner->m_tracking = true;
        // A touch stops a flick or spring where it is.
        owner->m_touchStoppedMotion = owner->m_motion != Motion::None;
        // Must follow the line above, since stopMotion resets m_motion to None and the flag would
        // then always be false.
        owner->stopMotion();
    }

    void touchesMoved(const Touch& touch) override
    {
        ScrollView* owner = take(touch);
        if (!owner)
            return;
        // Once mayBegin has refused the drag, the remaining moves of this touch are dropped here.
        if (state() != GestureState::Possible && !isRecognized())
            return;
        const QPointF at = touch.locationInWindow();
        const double dt = touch.timestamp() - m_lastTime;
        // Points per second from the latest pair of events: 12 points in 0.016 s give 750. Two
        // events with the same timestamp keep the earlier velocity instead of dividing by zero.
        if (dt > 0)
            m_velocity = (at - m_last) / dt;
        m_last = at;
        m_lastTime = touch.timestamp();
        if (state() == GestureState::Possible) {
            if (QLineF(m_start, at).length() < PanGestureRecognizer::kThreshold)
                return;
            if (!mayBegin(at - m_start)) {
                setState(GestureState::Failed);
                owner->m_tracking = false;
                return;
            }
            // The drag counts from where the threshold was crossed, not from the first contact, so
            // the content does not jump by the threshold distance.
            m_dragStart = at;
            setState(GestureState::Began);
            owner->dragBegan();
            return;
        }
        setState(GestureState::Changed);
        // Passes the whole distance since the drag began rather than the last step, so the halving
        // past an edge does not build up from move to move.
        owner->dragMoved(at - m_dragStart);
    }

    void touchesEnded(const Touch& touch) override
    {
        ScrollView* owner = release(touch);
        if (!owner)
            return;
        // A lift 0.02 s after the last move keeps its velocity; one 0.15 s after it passes zero,
        // which leaves at most a spring back.
        const bool stale = touch.timestamp() - m_lastTime > kVelocityWindow;
        setState(GestureState::Ended);
        owner->dragEnded(stale ? QPointF() : m_velocity);
    }

    void touchesCancelled(const Touch& touch) override
    {
        ScrollView* owner = release(touch);
        if (!owner)
            return;
        setState(GestureState::Cancelled);
        owner->dragCancelled();
    }

private:
    // Takes the touch. Once the view is gone the gesture is over: null.
    ScrollView* take(const Touch& touch)
    {
        m_touch = &touch;
        if (!m_owner)
            setState(isRecognized() ? GestureState::Cancelled : GestureState::Failed);
        return m_owner;
    }

    // The touch lifted or was lost: the view stops tracking, and a drag that never began fails.
    // Null unless there is a drag to end.
    ScrollView* release(const Touch& touch)
    {
        ScrollView* owner = take(touch);
        if (!owner)
            return nullptr;
        // Cleared before the check for a drag, so a plain tap ends tracking as well.
        owner->m_tracking = false;
        if (!isRecognized()) {
            setState(GestureState::Failed);
            return nullptr;
        }
        return owner;
    }

    // Needs a live m_owner, which take has checked for the caller. A tie goes to the scroll view:
    // where only vertical scrolling is possible, a move of (6, 8) or (7, 7) begins the drag and
    // (8, 6) fails it.
    bool mayBegin(const QPointF& moved) const
    {
        const ScrollView& owner = *m_owner;
        if (!owner.m_scrollEnabled)
            return false;
        const bool vertical = owner.canScrollVertically();
        const bool horizontal = owner.canScrollHorizontally();
        if (vertical && horizontal)
            return true;
        if (vertical)
            return std::abs(moved.y()) >= std::abs(moved.x());
        if (horizontal)
            return std::abs(moved.x()) >= std::abs(moved.y());
        return false;
    }

    // Not owned; null once the scroll view's destructor has called detach.
    ScrollView* m_owner;
    QPointF m_start, m_last, m_dragStart, m_velocity;
    double m_lastTime = 0;
};

ScrollView::ScrollView(const QRectF& frame) : View(frame)
{
    setClipsToBounds(true);
    setPresentsWholePointOrigin(true);
    m_pan = std::make_shared<Pan>(*this);
    addGestureRecognizer(m_pan);
}

ScrollView::~ScrollView() { m_pan->detach(); }

GestureRecognizer* ScrollView::panGestureRecognizer() const { return m_pan.get(); }

void ScrollView::setShowsHorizontalScrollIndicator(bool on) { m_showsHorizontalIndicator = on; }

void ScrollView::setShowsVerticalScrollIndicator(bool on) { m_showsVerticalIndicator = on; }

QPointF ScrollView::minimumContentOffset() const { return QPointF(-m_contentInset.left, -m_contentInset.top); }

QPointF ScrollView::maximumContentOffset() const
{
    const QPointF lo = minimumContentOffset();
    const QSizeF size = bounds().size();
    // Content 1000 high with a bottom inset of 50 in a view 480 high ends at 570. Content shorter
    // than the view would give a value below the minimum, so the minimum is used and the range
    // shrinks to one point.
    return QPointF(std::max(lo.x(), m_contentSize.width() + m_contentInset.right - size.width()),
                   std::max(lo.y(), m_contentSize.height() + m_contentInset.bottom - size.height()));
}

bool ScrollView::canScrollVertically() const
{
    return m_alwaysBounceVertical ||
           m_contentSize.height() + m_contentInset.top + m_contentInset.bottom > bounds().height();
}

bool ScrollView::canScrollHorizontally() const
{
    return m_alwaysBounceHorizontal ||
           m_contentSize.width() + m_contentInset.left + m_contentInset.right > bounds().width();
}

// Exactly on an edge counts as inside, which lets the spring finish there.
bool ScrollView::isPastAnEdge() const
{
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    const QPointF now = contentOffset();
    return now.x() < lo.x() || now.x() > hi.x() || now.y() < lo.y() || now.y() > hi.y();
}

// An unchanged offset returns without callbacks, which also ends the recursion when a delegate
// sets the same offset again from scrollViewDidScroll. The bounds change first, then
// contentOffsetDidChange runs, so the delegate finds the subclass already laid out for the new
// offset.
void ScrollView::applyOffset(const QPointF& offset)
{
    if (offset == contentOffset())
        return;
    setBounds(QRectF(offset, bounds().size()));
    contentOffsetDidChange();
    if (m_delegate)
        m_delegate->scrollViewDidScroll(*this);
}

void ScrollView::setContentOffset(const QPointF& offset)
{
    // Without this a running animation would overwrite the new offset on its next tick.
    stopMotion();
    applyOffset(offset);
}

void ScrollView::setContentOffset(const QPointF& offset, bool animated)
{
    // An animated request for the present offset takes the direct path too, which halts a running
    // motion and starts no timer.
    if (!animated || offset == contentOffset()) {
        setContentOffset(offset);
        return;
    }
    startAnimatedScroll(offset);
}

void ScrollView::setContentSize(const QSizeF& size)
{
    // Setting the same size again must not reach the clamp, or repeated layout would pull back an
    // offset deliberately set past an edge.
    if (size == m_contentSize)
        return;
    m_contentSize = size;
    adjustOffsetIntoRange();
}

void ScrollView::setContentInset(const EdgeInsets& inset)
{
    if (inset == m_contentInset)
        return;
    m_contentInset = inset;
    adjustOffsetIntoRange();
}

void ScrollView::adjustOffsetIntoRange()
{
    // Only at rest: a drag or a running spring takes the new edges as it goes.
    if (m_dragging || m_motion != Motion::None)
        return;
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    const QPointF now = contentOffset();
    applyOffset(QPointF(clampTo(now.x(), lo.x(), hi.x()), clampTo(now.y(), lo.y(), hi.y())));
}

// Past an edge half of the excess remains: with a minimum of 0, a proposed -40 becomes -20, or 0
// when bouncing is not allowed.
double ScrollView::rubberBand(double proposed, double minimum, double maximum, bool allowed) const
{
    if (proposed < minimum)
        return allowed ? minimum + (proposed - minimum) / 2 : minimum;
    if (proposed > maximum)
        return allowed ? maximum + (proposed - maximum) / 2 : maximum;
    return proposed;
}

void ScrollView::dragBegan()
{
    // The touch already stopped any motion when it came down, but code may have started an
    // animated scroll since then.
    stopMotion();
    m_dragging = true;
    // The finger position that gives today's offset, so a drag that starts past an edge
    // continues smoothly from where the content is.
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    // The inverse of rubberBand: an offset of -20 with a minimum of 0 gives -40, which rubberBand
    // turns back into -20 at zero translation. Without bouncing there is no halving to undo.
    auto unband = [this](double v, double minimum, double maximum) {
        if (!m_bounces)
            return v;
        if (v < minimum)
            return minimum + (v - minimum) * 2;
        if (v > maximum)
            return maximum + (v - maximum) * 2;
        return v;
    };
    const QPointF now = contentOffset();
    m_dragStartOffset = QPointF(unband(now.x(), lo.x(), hi.x()), unband(now.y(), lo.y(), hi.y()));
    if (m_delegate)
        m_delegate->scrollViewWillBeginDragging(*this);
}

void ScrollView::dragMoved(const QPointF& translation)
{
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    // Starts from the present offset so that an axis that cannot scroll keeps its value.
    QPointF next = contentOffset();
    if (canScrollHorizontally())
        next.setX(rubberBand(m_dragStartOffset.x() - translation.x(), lo.x(), hi.x(), m_bounces));
    // The offset runs against the finger: from 100, moving the finger down by 30 gives 70.
    if (canScrollVertically())
        next.setY(rubberBand(m_dragStartOffset.y() - translation.y(), lo.y(), hi.y(), m_bounces));
    applyOffset(next);
}

void ScrollView::dragEnded(const QPointF& fingerVelocity)
{
    // Cleared before the delegate is told, so an inset it changes in that call can bring the
    // offset into the new range at once.
    m_dragging = false;
    // The sign flips because the offset grows as the finger moves up or left. An axis that cannot
    // scroll gets zero, so a slanted flick does not push the content sideways.
    QPointF velocity(canScrollHorizontally() ? -fingerVelocity.x() : 0,
                     canScrollVertically() ? -fingerVelocity.y() : 0);
    const bool outside = isPastAnEdge();
    const bool flick = std::hypot(velocity.x(), velocity.y()) > kStopSpeed;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(*this, outside || flick);
    // The delegate may have moved the edges (a raised inset); the motion takes them as they are.
    startMotion(flick ? velocity : QPointF());
}

void ScrollView::dragCancelled()
{
    m_dragging = false;
    if (m_delegate)
        m_delegate->scrollViewDidEndDragging(*this, true);
    startMotion(QPointF());
}

void ScrollView::startMotion(const QPointF& velocity)
{
    m_velocity = velocity;
    m_motion = Motion::Decelerate;
    // The first step measures its time from here; a value left by an earlier motion would make the
    // content leap.
    m_lastStepTime = Clock::current().now();
    // Nothing to do: stop at once rather than tick once for nothing.
    if (!isPastAnEdge() && velocity.isNull()) {
        stopMotion();
        return;
    }
    m_motionTimer = Timer::repeating(kFrameInterval, [this] { motionStep(); });
}

void ScrollView::startAnimatedScroll(const QPointF& target)
{
    stopMotion();
    m_motion = Motion::Animate;
    m_animationFrom = contentOffset();
    // The target is not clamped, in keeping with the direct setContentOffset.
    m_animationTo = target;
    m_animationStart = Clock::current().now();
    m_motionTimer = Timer::repeating(kFrameInterval, [this] { motionStep(); });
}

// motionStep also calls this from within the timer's own callback, so the timer is invalidated
// while that callback is still running.
void ScrollView::stopMotion()
{
    m_motionTimer.invalidate();
    m_motion = Motion::None;
    m_velocity = QPointF();
}

// One tick of either motion. An animated scroll computes its offset from the time since its start;
// a deceleration advances both axes independently from the present offset and speed.
void ScrollView::motionStep()
{
    const double now = Clock::current().now();
    if (m_motion == Motion::Animate) {
        const double t = std::min(1.0, (now - m_animationStart) / kScrollAnimationTime);
        const double p = animationCurveValue(AnimationCurve::EaseOut, t);
        // The last frame uses the target itself, so no rounding is left over from the
        // interpolation.
        const QPointF next = t >= 1 ? m_animationTo : m_animationFrom + (m_animationTo - m_animationFrom) * p;
        // Stops before applyOffset, because the delegate may start a new scroll from
        // scrollViewDidScroll and stopping afterwards would end that one.
        if (t >= 1)
            stopMotion();
        applyOffset(next);
        return;
    }
    // A clock that steps back counts as no time passed, not as movement in reverse.
    const double dt = std::max(0.0, now - m_lastStepTime);
    m_lastStepTime = now;
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    const QPointF at = contentOffset();
    double position[2] = {at.x(), at.y()};
    double speed[2] = {m_velocity.x(), m_velocity.y()};
    const double low[2] = {lo.x(), lo.y()};
    const double high[2] = {hi.x(), hi.y()};
    bool moving = false;
    for (int axis = 0; axis < 2; ++axis) {
        double& x = position[axis];
        double& v = speed[axis];
        // Equal to x inside the range, otherwise the edge that x has passed; comparing the two
        // tells whether this axis is outside.
        const double edge = clampTo(x, low[axis], high[axis]);
        if (x != edge) {
            const bool outward = (x < edge && v < 0) || (x > edge && v > 0);
            if (outward) {
                // Still flying outwards: over 1/60 s a speed of 1000 falls to about 717. Below 100
                // points per second it becomes zero, and the next step starts the spring.
                x += v * dt;
                v *= std::exp(-kOverscrollBraking * dt);
                if (std::abs(v) < kStopSpeed * 10)
                    v = 0;
            } else {
                // The spring depends on distance alone, so leftover speed is dropped. In 1/60 s,
                // 40 points past the edge shrink to about 32.5.
                v = 0;
                x = edge + (x - edge) * std::exp(-dt / kSpringTime);
                if (std::abs(x - edge) < kSnapDistance)
                    x = edge;
            }
        } else if (v != 0) {
            // Free travel: at 1000 points per second a step of 1/60 s moves about 16.7 points and
            // leaves a speed of about 967.
            x += v * dt;
            v *= std::pow(kDecelerationPerMs, dt * 1000);
            if (std::abs(v) < kStopSpeed)
                v = 0;
            // With bouncing on, x may stay past the edge here and the next step takes the braking
            // branch; with it off, the axis ends exactly on the edge.
            if (!m_bounces && (x < low[axis] || x > high[axis])) {
                x = clampTo(x, low[axis], high[axis]);
                v = 0;
            }
        }
        // An axis at zero speed but outside the range still needs steps, since its spring has yet
        // to run.
        if (v != 0 || x < low[axis] || x > high[axis])
            moving = true;
    }
    // Stored before stopMotion, which clears it, and before applyOffset, whose callbacks may begin
    // another motion.
    m_velocity = QPointF(speed[0], speed[1]);
    if (!moving)
        stopMotion();
    applyOffset(QPointF(position[0], position[1]));
}

void ScrollView::scrollByWheel(const QPointF& delta)
{
    if (!m_scrollEnabled || m_dragging)
        return;
    stopMotion();
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    const QPointF now = contentOffset();
    // An offset already past an edge (set in code) is not pulled back by the wheel alone.
    auto step = [](double v, double d, double minimum, double maximum) {
        // Pushing further out leaves such an offset alone, while pushing inwards stops at the
        // edge: at -30 with a minimum of 0, a delta of -10 keeps -30 and +10 gives 0.
        if (d == 0)
            return v;
        const double moved = clampTo(v + d, minimum, maximum);
        return d > 0 ? std::max(v, moved) : std::min(v, moved);
    };
    applyOffset(QPointF(step(now.x(), delta.x(), lo.x(), hi.x()), step(now.y(), delta.y(), lo.y(), hi.y())));
}

namespace {

// Scrolls what lies under `windowPoint` by the delta `deltaFor` gives for its visible size: a
// native view's own content first, else the innermost scroll view that can move that way.
bool deliverScroll(Window& window, const QPointF& windowPoint, const std::function<QPointF(const QSizeF&)>& deltaFor)
{
    ViewPtr hit = window.hitTest(window.convertPointFromView(windowPoint, nullptr), nullptr);
    if (auto* native = dynamic_cast<NativeView*>(hit.get()); native && native->peer())
        if (native->peer()->wheel(native->convertPointFromView(windowPoint, nullptr),
                                  deltaFor(native->bounds().size())))
            return true;
    for (View* v = hit.get(); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (!scroll || !scroll->isScrollEnabled())
            continue;
        const QPointF before = scroll->contentOffset();
        scroll->scrollByWheel(deltaFor(scroll->bounds().size()));
        if (scroll->contentOffset() != before)
            return true;
    }
    return false;
}

} // namespace

bool ScrollView::deliverWheel(Window& window, const QPointF& windowPoint, const QPointF& delta)
{
    return deliverScroll(window, windowPoint, [delta](const QSizeF&) { return delta; });
}

bool ScrollView::deliverPageKey(Window& window, const QPointF& windowPoint, PageKey key)
{
    return deliverScroll(window, windowPoint, [key](const QSizeF& visible) {
        constexpr double kLine = 40;
        // Far enough for any list; the edges stop it (kept within what a wheel event carries).
        constexpr double kFar = 100000;
        const double page = std::max(visible.height() - kLine, kLine);
        switch (key) {
        case PageKey::Up: return QPointF(0, -page);
        case PageKey::Down: return QPointF(0, page);
        case PageKey::Home: return QPointF(0, -kFar);
        case PageKey::End: break;
        }
        return QPointF(0, kFar);
    });
}

void ScrollView::setZoomScale(double scale, bool animated)
{
    (void)animated;
    // When the minimum exceeds the maximum, the maximum wins: limits of 2 and 1 leave a scale of
    // 1.
    scale = clampTo(scale, std::min(m_minimumZoomScale, m_maximumZoomScale), m_maximumZoomScale);
    m_zoomScale = scale;
    ViewPtr zoomed = m_delegate ? m_delegate->viewForZoomingInScrollView(*this) : nullptr;
    if (zoomed) {
        zoomed->setTransform(Transform::makeScale(scale, scale));
        // The bounds do not include the transform, so each zoom starts from the unscaled size and
        // scales do not multiply. At scale 2 a 200 by 100 view gets its centre at (200, 100) and a
        // content size of 400 by 200.
        const QSizeF scaled = zoomed->bounds().size() * scale;
        zoomed->setCenter(QPointF(scaled.width() / 2, scaled.height() / 2));
        setContentSize(scaled);
    }
    if (m_delegate)
        m_delegate->scrollViewDidZoom(*this);
}

bool ScrollView::zoomByUser(double factor, const QPointF& anchor)
{
    if (!m_delegate || !m_delegate->viewForZoomingInScrollView(*this) || factor <= 0)
        return false;
    // `anchor` is in content coordinates (the bounds' origin is the offset).
    const double before = m_zoomScale;
    // Read before setZoomScale, which can shift the offset through the new content size.
    const QPointF onScreen = anchor - contentOffset();
    setZoomScale(before * factor);
    // At a limit the input still counts as taken, so deliverZoom does not go on to zoom an outer
    // view.
    if (m_zoomScale == before)
        return true;
    // Going from scale 1 to 2 with offset 100 and anchor 150, the anchor lies 50 into the view;
    // its content moves to 300, so the offset becomes 250.
    const QPointF target = anchor / before * m_zoomScale - onScreen;
    const QPointF lo = minimumContentOffset();
    const QPointF hi = maximumContentOffset();
    applyOffset(QPointF(clampTo(target.x(), lo.x(), std::max(lo.x(), hi.x())),
                        clampTo(target.y(), lo.y(), std::max(lo.y(), hi.y()))));
    return true;
}

bool ScrollView::deliverZoom(Window& window, const QPointF& windowPoint, double factor)
{
    ViewPtr hit = window.hitTest(window.convertPointFromView(windowPoint, nullptr), nullptr);
    for (View* v = hit.get(); v; v = v->superview()) {
        auto* scroll = dynamic_cast<ScrollView*>(v);
        if (scroll && scroll->zoomByUser(factor, scroll->convertPointFromView(windowPoint, nullptr)))
            return true;
    }
    return false;
}

void ScrollView::layoutSubviews() {}

} // namespace kit
