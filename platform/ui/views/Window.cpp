#include "views/Window.h"
#include "animation/AnimationEngine.h"
#include "views/Gesture.h"
#include "views/Screen.h"

#include <algorithm>

namespace kit {

namespace {
Window* g_keyWindow = nullptr;
}

Window::Window(const QRectF& frame) : View(frame)
{
    // The window is its own m_window, being the root of its tree.
    m_window = this;
    m_opaque = false;
    Screen::mainScreen().setBounds(QRectF(QPointF(0, 0), frame.size()));
}

Window::~Window()
{
    // Another window may have become key since, and its registration must survive this destructor.
    if (g_keyWindow == this)
        g_keyWindow = nullptr;
}

Window* Window::keyWindow() { return g_keyWindow; }

void Window::makeKeyAndVisible()
{
    m_key = true;
    g_keyWindow = this;
    requestRepaint();
}

void Window::setRootViewController(const ViewControllerPtr& controller)
{
    // The old view is removed only if it still sits directly in this window; the isViewLoaded()
    // test avoids loading a view merely to remove it.
    if (m_root && m_root->isViewLoaded() && m_root->view()->superview() == this)
        m_root->view()->removeFromSuperview();
    m_root = controller;
    if (!m_root)
        return;
    // The orientation is passed on before view(), so loadView() and viewDidLoad() can already read
    // it.
    m_root->setInterfaceOrientation(m_orientation);
    const ViewPtr& v = m_root->view();
    v->setFrame(bounds());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    addSubview(v);
}

void Window::setInitialOrientation(InterfaceOrientation orientation, const QSizeF& wanted)
{
    m_orientation = orientation;
    const QSizeF size = wanted.isEmpty() ? Screen::sizeForOrientation(orientation) : wanted;
    Screen::mainScreen().setBounds(QRectF(QPointF(0, 0), size));
    setFrame(QRectF(QPointF(0, 0), size));
    for (const auto& sub : subviews())
        if (ViewController* c = sub->viewController())
            c->setInterfaceOrientation(orientation);
}

ViewControllerPtr Window::rotationRoot() const
{
    // The root controller: the one set, else the controller of the first view in the window.
    if (m_root)
        return m_root;
    for (const auto& sub : subviews())
        if (ViewController* c = sub->viewController())
            return c->shared_from_this();
    return nullptr;
}

bool Window::rotateTo(InterfaceOrientation orientation, double duration)
{
    if (orientation == m_orientation)
        return false;
    const ViewControllerPtr root = rotationRoot();
    if (root && !root->shouldAutorotateToInterfaceOrientation(orientation))
        return false;
    transition(orientation, Screen::sizeForOrientation(orientation), duration);
    return true;
}

bool Window::resizeTo(const QSizeF& size, double duration)
{
    if (size.isEmpty() || size == bounds().size())
        return false;
    const bool wide = size.width() > size.height();
    InterfaceOrientation orientation = m_orientation;
    if (wide != isLandscape(m_orientation)) {
        const auto turned = wide ? InterfaceOrientation::LandscapeLeft : InterfaceOrientation::Portrait;
        // A refused orientation stays; the window takes the new size all the same.
        const ViewControllerPtr root = rotationRoot();
        if (!root || root->shouldAutorotateToInterfaceOrientation(turned))
            orientation = turned;
    }
    transition(orientation, size, duration);
    return true;
}

void Window::transition(InterfaceOrientation orientation, const QSizeF& size, double duration)
{
    const ViewControllerPtr root = rotationRoot();
    const InterfaceOrientation old = m_orientation;
    if (root)
        root->willRotateToInterfaceOrientation(orientation, duration);
    m_orientation = orientation;
    Screen::mainScreen().setBounds(QRectF(QPointF(0, 0), size));

    const bool animated = duration > 0;
    std::weak_ptr<ViewController> weakRoot = root;
    if (animated) {
        View::beginAnimations(QStringLiteral("rotation"));
        View::setAnimationDuration(duration);
        View::setAnimationDidStop([weakRoot, old](const QString&, bool, void*) {
            if (auto r = weakRoot.lock())
                r->didRotateFromInterfaceOrientation(old);
        });
    }
    // The window itself jumps to the new size; what it holds moves to its new layout.
    const QSizeF oldSize = bounds().size();
    m_center = QPointF(size.width() / 2, size.height() / 2);
    m_bounds = QRectF(QPointF(0, 0), size);
    resizeSubviews(oldSize);
    setNeedsLayout();
    if (root) {
        root->setInterfaceOrientation(orientation);
        root->willAnimateRotationToInterfaceOrientation(orientation, duration);
    }
    if (animated)
        View::commitAnimations();
    else if (root)
        root->didRotateFromInterfaceOrientation(old);
    requestRepaint();
}

bool Window::performKeyCommand(KeyCommand command)
{
    const std::vector<ViewPtr> shown = subviews(); // a command may remove what it reaches
    for (auto it = shown.rbegin(); it != shown.rend(); ++it)
        if (!(*it)->isHidden() && (*it)->performKeyCommand(command))
            return true;
    return false;
}

View* Window::touchView() const { return m_touch ? m_touch->view() : nullptr; }

void Window::requestRepaint()
{
    m_everything = true;
    setNeedsFrame();
}

void Window::viewChanged(const View* view)
{
    // A flood of changes (a whole list rebuilt) is cheaper to paint again whole.
    if (m_changed.size() + m_scrolled.size() >= 4096)
        m_everything = true;
    if (m_everything) {
        m_changed.clear();
        m_scrolled.clear();
    } else {
        m_changed.push_back(view);
    }
    setNeedsFrame();
}

void Window::viewScrolled(const View* view)
{
    if (m_everything || m_changed.size() + m_scrolled.size() >= 4096) {
        viewChanged(view);
        return;
    }
    m_scrolled.push_back(view);
    setNeedsFrame();
}

void Window::setNeedsFrame()
{
    // One request covers all changes until prepareFrame() clears the flag. Requests made during
    // layout are dropped because that same frame picks up their changes.
    if (m_frameRequested || m_preparing)
        return;
    m_frameRequested = true;
    if (m_repaint)
        m_repaint();
}

std::vector<QRegion> Window::prepareFrame()
{
    m_preparing = true;
    layoutIfNeeded();
    m_scene.update(*this);
    std::sort(m_changed.begin(), m_changed.end());
    m_changed.erase(std::unique(m_changed.begin(), m_changed.end()), m_changed.end());
    // A scrolled view that changed otherwise as well is painted again.
    std::erase_if(m_scrolled,
                  [this](const View* v) { return std::binary_search(m_changed.begin(), m_changed.end(), v); });
    std::sort(m_scrolled.begin(), m_scrolled.end());
    m_scrolled.erase(std::unique(m_scrolled.begin(), m_scrolled.end()), m_scrolled.end());
    std::vector<QRegion> damage = m_scene.damage(m_changed, m_everything, m_scrolled, &m_copy);
    m_changed.clear();
    m_scrolled.clear();
    m_everything = false;
    m_preparing = false;
    m_frameRequested = false;
    // Whatever became visible resumes (its callback may ask for the next frame).
    auto waiting = std::move(m_whenVisible);
    m_whenVisible.clear();
    for (auto& [view, resume] : waiting) {
        if (m_scene.isVisible(view))
            resume();
        else
            m_whenVisible.emplace_back(view, std::move(resume));
    }
    return damage;
}

void Window::callWhenVisible(const View* view, std::function<void()> resume)
{
    // Each view has one waiting callback; a later call replaces the earlier one.
    for (auto& waiting : m_whenVisible)
        if (waiting.first == view) {
            waiting.second = std::move(resume);
            return;
        }
    m_whenVisible.emplace_back(view, std::move(resume));
}

void Window::setDevicePixelRatio(double ratio)
{
    if (ratio <= 0 || ratio == m_devicePixelRatio)
        return;
    m_devicePixelRatio = ratio;
    Screen::mainScreen().setScale(ratio);
    // Every kept bitmap is remade at the new ratio as it is painted next.
    requestRepaint();
}

void Window::touchBegan(const QPointF& point, double timestamp)
{
    if (m_touch)
        touchCancelled();
    m_touch = std::make_unique<Touch>();
    Touch& t = *m_touch;
    t.m_window = this;
    t.m_phase = TouchPhase::Began;
    t.m_timestamp = timestamp;
    t.m_location = t.m_previous = t.m_start = point;
    Event event{timestamp, &t};
    t.m_view = hitTest(point, &event);
    m_touchCancelledInView = false;
    m_touchRecognizers.clear();
    // Walks from the hit view up to the root, so recognisers on inner views come first. The set is
    // fixed for the whole touch.
    for (View* v = t.m_view.get(); v; v = v->superview())
        for (const auto& r : v->gestureRecognizers())
            if (r->isEnabled() && (!r->delegate() || r->delegate()->gestureRecognizerShouldReceiveTouch(*r, t)))
                m_touchRecognizers.push_back(r);
    deliver(TouchPhase::Began, point, timestamp);
}

void Window::touchMoved(const QPointF& point, double timestamp)
{
    if (m_touch)
        deliver(TouchPhase::Moved, point, timestamp);
}

void Window::touchEnded(const QPointF& point, double timestamp)
{
    if (m_touch)
        deliver(TouchPhase::Ended, point, timestamp);
}

void Window::touchCancelled()
{
    // A cancel has no position of its own, so the last known location and time are used again.
    if (m_touch)
        deliver(TouchPhase::Cancelled, m_touch->m_location, m_touch->m_timestamp);
}

void Window::deliver(TouchPhase phase, const QPointF& point, double timestamp)
{
    Touch& t = *m_touch;
    t.m_phase = phase;
    if (phase != TouchPhase::Began) {
        t.m_previous = t.m_location;
        t.m_location = point;
        t.m_timestamp = timestamp;
    }
    Event event{timestamp, &t};
    const auto recognizers = m_touchRecognizers; // kept alive while their actions run
    bool recognized = false;
    for (const auto& r : recognizers)
        recognized = recognized || r->isRecognized();
    for (const auto& r : recognizers) {
        // Once one recogniser has the gesture, the others no longer get it.
        if (recognized && !r->isRecognized())
            continue;
        switch (phase) {
        case TouchPhase::Began: r->touchesBegan(t); break;
        case TouchPhase::Moved: r->touchesMoved(t); break;
        case TouchPhase::Ended: r->touchesEnded(t); break;
        default: r->touchesCancelled(t); break;
        }
        if (r->isRecognized() || r->state() == GestureState::Ended || r->state() == GestureState::Cancelled) {
            recognized = true;
            if (r->cancelsTouchesInView() && !m_touchCancelledInView && t.m_view && phase != TouchPhase::Began) {
                m_touchCancelledInView = true;
                const TouchPhase real = t.m_phase;
                t.m_phase = TouchPhase::Cancelled;
                ViewPtr keep = t.m_view;
                keep->touchesCancelled(t, &event);
                t.m_phase = real;
            }
        }
    }
    if (t.m_view && !m_touchCancelledInView) {
        ViewPtr keep = t.m_view;
        switch (phase) {
        case TouchPhase::Began: keep->touchesBegan(t, &event); break;
        case TouchPhase::Moved: keep->touchesMoved(t, &event); break;
        case TouchPhase::Ended: keep->touchesEnded(t, &event); break;
        default: keep->touchesCancelled(t, &event); break;
        }
    }
    if (phase == TouchPhase::Ended || phase == TouchPhase::Cancelled) {
        for (const auto& r : recognizers)
            r->reset();
        m_touchRecognizers.clear();
        m_touch.reset();
    }
}

} // namespace kit
