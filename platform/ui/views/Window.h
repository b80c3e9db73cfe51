#pragma once
// The window: the root of the view tree. It holds the root controller's view, routes the one
// touch through hit testing to views and gesture recognisers, and performs rotations. The
// backend feeds it input and paints it; tests drive it directly.
#include "views/Geometry.h"
#include "views/View.h"
#include "views/ViewController.h"
#include <functional>
#include <memory>

namespace kit {

class GestureRecognizer;

class Window : public View {
public:
    explicit Window(const QRectF& frame = QRectF(0, 0, 1024, 768));
    ~Window() override;

    // Adds the controller's view, sized to the window with flexible width and height.
    void setRootViewController(const ViewControllerPtr& controller);
    const ViewControllerPtr& rootViewController() const { return m_root; }
    void makeKeyAndVisible();
    bool isKeyWindow() const { return m_key; }
    static Window* keyWindow();

    // Rotation: asks the root controller, resizes the window to the orientation's size inside an
    // animation block of `duration`, sends the root controller willRotate / willAnimateRotation
    // (inside the block) and didRotate (after it). Only the root controller gets them.
    InterfaceOrientation orientation() const { return m_orientation; }
    bool rotateTo(InterfaceOrientation orientation, double duration = 0.4);
    // Sets the orientation and size at start, with no rotation calls.
    void setInitialOrientation(InterfaceOrientation orientation);

    // Input, in window coordinates. One touch at a time: a begin while a touch is down ends
    // the old one as cancelled first.
    void touchBegan(const QPointF& point, double timestamp);
    void touchMoved(const QPointF& point, double timestamp);
    void touchEnded(const QPointF& point, double timestamp);
    // The touch was lost (grab lost, window deactivated): cancels it everywhere.
    void touchCancelled();
    bool isTouchDown() const { return bool(m_touch); }
    // The view the current touch went to (null without a touch).
    View* touchView() const;

    // Backend hook: called (at most once per turn) when something the screen shows changed.
    void setRepaintHandler(std::function<void()> handler) { m_repaint = std::move(handler); }
    void requestRepaint();

private:
    void deliver(TouchPhase phase, const QPointF& point, double timestamp);
    ViewControllerPtr m_root;
    bool m_key = false;
    InterfaceOrientation m_orientation = InterfaceOrientation::LandscapeLeft;
    std::unique_ptr<Touch> m_touch;
    std::vector<std::shared_ptr<GestureRecognizer>> m_touchRecognizers;
    bool m_touchCancelledInView = false;
    std::function<void()> m_repaint;
};

} // namespace kit
