#include "controls/Control.h"

#include <algorithm>

namespace kit {

Control::Control(const QRectF& frame) : View(frame) {}

void Control::addTarget(const void* target, ControlAction action, unsigned controlEvents)
{
    // An empty std::function would throw when called, and a zero mask could never match an event.
    if (action && controlEvents)
        m_targets.push_back({target, std::move(action), controlEvents});
}

void Control::removeTarget(const void* target, unsigned controlEvents)
{
    // Clears bits rather than whole entries: one stored for TouchDown and TouchUpInside (1 + 64 =
    // 65) keeps 1 when 64 is removed, and goes only when its mask reaches 0.
    for (auto& t : m_targets)
        if (t.target == target)
            t.events &= ~controlEvents;
    std::erase_if(m_targets, [](const Target& t) { return t.events == 0; });
}

void Control::sendActionsForControlEvents(unsigned controlEvents)
{
    ViewPtr keep = shared_from_this(); // an action may remove the control from its superview
    const auto targets = m_targets;
    for (const auto& t : targets)
        if (t.events & controlEvents)
            t.action(this);
}

void Control::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    setNeedsDisplay();
}

void Control::setHighlighted(bool highlighted)
{
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    setNeedsDisplay();
}

void Control::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    setNeedsDisplay();
}

unsigned Control::state() const
{
    unsigned s = ControlStateNormal;
    if (m_highlighted)
        s |= ControlStateHighlighted;
    if (!m_enabled)
        s |= ControlStateDisabled;
    if (m_selected)
        s |= ControlStateSelected;
    return s;
}

ViewPtr Control::hitTest(const QPointF& point, const Event* event)
{
    // A disabled control lets the touch through to what lies under it.
    if (!m_enabled)
        return nullptr;
    return View::hitTest(point, event);
}

bool Control::insideWithSlop(const Touch& touch) const
{
    const QPointF p = touch.locationInView(this);
    // A control 100 wide accepts x from -70 to 170 in its own coordinates.
    return bounds().adjusted(-kTouchSlop, -kTouchSlop, kTouchSlop, kTouchSlop).contains(p);
}

void Control::touchesBegan(const Touch&, const Event*)
{
    m_tracking = true;
    m_touchInside = true;
    setHighlighted(true);
    sendActionsForControlEvents(ControlEventTouchDown);
}

void Control::touchesMoved(const Touch& touch, const Event*)
{
    if (!m_tracking)
        return;
    m_touchInside = insideWithSlop(touch);
    setHighlighted(m_touchInside);
    sendActionsForControlEvents(m_touchInside ? ControlEventTouchDragInside : ControlEventTouchDragOutside);
}

void Control::touchesEnded(const Touch& touch, const Event*)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    m_touchInside = insideWithSlop(touch);
    setHighlighted(false);
    sendActionsForControlEvents(m_touchInside ? ControlEventTouchUpInside : ControlEventTouchUpOutside);
}

void Control::touchesCancelled(const Touch&, const Event*)
{
    if (!m_tracking)
        return;
    m_tracking = false;
    m_touchInside = false;
    setHighlighted(false);
    sendActionsForControlEvents(ControlEventTouchCancel);
}

} // namespace kit
