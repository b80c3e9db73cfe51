#include "WidgetView.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWheelEvent>

namespace kit::qt {

WidgetPeer::WidgetPeer(QWidget* widget) : m_widget(widget)
{
    if (m_widget) {
        // Input reaches it only through the model's hit testing.
        m_widget->setAttribute(Qt::WA_TransparentForMouseEvents, true);
        // It stays hidden until place() brings a region that is not empty.
        m_widget->hide();
    }
}

WidgetPeer::~WidgetPeer()
{
    // Deleted in a later turn of the event loop, so a peer dropped from inside one of the widget's
    // handlers does not destroy it under that handler.
    if (m_widget)
        m_widget->deleteLater();
}

void WidgetPeer::place(const QRect& windowRect, const QRegion& visible)
{
    if (!m_widget)
        return;
    if (visible.isEmpty()) {
        m_widget->hide();
        return;
    }
    if (m_widget->geometry() != windowRect)
        m_widget->setGeometry(windowRect);
    // The region is in the widget's own coordinates. For a 100 x 50 widget, one rectangle of 100 x
    // 50 at (0, 0) needs no mask; with a hole the bounding box is the same but there are several
    // rectangles, so it is masked.
    if (visible.boundingRect() == QRect(QPoint(0, 0), windowRect.size()) && visible.rectCount() == 1)
        m_widget->clearMask();
    else
        m_widget->setMask(visible);
    if (!m_widget->isVisible())
        m_widget->show();
}

void WidgetPeer::touch(TouchPhase phase, const QPointF& point)
{
    if (!m_widget)
        return;
    QWidget* target = m_pressed;
    // If the pressed child is deleted during the touch, the guarded pointer is null and a new
    // target is picked.
    if (phase == TouchPhase::Began || !target) {
        target = m_widget->childAt(point.toPoint());
        if (!target)
            target = m_widget;
        m_pressed = target;
    }
    sendTouchAsMouse(target, m_widget, phase, point, target->focusPolicy() != Qt::NoFocus);
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled)
        m_pressed = nullptr;
}

void WidgetPeer::sendTouchAsMouse(QWidget* target, QWidget* from, TouchPhase phase, const QPointF& point,
                                  bool focusOnPress)
{
    QPointF local = target->mapFrom(from, point.toPoint()) + (point - point.toPoint());
    QEvent::Type type = QEvent::MouseMove;
    Qt::MouseButton button = Qt::NoButton;
    Qt::MouseButtons buttons = Qt::LeftButton;
    switch (phase) {
    case TouchPhase::Began:
        type = QEvent::MouseButtonPress;
        button = Qt::LeftButton;
        if (focusOnPress)
            target->setFocus(Qt::MouseFocusReason);
        break;
    case TouchPhase::Ended:
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        buttons = Qt::NoButton;
        break;
    case TouchPhase::Cancelled:
        // Released far outside, so nothing counts it as a click.
        type = QEvent::MouseButtonRelease;
        button = Qt::LeftButton;
        buttons = Qt::NoButton;
        local = QPointF(-100000, -100000);
        break;
    default: break;
    }
    const QPointF global = target->mapToGlobal(local);
    QMouseEvent event(type, local, global, button, buttons, QApplication::keyboardModifiers());
    QApplication::sendEvent(target, &event);
}

bool WidgetPeer::wheel(const QPointF& point, const QPointF& delta)
{
    if (!m_widget)
        return false;
    QWidget* target = m_widget->childAt(point.toPoint());
    if (!target)
        target = m_widget;
    const QPointF local = target->mapFrom(m_widget, point.toPoint());
    // The content moves by `delta`: the wheel turned the other way, a notch being 40 points.
    const QPoint pixels = (-delta).toPoint();
    QWheelEvent event(local, target->mapToGlobal(local), pixels, pixels * 3, Qt::NoButton,
                      QApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
    // A new event counts as accepted, so the flag is cleared first to make the result depend on
    // the receivers.
    event.ignore();
    QApplication::sendEvent(target, &event);
    return event.isAccepted();
}

std::shared_ptr<NativeView> makeWidgetView(QWidget* widget, const QRectF& frame)
{
    auto view = std::make_shared<NativeView>(frame);
    view->setPeer(std::make_shared<WidgetPeer>(widget));
    return view;
}

} // namespace kit::qt
