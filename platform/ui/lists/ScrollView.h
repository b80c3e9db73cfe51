#pragma once
// A view that shows a larger content through its bounds: the bounds origin is the content
// offset. The user drags the content (past the edges it follows at half the finger's rate and
// springs back on release), a flick decelerates, and the mouse wheel scrolls. Motion after a
// release runs on kit::Clock, so a ManualClock steps it exactly. The delegate hears of every
// offset change, whatever caused it. Clips its content by default.
#include "Timer.h"
#include "views/Geometry.h"
#include "views/View.h"
#include <memory>

namespace kit {

class ScrollView;
class Window;

class ScrollViewDelegate {
public:
    virtual ~ScrollViewDelegate() = default;
    // After every change of the content offset: drag, deceleration and bounce frames, the
    // wheel, setContentOffset, and the adjustments that inset and content-size changes make.
    virtual void scrollViewDidScroll(ScrollView& scrollView) { (void)scrollView; }
    virtual void scrollViewWillBeginDragging(ScrollView& scrollView) { (void)scrollView; }
    // On release. willDecelerate: the content keeps moving (a flick, or a spring back from
    // past an edge).
    virtual void scrollViewDidEndDragging(ScrollView& scrollView, bool willDecelerate)
    {
        (void)scrollView;
        (void)willDecelerate;
    }
    virtual ViewPtr viewForZoomingInScrollView(ScrollView& scrollView)
    {
        (void)scrollView;
        return nullptr;
    }
    virtual void scrollViewDidZoom(ScrollView& scrollView) { (void)scrollView; }
};

class ScrollView : public View {
public:
    explicit ScrollView(const QRectF& frame = QRectF());
    ~ScrollView() override;

    // Not clamped: set in code, any offset is taken as it is (the edges apply to dragging and
    // to the spring back). Inside an animation block the bounds move in that animation.
    QPointF contentOffset() const { return bounds().topLeft(); }
    void setContentOffset(const QPointF& offset);
    // Animated: the offset moves there over a short time (clock driven), a didScroll per frame.
    void setContentOffset(const QPointF& offset, bool animated);

    QSizeF contentSize() const { return m_contentSize; }
    // An offset beyond the new edges (while not dragging or moving) is brought back to them.
    void setContentSize(const QSizeF& size);

    // Extra room around the content. An offset above the new top (while not dragging or
    // moving) moves to it, in the current animation block when there is one.
    EdgeInsets contentInset() const { return m_contentInset; }
    void setContentInset(const EdgeInsets& inset);

    ScrollViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(ScrollViewDelegate* delegate) { m_delegate = delegate; }

    bool bounces() const { return m_bounces; }
    void setBounces(bool bounces) { m_bounces = bounces; }
    // Drag and bounce vertically even when the content is not taller than the view.
    bool alwaysBounceVertical() const { return m_alwaysBounceVertical; }
    void setAlwaysBounceVertical(bool on) { m_alwaysBounceVertical = on; }
    bool alwaysBounceHorizontal() const { return m_alwaysBounceHorizontal; }
    void setAlwaysBounceHorizontal(bool on) { m_alwaysBounceHorizontal = on; }
    bool isScrollEnabled() const { return m_scrollEnabled; }
    void setScrollEnabled(bool enabled) { m_scrollEnabled = enabled; }
    // Stored only (there is no status bar to tap).
    bool scrollsToTop() const { return m_scrollsToTop; }
    void setScrollsToTop(bool on) { m_scrollsToTop = on; }
    bool showsHorizontalScrollIndicator() const { return m_showsHorizontalIndicator; }
    void setShowsHorizontalScrollIndicator(bool on);
    bool showsVerticalScrollIndicator() const { return m_showsVerticalIndicator; }
    void setShowsVerticalScrollIndicator(bool on);

    bool isTracking() const { return m_tracking; } // a touch is down on the content
    bool isDragging() const { return m_dragging; }
    bool isDecelerating() const { return m_motion == Motion::Decelerate; }

