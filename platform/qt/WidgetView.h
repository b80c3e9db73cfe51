#pragma once
// Native Qt widgets in the view model: a NativeView whose peer is a QWidget. The window host
// places the widget at the view's frame, stacks it between the painted layers and forwards to it
// the touches that hit the view.
#include "views/NativeView.h"
#include <QPointer>
#include <QWidget>
#include <memory>

namespace kit::qt {

class WidgetPeer : public NativePeer {
public:
    // Takes ownership of `widget`.
    explicit WidgetPeer(QWidget* widget);
    ~WidgetPeer() override;

    QWidget* widget() const { return m_widget; }
    void place(const QRect& windowRect, const QRegion& visible) override;
    void touch(TouchPhase phase, const QPointF& point) override;
    bool wheel(const QPointF& point, const QPointF& delta) override;

protected:
    // Sends one phase of a touch to `target` as the left mouse button, `point` being in `from`'s
    // coordinates; a press gives the target the focus when `focusOnPress` says so.
    static void sendTouchAsMouse(QWidget* target, QWidget* from, TouchPhase phase, const QPointF& point,
                                 bool focusOnPress);

private:
    QPointer<QWidget> m_widget;
    QPointer<QWidget> m_pressed; // the child that got the press, keeps the rest of the touch
};

// A native view showing `widget` (owned by the view's peer from now on).
std::shared_ptr<NativeView> makeWidgetView(QWidget* widget, const QRectF& frame);

} // namespace kit::qt
