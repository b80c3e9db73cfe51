/*
 * Declares the shared base of touchable controls: state flags, touch tracking and a list of
 * actions, each with a mask of the events it wants. Touches drive the flags and the touch events,
 * while subclasses send further events, as a text field does for editing, through the same
 * sendActionsForControlEvents.
 */
#pragma once
// Controls: views that track a touch and send actions for control events.
#include "views/View.h"
#include <functional>
#include <vector>

namespace kit {

// Bits that state() combines: highlighted and selected gives 1 + 4 = 5. Normal is 0, so test for
// it by equality, not with a mask.
enum ControlState : unsigned {
    ControlStateNormal = 0,
    ControlStateHighlighted = 1 << 0,
    ControlStateDisabled = 1 << 1,
    ControlStateSelected = 1 << 2,
};

// Single bits, so that one addTarget call can register an action for several events.
enum ControlEvents : unsigned {
    ControlEventTouchDown = 1 << 0,
    ControlEventTouchDragInside = 1 << 2,
    ControlEventTouchDragOutside = 1 << 3,
    ControlEventTouchUpInside = 1 << 6,
    ControlEventTouchUpOutside = 1 << 7,
    ControlEventTouchCancel = 1 << 8,
    ControlEventValueChanged = 1 << 12,
    ControlEventEditingDidBegin = 1 << 16,
    ControlEventEditingChanged = 1 << 17,
    ControlEventEditingDidEnd = 1 << 18,
    ControlEventEditingDidEndOnExit = 1 << 19,
};

class Control;
using ControlAction = std::function<void(Control* sender)>;

class Control : public View {
public:
    // How far outside the bounds a touch may end and still count as inside.
    static constexpr double kTouchSlop = 70.0;

    explicit Control(const QRectF& frame = QRectF());

    // `target` only identifies the action for removeTarget (it may be null).
    void addTarget(const void* target, ControlAction action, unsigned controlEvents);
    // Pass ~0u to drop every action of the target.
    void removeTarget(const void* target, unsigned controlEvents);
    void sendActionsForControlEvents(unsigned controlEvents);

    bool isEnabled() const { return m_enabled; }
    virtual void setEnabled(bool enabled);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted);
    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected);
    unsigned state() const;
    bool isTracking() const { return m_tracking; }
    // Keeps its last value after a touch ends, and is false after a cancel.
    bool isTouchInside() const { return m_touchInside; }

    ViewPtr hitTest(const QPointF& point, const Event* event) override;
    void touchesBegan(const Touch& touch, const Event* event) override;
    void touchesMoved(const Touch& touch, const Event* event) override;
    void touchesEnded(const Touch& touch, const Event* event) override;
    void touchesCancelled(const Touch& touch, const Event* event) override;

private:
    bool insideWithSlop(const Touch& touch) const;
    struct Target {
        const void* target;
        ControlAction action;
        // Never 0 in a stored entry: addTarget refuses an empty mask and removeTarget erases
        // entries that reach it.
        unsigned events;
    };
    std::vector<Target> m_targets;
    bool m_enabled = true;
    bool m_highlighted = false;
    bool m_selected = false;
    bool m_tracking = false;
    bool m_touchInside = false;
};

} // namespace kit
