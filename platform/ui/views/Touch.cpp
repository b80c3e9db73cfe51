/*
 * Converts a touch's window position into a view's coordinates and gives responders their default
 * touch handling. Each default handler passes the touch and event unchanged to the next responder,
 * so a touch climbs the chain until an override keeps it or the chain ends.
 */
#include "views/Touch.h"
#include "views/View.h"

namespace kit {

QPointF Touch::locationInView(const View* view) const
{
    return view ? view->convertPointFromView(m_location, nullptr) : m_location;
}

QPointF Touch::previousLocationInView(const View* view) const
{
    return view ? view->convertPointFromView(m_previous, nullptr) : m_previous;
}

void Responder::touchesBegan(const Touch& touch, const Event* event)
{
    if (Responder* next = nextResponder())
        next->touchesBegan(touch, event);
}

void Responder::touchesMoved(const Touch& touch, const Event* event)
{
    if (Responder* next = nextResponder())
        next->touchesMoved(touch, event);
}

void Responder::touchesEnded(const Touch& touch, const Event* event)
{
    if (Responder* next = nextResponder())
        next->touchesEnded(touch, event);
}

void Responder::touchesCancelled(const Touch& touch, const Event* event)
{
    if (Responder* next = nextResponder())
        next->touchesCancelled(touch, event);
}

} // namespace kit
