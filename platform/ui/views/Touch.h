#pragma once
// One touch (the mouse, or a finger where the window gets touch events) and the event it comes in.
#include <QPointF>
#include <memory>

namespace kit {

class View;
class Window;

enum class TouchPhase { Began, Moved, Stationary, Ended, Cancelled };

class Touch {
public:
    TouchPhase phase() const { return m_phase; }
    double timestamp() const { return m_timestamp; }
    int tapCount() const { return m_tapCount; }
    // The view the touch began in (the hit-test view); it keeps the touch until it ends.
    View* view() const { return m_view.get(); }
    Window* window() const { return m_window; }
    // Location in `view`'s coordinates (nullptr: the window's).
    QPointF locationInView(const View* view) const;
    QPointF previousLocationInView(const View* view) const;
    QPointF locationInWindow() const { return m_location; }

private:
    friend class Window;
    TouchPhase m_phase = TouchPhase::Began;
    double m_timestamp = 0;
    int m_tapCount = 1;
    std::shared_ptr<View> m_view;
    Window* m_window = nullptr;
    QPointF m_location;
    QPointF m_previous;
    QPointF m_start;
};

struct Event {
    double timestamp = 0;
    const Touch* touch = nullptr; // the one touch, when the event carries one
};

// Something that takes touches: views and view controllers. What a responder does not handle
// goes on to its next responder (view -> its controller -> superview ...).
class Responder {
public:
    virtual ~Responder() = default;
    virtual Responder* nextResponder() const { return nullptr; }

    virtual void touchesBegan(const Touch& touch, const Event* event);
    virtual void touchesMoved(const Touch& touch, const Event* event);
    virtual void touchesEnded(const Touch& touch, const Event* event);
    virtual void touchesCancelled(const Touch& touch, const Event* event);
};

} // namespace kit
