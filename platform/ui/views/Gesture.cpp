#include "views/Gesture.h"
#include "views/View.h"

#include <QLineF>

namespace kit {

GestureRecognizer::GestureRecognizer(Action action)
{
    if (action)
        m_actions.push_back(std::move(action));
}

QPointF GestureRecognizer::locationInView(const View* view) const
{
    return m_touch ? m_touch->locationInView(view) : QPointF();
}

void GestureRecognizer::reset()
{
    m_state = GestureState::Possible;
    m_touch = nullptr;
}

void GestureRecognizer::setState(GestureState state)
{
    m_state = state;
    if (state == GestureState::Possible || state == GestureState::Failed)
        return;
    const auto actions = m_actions; // an action may add targets
    for (const auto& action : actions)
        action(*this);
}

PanGestureRecognizer::PanGestureRecognizer(PanAction action)
{
    if (action)
        addTarget([action](GestureRecognizer& r) { action(static_cast<PanGestureRecognizer&>(r)); });
}

QPointF PanGestureRecognizer::translationInView(const View* view) const
{
    if (!m_touch)
        return m_offset;
    const QPointF now = m_touch->locationInView(view);
    // The start is converted anew at each call, so both points use the view's present position.
    const QPointF start = view ? view->convertPointFromView(m_startInWindow, nullptr) : m_startInWindow;
    return now - start + m_offset;
}

void PanGestureRecognizer::setTranslation(const QPointF& translation, const View* view)
{
    // With the offset cleared, translationInView gives the raw movement. After a drag of 30
    // points, setting 0 stores -30, and 5 points more then read as 5.
    m_offset = QPointF();
    m_offset = translation - translationInView(view);
}

QPointF PanGestureRecognizer::velocityInView(const View*) const { return m_velocity; }

void PanGestureRecognizer::touchesBegan(const Touch& touch)
{
    m_touch = &touch;
    m_startInWindow = touch.locationInWindow();
    m_lastInWindow = m_startInWindow;
    m_lastTime = touch.timestamp();
    m_offset = QPointF();
    m_velocity = QPointF();
}

void PanGestureRecognizer::touchesMoved(const Touch& touch)
{
    m_touch = &touch;
    if (state() == GestureState::Failed || state() == GestureState::Ended || state() == GestureState::Cancelled)
        return;
    const QPointF at = touch.locationInWindow();
    const double dt = touch.timestamp() - m_lastTime;
    // Two events with the same timestamp would divide by zero, so the earlier velocity stands.
    if (dt > 0)
        m_velocity = (at - m_lastInWindow) / dt;
    m_lastInWindow = at;
    m_lastTime = touch.timestamp();
    if (state() == GestureState::Possible) {
        // Measured from the start, not from the last move, so a slow drag begins too: (6, 8) is 10
        // long and passes, (6, 7) does not.
        if (QLineF(m_startInWindow, at).length() < kThreshold)
            return;
        if (delegate() && !delegate()->gestureRecognizerShouldBegin(*this)) {
            setState(GestureState::Failed);
            return;
        }
        setState(GestureState::Began);
        return;
    }
    setState(GestureState::Changed);
}

void PanGestureRecognizer::touchesEnded(const Touch& touch)
{
    m_touch = &touch;
    if (isRecognized())
        setState(GestureState::Ended);
    else
        setState(GestureState::Failed);
}

void PanGestureRecognizer::touchesCancelled(const Touch& touch)
{
    m_touch = &touch;
    if (isRecognized())
        setState(GestureState::Cancelled);
    else
        setState(GestureState::Failed);
}

void PanGestureRecognizer::reset()
{
    GestureRecognizer::reset();
    m_offset = QPointF();
    m_velocity = QPointF();
}

} // namespace kit
