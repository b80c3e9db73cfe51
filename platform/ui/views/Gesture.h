#pragma once
// Gesture recognisers. A recogniser attached to a view sees every touch whose hit-test view is
// that view or one of its descendants (the ancestor chain decides, not the bounds). It sees the
// touch before the view does; when it recognises and cancelsTouchesInView is set, the view gets
// touchesCancelled and no further touches of that gesture.
#include "views/Touch.h"
#include <QPointF>
#include <functional>

namespace kit {

class View;
class GestureRecognizer;

enum class GestureState { Possible, Began, Changed, Ended, Cancelled, Failed };

class GestureRecognizerDelegate {
public:
    virtual ~GestureRecognizerDelegate() = default;
    virtual bool gestureRecognizerShouldBegin(GestureRecognizer&) { return true; }
    virtual bool gestureRecognizerShouldReceiveTouch(GestureRecognizer&, const Touch&) { return true; }
};

class GestureRecognizer {
public:
    using Action = std::function<void(GestureRecognizer&)>;
    explicit GestureRecognizer(Action action = {});
    virtual ~GestureRecognizer() = default;

    void addTarget(Action action) { m_actions.push_back(std::move(action)); }
    GestureState state() const { return m_state; }
    View* view() const { return m_view; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }
    bool cancelsTouchesInView() const { return m_cancelsTouchesInView; }
    void setCancelsTouchesInView(bool on) { m_cancelsTouchesInView = on; }
    GestureRecognizerDelegate* delegate() const { return m_delegate; }
    void setDelegate(GestureRecognizerDelegate* delegate) { m_delegate = delegate; }
    // The touch's location in `view` (nullptr = window).
    QPointF locationInView(const View* view) const;

    // Driven by the window.
    virtual void touchesBegan(const Touch& touch) = 0;
    virtual void touchesMoved(const Touch& touch) = 0;
    virtual void touchesEnded(const Touch& touch) = 0;
    virtual void touchesCancelled(const Touch& touch) = 0;
    // Back to Possible once a gesture is over (after its last action).
    virtual void reset();
    bool isRecognized() const { return m_state == GestureState::Began || m_state == GestureState::Changed; }

protected:
    // Sets the state and, for began / changed / ended / cancelled, sends the actions.
    void setState(GestureState state);
    const Touch* m_touch = nullptr;

private:
    friend class View;
    std::vector<Action> m_actions;
    GestureState m_state = GestureState::Possible;
    View* m_view = nullptr;
    bool m_enabled = true;
    bool m_cancelsTouchesInView = true;
    GestureRecognizerDelegate* m_delegate = nullptr;
};

// A drag: begins once the touch has moved `threshold` points from where it went down.
class PanGestureRecognizer : public GestureRecognizer {
public:
    static constexpr double kThreshold = 10.0;
    using PanAction = std::function<void(PanGestureRecognizer&)>;
    explicit PanGestureRecognizer(PanAction action = {});

    // Total movement since the touch began (the threshold included), in `view`'s coordinates.
    QPointF translationInView(const View* view) const;
    void setTranslation(const QPointF& translation, const View* view);
    // Points per second, from the last two movements.
    QPointF velocityInView(const View* view) const;
    int maximumNumberOfTouches() const { return m_maxTouches; }
    void setMaximumNumberOfTouches(int n) { m_maxTouches = n; }
    int minimumNumberOfTouches() const { return m_minTouches; }
    void setMinimumNumberOfTouches(int n) { m_minTouches = n; }

    void touchesBegan(const Touch& touch) override;
    void touchesMoved(const Touch& touch) override;
    void touchesEnded(const Touch& touch) override;
    void touchesCancelled(const Touch& touch) override;
    void reset() override;

private:
    QPointF m_startInWindow;
    QPointF m_offset; // from setTranslation
    QPointF m_lastInWindow;
    QPointF m_velocity;
    double m_lastTime = 0;
    int m_maxTouches = 1000;
    int m_minTouches = 1;
};

} // namespace kit
