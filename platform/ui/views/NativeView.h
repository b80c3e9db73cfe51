#pragma once
// A view whose content is a native peer of the backend (a web view, a text editor). The view
// model places, clips and stacks it like any view; the backend keeps the peer at the view's
// frame, masked by what is painted above it, and forwards to it the touches that hit the view.
#include "views/View.h"
#include <QRect>
#include <QRegion>
#include <memory>

namespace kit {

// The backend's side of a native view.
class NativePeer {
public:
    virtual ~NativePeer() = default;
    // `windowRect`: where the peer goes in window pixels; `visible`: the part of it to show, in
    // the peer's own coordinates (empty = hide the peer).
    virtual void place(const QRect& windowRect, const QRegion& visible) = 0;
    // A touch that hit the view, at `point` in the view's coordinates.
    virtual void touch(TouchPhase phase, const QPointF& point) = 0;
    // A wheel turned over the view at `point` (the view's coordinates), `delta` in points the
    // content is to move; true when the peer scrolled.
    virtual bool wheel(const QPointF& point, const QPointF& delta)
    {
        (void)point;
        (void)delta;
        return false;
    }
};

class NativeView : public View {
public:
    explicit NativeView(const QRectF& frame = QRectF());

    const std::shared_ptr<NativePeer>& peer() const { return m_peer; }
    void setPeer(std::shared_ptr<NativePeer> peer);

    void touchesBegan(const Touch& touch, const Event* event) override;
    void touchesMoved(const Touch& touch, const Event* event) override;
    void touchesEnded(const Touch& touch, const Event* event) override;
    void touchesCancelled(const Touch& touch, const Event* event) override;

private:
    std::shared_ptr<NativePeer> m_peer;
};

} // namespace kit
