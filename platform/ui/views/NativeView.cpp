/*
 * Passes the touches that reach the view on to its native peer, with the point converted to the
 * view's own coordinates. The handlers do not call the base versions, so touches go no further,
 * and with no peer set they are dropped.
 */
#include "views/NativeView.h"

namespace kit {

NativeView::NativeView(const QRectF& frame) : View(frame) { setOpaque(false); }

void NativeView::setPeer(std::shared_ptr<NativePeer> peer)
{
    m_peer = std::move(peer);
    visualChanged();
}

void NativeView::touchesBegan(const Touch& touch, const Event*)
{
    if (m_peer)
        m_peer->touch(TouchPhase::Began, touch.locationInView(this));
}

void NativeView::touchesMoved(const Touch& touch, const Event*)
{
    if (m_peer)
        m_peer->touch(TouchPhase::Moved, touch.locationInView(this));
}

void NativeView::touchesEnded(const Touch& touch, const Event*)
{
    if (m_peer)
        m_peer->touch(TouchPhase::Ended, touch.locationInView(this));
}

void NativeView::touchesCancelled(const Touch& touch, const Event*)
{
    if (m_peer)
        m_peer->touch(TouchPhase::Cancelled, touch.locationInView(this));
}

} // namespace kit