    // Zooming scales the delegate's viewForZoomingInScrollView and makes the content size its
    // scaled size.
    double minimumZoomScale() const { return m_minimumZoomScale; }
    void setMinimumZoomScale(double scale) { m_minimumZoomScale = scale; }
    double maximumZoomScale() const { return m_maximumZoomScale; }
    void setMaximumZoomScale(double scale) { m_maximumZoomScale = scale; }
    double zoomScale() const { return m_zoomScale; }
    // Clamped to the minimum and maximum; sends scrollViewDidZoom.
    void setZoomScale(double scale, bool animated = false);
    // The user's zoom (Ctrl + wheel, a touchpad pinch): the scale times `factor`, within the
    // limits, keeping the content under `anchor` (in this view's coordinates, the offset included) where it is as far
    // as the edges allow. False when the view has nothing to zoom.
    bool zoomByUser(double factor, const QPointF& anchor);

    // The wheel: `delta` in points, positive x / y scroll the content left / up (the offset
    // grows). Stays within the edges; a didScroll for the change.
    void scrollByWheel(const QPointF& delta);

    // The drag recogniser the view attaches to itself.
    GestureRecognizer* panGestureRecognizer() const;

    void layoutSubviews() override;

    // The smallest and largest offsets the edges allow (the inset included).
    QPointF minimumContentOffset() const;
    QPointF maximumContentOffset() const;

    // Wheel input from the backend: scrolls the innermost scroll view under `windowPoint` that
    // can move in the wheel's direction. False when none took it.
    static bool deliverWheel(Window& window, const QPointF& windowPoint, const QPointF& delta);
    // Zoom input from the backend: zooms the innermost zoomable scroll view under `windowPoint`.
    static bool deliverZoom(Window& window, const QPointF& windowPoint, double factor);
    // Paging keys from the backend: a page up or down (the visible height less one 40-point
    // line), or to the top or the end, for what lies under `windowPoint`, as the wheel goes.
    enum class PageKey { Up, Down, Home, End };
    static bool deliverPageKey(Window& window, const QPointF& windowPoint, PageKey key);

protected:
    // Called after every change of the offset, before the delegate hears of it (the table
    // lays out its rows here).
    virtual void contentOffsetDidChange() {}
    // Whether the current touch came down on moving content and stopped it (such a touch is
    // no tap).
    bool touchStoppedMotion() const { return m_touchStoppedMotion; }

private:
    class Pan;
    friend class Pan;
    void dragBegan();
    void dragMoved(const QPointF& translation);
    void dragEnded(const QPointF& velocity);
    void dragCancelled();
    void applyOffset(const QPointF& offset);
    void startMotion(const QPointF& velocity);
    void startAnimatedScroll(const QPointF& target);
    void stopMotion();
    void motionStep();
    void adjustOffsetIntoRange();
    bool canScrollVertically() const;
    bool canScrollHorizontally() const;
    bool isPastAnEdge() const;
    double rubberBand(double proposed, double minimum, double maximum, bool allowed) const;

    QSizeF m_contentSize;
    EdgeInsets m_contentInset;
    ScrollViewDelegate* m_delegate = nullptr;
    bool m_bounces = true;
    bool m_alwaysBounceVertical = false;
    bool m_alwaysBounceHorizontal = false;
    bool m_scrollEnabled = true;
    bool m_scrollsToTop = true;
    bool m_showsHorizontalIndicator = true;
    bool m_showsVerticalIndicator = true;
    bool m_tracking = false;
    bool m_dragging = false;
    bool m_touchStoppedMotion = false;
    double m_minimumZoomScale = 1;
    double m_maximumZoomScale = 1;
    double m_zoomScale = 1;

    std::shared_ptr<Pan> m_pan;
    QPointF m_dragStartOffset;
    // Clock-driven motion after a release (deceleration and spring back) or an animated scroll.
    enum class Motion { None, Decelerate, Animate };
    Motion m_motion = Motion::None;
    Timer m_motionTimer;
    QPointF m_velocity;
    double m_lastStepTime = 0;
    QPointF m_animationFrom, m_animationTo;
    double m_animationStart = 0;
};

using ScrollViewPtr = std::shared_ptr<ScrollView>;

} // namespace kit
