#pragma once
// The window: the root of the view tree. It holds the root controller's view, routes the one
// touch through hit testing to views and gesture recognisers, and performs rotations. The
// backend feeds it input and paints it; tests drive it directly.
#include "views/Geometry.h"
#include "views/Scene.h"
#include "views/View.h"
#include "views/ViewController.h"
#include <functional>
#include <memory>
#include <optional>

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
    // A new size (the desktop window was resized, or rotated to a size that fits its screen): the
    // orientation follows the aspect (wider than high is landscape), and the root controller lays
    // out through the same rotation calls, also when the orientation stays. A duration of 0
    // moves everything at once, with didRotate sent before this returns. False when the size is
    // empty or already the window's.
    bool resizeTo(const QSizeF& size, double duration = 0);
    // Sets the orientation and size at start (the orientation's own size when `size` is empty),
    // with no rotation calls.
    void setInitialOrientation(InterfaceOrientation orientation, const QSizeF& size = QSizeF());

    // A key command goes to the topmost shown view of the window that takes it (a popover, an
    // alert, a modal sheet, else the root controller's view); false when none does.
    bool performKeyCommand(KeyCommand command) override;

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

    // Backend hook: called when the window needs a frame, at most once until prepareFrame().
    void setRepaintHandler(std::function<void()> handler) { m_repaint = std::move(handler); }
    // Everything is to be painted again.
    void requestRepaint();
    // `view` (in this window) changed what it shows or where.
    void viewChanged(const View* view);
    // `view` (in this window) moved its bounds origin and changed nothing else (a scroll).
    void viewScrolled(const View* view);
    // A frame is needed (to lay out) though nothing painted changed yet.
    void setNeedsFrame();
    bool needsFrame() const { return m_frameRequested; }
    // Backend: lays out, works out the scene again and returns what to paint again in each of its
    // layers (window points; all empty when nothing that can be seen changed).
    std::vector<QRegion> prepareFrame();
    // What the last frame showed.
    const Scene& scene() const { return m_scene; }
    // What the last prepareFrame() moves rather than paints: what stays of a scrolled view's area
    // on screen. Its damage counts on the backend doing the move before it paints.
    const std::optional<Scene::Copy>& frameCopy() const { return m_copy; }
    // Calls `resume` once, after the first frame in which `view` can be seen (see
    // Scene::isVisible): animations that stop while nothing of them shows start again there.
    void callWhenVisible(const View* view, std::function<void()> resume);

    // Device pixels per point of the screen the window is on; kept bitmaps are made at it.
    double devicePixelRatio() const { return m_devicePixelRatio; }
    void setDevicePixelRatio(double ratio);

private:
    ViewControllerPtr rotationRoot() const;
    void transition(InterfaceOrientation orientation, const QSizeF& size, double duration);
    void deliver(TouchPhase phase, const QPointF& point, double timestamp);
    ViewControllerPtr m_root;
    bool m_key = false;
    InterfaceOrientation m_orientation = InterfaceOrientation::LandscapeLeft;
    std::unique_ptr<Touch> m_touch;
    std::vector<std::shared_ptr<GestureRecognizer>> m_touchRecognizers;
    bool m_touchCancelledInView = false;
    std::function<void()> m_repaint;
    Scene m_scene;
    std::vector<const View*> m_changed;
    std::vector<const View*> m_scrolled;
    std::optional<Scene::Copy> m_copy;
    bool m_everything = true;
    bool m_frameRequested = false;
    bool m_preparing = false;
    std::vector<std::pair<const View*, std::function<void()>>> m_whenVisible;
    double m_devicePixelRatio = 1.0;
};

} // namespace kit
