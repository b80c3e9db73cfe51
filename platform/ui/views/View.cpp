#include "views/View.h"
#include "animation/AnimationEngine.h"
#include "views/Gesture.h"
#include "views/Painter.h"
#include "views/ViewController.h"
#include "views/Window.h"

#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>

namespace kit {

// Once noContent is set, updateContentImage returns early without calling drawRect, so views that
// draw nothing keep no bitmap.
struct View::Backing {
    QImage image;
    bool noContent = false;
};

namespace {
// Set by the base drawRect, cleared before and read after each drawRect call in
// updateContentImage. An override that also calls the base version therefore counts as having no
// content.
thread_local bool g_defaultDrawRectRan = false;

QRectF grown(const QRectF& rect, const EdgeInsets& by) { return rect.adjusted(-by.left, -by.top, by.right, by.bottom); }

// Gives the key under which a block animation of the property is stored. Layer animations share
// the same key space, so one added under "position" is replaced when a block animates the centre.
const char* keyFor(int property)
{
    switch (property) {
    case PropertyCenter: return "position";
    case PropertyBounds: return "bounds";
    case PropertyAlpha: return "opacity";
    default: return "transform";
    }
}

// Prefix matches let "position.x" and "position.y" both land on the centre. Whatever is not
// recognised counts as a transform path.
int propertyForKeyPath(const QString& keyPath)
{
    if (keyPath.startsWith(QLatin1String("position")))
        return PropertyCenter;
    if (keyPath == QLatin1String("opacity"))
        return PropertyAlpha;
    if (keyPath.startsWith(QLatin1String("bounds")))
        return PropertyBounds;
    return PropertyTransform;
}

// Applies a layer animation's value for `keyPath` onto the property value `base`.
QVariant applyKeyPath(const QString& keyPath, const QVariant& base, const QVariant& value, bool additive)
{
    // Only one coordinate is touched, so separate x and y animations can run together. With base
    // (10, 20) and value 5, the result is (5, 20), or (15, 20) when additive.
    if (keyPath == QLatin1String("position.x")) {
        QPointF p = base.toPointF();
        p.setX(additive ? p.x() + value.toDouble() : value.toDouble());
        return p;
    }
    if (keyPath == QLatin1String("position.y")) {
        QPointF p = base.toPointF();
        p.setY(additive ? p.y() + value.toDouble() : value.toDouble());
        return p;
    }
    if (keyPath == QLatin1String("position"))
        return additive ? QVariant(base.toPointF() + value.toPointF()) : value;
    if (keyPath == QLatin1String("opacity"))
        return additive ? base.toDouble() + value.toDouble() : value.toDouble();
    if (keyPath == QLatin1String("bounds"))
        return value;
    if (keyPath.startsWith(QLatin1String("transform.rotation"))) {
        Transform t = base.value<Transform>();
        t.rotation = additive ? t.rotation + value.toDouble() : value.toDouble();
        return QVariant::fromValue(t);
    }
    // A key path not handled above leaves the property at its base value.
    return base;
}

// Picks out the part of a property that the key path animates, in the type applyKeyPath expects: a
// number for "position.x", the whole point for "position". It fills in a from or to value the
// caller left out.
QVariant keyPathComponent(const QString& keyPath, const QVariant& base)
{
    if (keyPath == QLatin1String("position.x"))
        return base.toPointF().x();
    if (keyPath == QLatin1String("position.y"))
        return base.toPointF().y();
    if (keyPath.startsWith(QLatin1String("transform.rotation")))
        return base.value<Transform>().rotation;
    return base;
}

// Springs and struts along one axis: the size change is shared among the flexible parts in
// proportion to their sizes (equally when they are all zero).
void resizeAxis(double& pos, double& length, double oldParent, double newParent, bool flexibleBefore,
                bool flexibleLength, bool flexibleAfter)
{
    // Example: the parent grows from 100 to 140 around parts of 20, 60 and 20, with the length and
    // the trailing part flexible. The sum is 80, so the length gains 40 * 60 / 80 = 30 and becomes
    // 90. The trailing part's gain of 10 is not computed; it is what remains.
    const double delta = newParent - oldParent;
    if (delta == 0)
        return;
    const double before = pos, after = oldParent - pos - length;
    const int count = int(flexibleBefore) + int(flexibleLength) + int(flexibleAfter);
    // With nothing flexible, position and length stay, and the division by count below cannot meet
    // a zero.
    if (count == 0)
        return;
    const double sum = (flexibleBefore ? before : 0) + (flexibleLength ? length : 0) + (flexibleAfter ? after : 0);
    auto share = [&](double part) { return sum != 0 ? delta * part / sum : delta / count; };
    const double dBefore = flexibleBefore ? share(before) : 0;
    const double dLength = flexibleLength ? share(length) : 0;
    pos += dBefore;
    length += dLength;
}
} // namespace

View::View(const QRectF& frame) : m_backing(std::make_unique<Backing>())
{
    // The frame is not stored; it is split into a centre and bounds that start at origin 0.
    m_center = frame.center();
    m_bounds = QRectF(0, 0, frame.width(), frame.height());
}

View::~View()
{
    // Cleared first so that visualChanged, called by each removeAnimation below, no longer reaches
    // the window from a half-destroyed view.
    m_window = nullptr;
    while (!m_animations.empty())
        removeAnimation(m_animations.back(), false);
    // Subviews and recognizers are shared and may outlive this view, so their raw pointers back to
    // it must be cleared. The subviews also leave the window here.
    for (auto& sub : m_subviews) {
        sub->m_superview = nullptr;
        sub->moveToWindow(sub->m_window, nullptr);
    }
    for (auto& r : m_recognizers)
        r->m_view = nullptr;
}

// ---- geometry ----

QRectF View::frame() const
{
    // Worked out from centre and bounds size alone; the transform plays no part, so a rotated view
    // reports its unrotated frame.
    return QRectF(m_center.x() - m_bounds.width() / 2, m_center.y() - m_bounds.height() / 2, m_bounds.width(),
                  m_bounds.height());
}

// Keeps the bounds origin, so a scrolled view holds its content offset when its frame changes. In
// an animation block this can record two animations, one for the centre and one for the bounds.
void View::setFrame(const QRectF& frame)
{
    setCenter(frame.center());
    setBounds(QRectF(m_bounds.topLeft(), frame.size()));
}

void View::setBounds(const QRectF& bounds)
{
    if (bounds == m_bounds)
        return;
    const QVariant from = presentationValue(PropertyBounds);
    const QSizeF oldSize = m_bounds.size();
    const QRectF old = m_bounds;
    m_bounds = bounds;
    // Only the origin moves, at once (a scroll): the window is told so, and may move what it showed.
    m_originMoving = oldSize == bounds.size() && !currentAnimationBlock() && m_animations.empty();
    animateProperty(PropertyBounds,
                    currentAnimationBlock() && currentAnimationBlock()->fromCurrentState ? from : QVariant(old),
                    QVariant(bounds));
    m_originMoving = false;
    if (oldSize != bounds.size()) {
        m_needsDisplay = true;
        setNeedsLayout();
        if (m_autoresizesSubviews)
            resizeSubviews(oldSize);
    }
}

void View::setCenter(const QPointF& center)
{
    if (center == m_center)
        return;
    const QVariant from = presentationValue(PropertyCenter);
    const QPointF old = m_center;
    m_center = center;
    animateProperty(PropertyCenter,
                    currentAnimationBlock() && currentAnimationBlock()->fromCurrentState ? from : QVariant(old),
                    QVariant(center));
}

void View::setTransform(const Transform& transform)
{
    if (transform == m_transform)
        return;
    const QVariant from = presentationValue(PropertyTransform);
    const Transform old = m_transform;
    m_transform = transform;
    animateProperty(PropertyTransform,
                    currentAnimationBlock() && currentAnimationBlock()->fromCurrentState ? from
                                                                                         : QVariant::fromValue(old),
                    QVariant::fromValue(transform));
}

void View::setAlpha(double alpha)
{
    alpha = std::clamp(alpha, 0.0, 1.0);
    if (alpha == m_alpha)
        return;
    const QVariant from = presentationValue(PropertyAlpha);
    const double old = m_alpha;
    m_alpha = alpha;
    animateProperty(PropertyAlpha,
                    currentAnimationBlock() && currentAnimationBlock()->fromCurrentState ? from : QVariant(old),
                    QVariant(alpha));
}

QRectF View::presentationBounds() const
{
    QRectF bounds = presentationValue(PropertyBounds).toRectF();
    if (m_wholePointOrigin)
        bounds.moveTopLeft(QPointF(std::round(bounds.x()), std::round(bounds.y())));
    return bounds;
}

QPointF View::presentationCenter() const { return presentationValue(PropertyCenter).toPointF(); }

double View::presentationAlpha() const { return presentationValue(PropertyAlpha).toDouble(); }

Transform View::presentationTransform() const { return presentationValue(PropertyTransform).value<Transform>(); }

QRectF View::presentationFrame() const
{
    const QPointF c = presentationCenter();
    const QSizeF s = presentationBounds().size();
    return QRectF(c.x() - s.width() / 2, c.y() - s.height() / 2, s.width(), s.height());
}

bool View::isAnimating() const { return !m_animations.empty(); }

// ---- animation ----

void View::animateProperty(int property, const QVariant& from, const QVariant& to)
{
    AnimationBlock* block = currentAnimationBlock();
    if (!block) {
        // Outside a block the change shows at once and stops a running block animation of it.
        const QString key = QLatin1String(keyFor(property));
        for (const auto& a : m_animations)
            if (a->keyPath.isEmpty() && a->key == key) {
                removeAnimation(a, false);
                break;
            }
        visualChanged();
        return;
    }
    const QString key = QLatin1String(keyFor(property));
    std::shared_ptr<PropertyAnimation> existing;
    for (const auto& a : m_animations)
        if (a->key == key) {
            existing = a;
            break;
        }
    if (existing && existing->group == block->group) {
        existing->to = to; // set twice in one block: one animation to the last value
        return;
    }
    if (from == to && !existing)
        return;
    if (existing)
        removeAnimation(existing, false);
    auto a = std::make_shared<PropertyAnimation>();
    a->view = this;
    a->key = key;
    a->property = property;
    a->from = from;
    a->to = to;
    a->start = Clock::current().now();
    a->duration = block->duration;
    a->curve = block->curve;
    a->group = block->group;
    ++block->group->pending;
    m_animations.push_back(a);
    block->members.push_back(a);
    visualChanged();
}

QVariant View::presentationValue(int property) const
{
    QVariant value;
    switch (property) {
    case PropertyCenter: value = m_center; break;
    case PropertyBounds: value = m_bounds; break;
    case PropertyAlpha: value = m_alpha; break;
    default: value = QVariant::fromValue(m_transform); break;
    }
    if (m_animations.empty())
        return value;
    const double now = Clock::current().now();
    for (const auto& a : m_animations) {
        if (a->property != property)
            continue;
        const QVariant v = interpolate(a->from, a->to, a->progress(now));
        // Animations apply in the order they were added, each on the result so far. A block
        // animation replaces the value; a layer animation changes the part its key path names.
        // With the centre at (100, 50), an additive "position.x" now at 20 shows (120, 50).
        value = a->keyPath.isEmpty() ? v : applyKeyPath(a->keyPath, value, v, a->additive);
    }
    return value;
}

void View::removeAnimation(const std::shared_ptr<PropertyAnimation>& animation, bool finished)
{
    auto it = std::find(m_animations.begin(), m_animations.end(), animation);
    // An animation already removed is ignored, so its end is never reported twice.
    if (it == m_animations.end())
        return;
    // Callers pass references to elements of m_animations itself, so a copy is needed to outlast
    // the erase.
    auto keep = animation;
    // A did-stop callback may let the last owner of this view go; the view lives to the end of
    // this call (no owner yet while it is being made or destroyed).
    const std::shared_ptr<View> self = weak_from_this().lock();
    // Taken out of the list and cut off from the view before callbacks run, so they see the view
    // without this animation and cannot remove it a second time.
    m_animations.erase(it);
    keep->cancelTicket();
    keep->view = nullptr;
    if (keep->group)
        AnimationGroup::memberEnded(keep->group, finished, finished);
    // A finished animation reports in place. A cancelled one reports through the clock, so the
    // callback does not run in the middle of the setter or destructor that cancelled it. The
    // lambda holds only a copy of the callback, not the view.
    if (keep->layerDidStop) {
        if (finished)
            keep->layerDidStop(true);
        else
            Clock::current().schedule(0, [done = keep->layerDidStop] { done(false); });
    }
    visualChanged();
}

// The model value is not changed, so once the animation is removed the view shows its model value
// again.
void Layer::addAnimation(const BasicAnimation& animation, const QString& key)
{
    View& v = m_view;
    const int property = propertyForKeyPath(animation.keyPath);
    for (const auto& a : v.m_animations)
        if (a->key == key) {
            v.removeAnimation(a, false);
            break;
        }
    auto a = std::make_shared<PropertyAnimation>();
    a->view = &v;
    a->key = key;
    a->keyPath = animation.keyPath;
    a->property = property;
    QVariant base;
    switch (property) {
    case PropertyCenter: base = v.m_center; break;
    case PropertyBounds: base = v.m_bounds; break;
    case PropertyAlpha: base = v.m_alpha; break;
    default: base = QVariant::fromValue(v.m_transform); break;
    }
    // A missing start is what the screen shows now, and a missing end is the model value. An
    // "opacity" animation given only a start of 0 on a view with alpha 1 thus fades from 0 to 1.
    // The animation replaced above is already gone and does not affect the start.
    a->from = animation.fromValue.isValid() ? animation.fromValue
                                            : keyPathComponent(animation.keyPath, v.presentationValue(property));
    a->to = animation.toValue.isValid() ? animation.toValue : keyPathComponent(animation.keyPath, base);
    a->start = Clock::current().now();
    a->duration = animation.duration;
    a->repeatCount = animation.repeatCount;
    a->autoreverses = animation.autoreverses;
    a->additive = animation.additive;
    a->curve = animation.timingFunction;
    a->layerDidStop = animation.didStop;
    v.m_animations.push_back(a);
    a->schedule();
    v.visualChanged();
}

void Layer::removeAllAnimations()
{
    View& v = m_view;
    // Takes the front one each time instead of iterating, as removeAnimation erases from this same
    // vector.
    while (!v.m_animations.empty())
        v.removeAnimation(v.m_animations.front(), false);
}

void Layer::removeAnimationForKey(const QString& key)
{
    View& v = m_view;
    for (const auto& a : v.m_animations)
        if (a->key == key) {
            v.removeAnimation(a, false);
            return;
        }
}

bool Layer::hasAnimationForKey(const QString& key) const
{
    for (const auto& a : m_view.m_animations)
        if (a->key == key)
            return true;
    return false;
}

QStringList Layer::animationKeys() const
{
    QStringList keys;
    for (const auto& a : m_view.m_animations)
        keys << a->key;
    return keys;
}

Transform Layer::transform() const { return m_view.transform(); }

void Layer::setTransform(const Transform& transform) { m_view.setTransform(transform); }

QPointF Layer::position() const { return m_view.center(); }

// ---- tree ----

void View::setSuperview(View* superview)
{
    // Set before the window moves, so didMoveToWindow overrides already see the new superview.
    m_superview = superview;
    moveToWindow(m_window, superview ? superview->m_window : nullptr);
}

void View::moveToWindow(Window* old, Window* now)
{
    if (old == now && m_window == now)
        return;
    m_window = now;
    // The subviews' hooks run before this view's own, but m_window is already set here, so a
    // subview's hook finds its ancestors in the new window.
    for (auto& sub : m_subviews)
        sub->moveToWindow(old, now);
    didMoveToWindow();
}

void View::addSubview(const ViewPtr& view) { insertSubviewAtIndex(view, int(m_subviews.size())); }

void View::insertSubviewAtIndex(const ViewPtr& view, int index)
{
    if (!view || view.get() == this)
        return;
    // The reference may point into m_subviews, as it does from bringSubviewToFront, or the former
    // superview may be the only owner. The copy keeps the view alive through both cases.
    ViewPtr keep = view;
    // Reordering within the same superview calls none of the move hooks.
    if (view->m_superview == this) {
        auto it = std::find(m_subviews.begin(), m_subviews.end(), view);
        const int from = int(it - m_subviews.begin());
        m_subviews.erase(it);
        // The index counts positions before the erase. Moving A to index 3 in [A, B, C] leaves [B,
        // C], so the index drops to 2 and the result is [B, C, A].
        if (from < index)
            --index;
        index = std::clamp(index, 0, int(m_subviews.size()));
        m_subviews.insert(m_subviews.begin() + index, keep);
        visualChanged();
        return;
    }
    // A view with a former superview gets this call, then the willMove and didMove pair for
    // nullptr from removeFromSuperview, then didMoveToSuperview below.
    view->willMoveToSuperview(this);
    if (view->m_superview)
        view->removeFromSuperview();
    // Clamped only now, because the hooks above may have changed the number of subviews.
    index = std::clamp(index, 0, int(m_subviews.size()));
    m_subviews.insert(m_subviews.begin() + index, keep);
    keep->setSuperview(this);
    keep->didMoveToSuperview();
    visualChanged();
}

void View::insertSubviewBelow(const ViewPtr& view, const View* sibling)
{
    for (size_t i = 0; i < m_subviews.size(); ++i)
        if (m_subviews[i].get() == sibling) {
            // Taking the sibling's own index pushes the sibling one place up. If the sibling is
            // not found, the view goes on top.
            insertSubviewAtIndex(view, int(i));
            return;
        }
    addSubview(view);
}

void View::insertSubviewAbove(const ViewPtr& view, const View* sibling)
{
    for (size_t i = 0; i < m_subviews.size(); ++i)
        if (m_subviews[i].get() == sibling) {
            insertSubviewAtIndex(view, int(i) + 1);
            return;
        }
    addSubview(view);
}

void View::removeFromSuperview()
{
    View* parent = m_superview;
    if (!parent)
        return;
    // The superview may hold the last reference, so the view keeps itself alive to the end of the
    // call. This requires a view owned by a shared_ptr.
    ViewPtr keep = shared_from_this();
    willMoveToSuperview(nullptr);
    auto it = std::find(parent->m_subviews.begin(), parent->m_subviews.end(), keep);
    if (it != parent->m_subviews.end())
        parent->m_subviews.erase(it);
    setSuperview(nullptr);
    didMoveToSuperview();
    // Reported by the former superview, because this view has left its window and its own report
    // would go nowhere.
    parent->visualChanged();
}

void View::bringSubviewToFront(const View* view)
{
    for (auto& sub : m_subviews)
        if (sub.get() == view) {
            insertSubviewAtIndex(sub, int(m_subviews.size()));
            return;
        }
}

void View::sendSubviewToBack(const View* view)
{
    for (auto& sub : m_subviews)
        if (sub.get() == view) {
            insertSubviewAtIndex(sub, 0);
            return;
        }
}

bool View::isDescendantOfView(const View* view) const
{
    for (const View* v = this; v; v = v->m_superview)
        if (v == view)
            return true;
    return false;
}

Window* View::window() const { return m_window; }

ViewPtr View::viewWithTag(int tag)
{
    // Tags start at 0, so looking for 0 returns the receiver unless it was given another tag.
    if (m_tag == tag)
        return shared_from_this();
    for (const auto& sub : m_subviews)
        if (ViewPtr found = sub->viewWithTag(tag))
            return found;
    return nullptr;
}

// ---- appearance ----

void View::setHidden(bool hidden)
{
    if (hidden == m_hidden)
        return;
    m_hidden = hidden;
    visualChanged();
}

void View::setBackgroundColor(const Color& color)
{
    m_backgroundColor = color;
    visualChanged();
}

void View::setClipsToBounds(bool clips)
{
    m_clipsToBounds = clips;
    visualChanged();
}

void View::setContentMode(ContentMode mode)
{
    if (mode == m_contentMode)
        return;
    m_contentMode = mode;
    // The content is drawn again, not just shown again, as drawRect may depend on the mode.
    setNeedsDisplay();
}

void View::visualChanged()
{
    if (!m_window)
        return;
    if (m_originMoving)
        m_window->viewScrolled(this);
    else
        m_window->viewChanged(this);
}

// ---- input ----

bool View::pointInside(const QPointF& p, const Event*) const
{
    // Left and top edges are inside, right and bottom edges outside, so two views side by side
    // never both claim a point. With bounds (0, 0, 100, 50), x = 0 is in and x = 100 is out.
    return p.x() >= m_bounds.left() && p.x() < m_bounds.right() && p.y() >= m_bounds.top() && p.y() < m_bounds.bottom();
}

bool View::performKeyCommand(KeyCommand command) { return m_controller && m_controller->performKeyCommand(command); }

ViewPtr View::hitTest(const QPointF& point, const Event* event)
{
    if (m_hidden || !m_userInteractionEnabled || m_alpha < 0.01)
        return nullptr;
    if (!pointInside(point, event))
        return nullptr;
    for (auto it = m_subviews.rbegin(); it != m_subviews.rend(); ++it) {
        ViewPtr sub = *it; // a hit test may change the tree
        const QPointF inSub = sub->convertPointFromView(point, this);
        if (ViewPtr hit = sub->hitTest(inSub, event))
            return hit;
    }
    return shared_from_this();
}

void View::addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer)
{
    if (!recognizer)
        return;
    // A recognizer belongs to one view at a time. It leaves the former one first, since that
    // removal resets m_view, which is then set below.
    if (recognizer->m_view && recognizer->m_view != this)
        recognizer->m_view->removeGestureRecognizer(recognizer.get());
    recognizer->m_view = this;
    if (std::find(m_recognizers.begin(), m_recognizers.end(), recognizer) == m_recognizers.end())
        m_recognizers.push_back(recognizer);
}

void View::removeGestureRecognizer(const GestureRecognizer* recognizer)
{
    for (auto it = m_recognizers.begin(); it != m_recognizers.end(); ++it)
        if (it->get() == recognizer) {
            (*it)->m_view = nullptr;
            // The back pointer is cleared before this line because the erase may destroy the
            // recognizer.
            m_recognizers.erase(it);
            return;
        }
}

Responder* View::nextResponder() const
{
    if (m_controller)
        return m_controller;
    return m_superview;
}

// ---- conversion ----

QTransform View::transformToSuperview() const
{
    const QTransform toCentre =
        QTransform::fromTranslate(-m_bounds.x() - m_bounds.width() / 2, -m_bounds.y() - m_bounds.height() / 2);
    const QTransform place = QTransform::fromTranslate(m_center.x(), m_center.y());
    if (m_transform.isIdentity())
        return toCentre * place;
    return toCentre * m_transform.toQTransform() * place;
}

QTransform View::presentationTransformToSuperview() const
{
    const QRectF b = presentationBounds();
    const QPointF c = presentationCenter();
    const Transform t = presentationTransform();
    const QTransform toCentre = QTransform::fromTranslate(-b.x() - b.width() / 2, -b.y() - b.height() / 2);
    const QTransform place = QTransform::fromTranslate(c.x(), c.y());
    if (t.isIdentity())
        return toCentre * place;
    return toCentre * t.toQTransform() * place;
}

QTransform View::transformToRoot() const
{
    QTransform t;
    // Stops at the view without a superview and leaves out that view's own placement, so root
    // coordinates are the topmost view's bounds coordinates.
    for (const View* v = this; v && v->m_superview; v = v->m_superview)
        t = t * v->transformToSuperview();
    return t;
}

QPointF View::convertPointToView(const QPointF& point, const View* view) const
{
    // Goes up to the root and down again, so the views need not be related directly, but they must
    // share a root for the result to mean anything.
    const QPointF inRoot = transformToRoot().map(point);
    if (!view)
        return inRoot;
    return view->transformToRoot().inverted().map(inRoot);
}

QPointF View::convertPointFromView(const QPointF& point, const View* view) const
{
    const QPointF inRoot = view ? view->transformToRoot().map(point) : point;
    return transformToRoot().inverted().map(inRoot);
}

QRectF View::convertRectToView(const QRectF& rect, const View* view) const
{
    QTransform t = transformToRoot();
    // Both steps are joined into one matrix before mapping. mapRect returns an upright bounding
    // box, so mapping twice would enlarge the rectangle even where rotations of a common ancestor
    // cancel out.
    if (view)
        t = t * view->transformToRoot().inverted();
    return t.mapRect(rect);
}

QRectF View::convertRectFromView(const QRectF& rect, const View* view) const
{
    QTransform t = view ? view->transformToRoot() : QTransform();
    t = t * transformToRoot().inverted();
    return t.mapRect(rect);
}

// ---- layout ----

void View::resizeSubviews(const QSizeF& oldSize)
{
    const QSizeF newSize = m_bounds.size();
    for (const auto& sub : m_subviews)
        sub->applySpringsAndStruts(oldSize, newSize);
}

void View::applySpringsAndStruts(const QSizeF& oldSize, const QSizeF& newSize)
{
    const unsigned m = m_autoresizingMask;
    if (m == AutoresizingNone)
        return;
    QRectF f = frame();
    double x = f.x(), w = f.width(), y = f.y(), h = f.height();
    resizeAxis(x, w, oldSize.width(), newSize.width(), m & AutoresizingFlexibleLeftMargin,
               m & AutoresizingFlexibleWidth, m & AutoresizingFlexibleRightMargin);
    resizeAxis(y, h, oldSize.height(), newSize.height(), m & AutoresizingFlexibleTopMargin,
               m & AutoresizingFlexibleHeight, m & AutoresizingFlexibleBottomMargin);
    // Going through setFrame lets the change animate, and passes the new size on to this view's
    // own subviews.
    setFrame(QRectF(x, y, w, h));
}

// The default is the current size, so sizeToFit changes nothing until a subclass overrides this.
QSizeF View::sizeThatFits(const QSizeF&) const { return m_bounds.size(); }

void View::sizeToFit()
{
    const QSizeF size = sizeThatFits(m_bounds.size());
    // The top left corner stays in place, so the centre moves when the size changes.
    setFrame(QRectF(frame().topLeft(), size));
}

void View::setNeedsLayout()
{
    m_needsLayout = true;
    // Layout changes nothing on screen by itself; what it moves reports its own change.
    if (m_window)
        m_window->setNeedsFrame();
}

void View::layoutIfNeeded()
{
    if (m_needsLayout) {
        // Cleared before the call, so a setNeedsLayout() made during layoutSubviews survives for
        // the next pass.
        m_needsLayout = false;
        layoutSubviews();
    }
    // Parents go first, so subviews they resize are laid out in the same pass. The index and the
    // shared copy allow layout code to add or remove subviews meanwhile.
    for (size_t i = 0; i < m_subviews.size(); ++i) {
        ViewPtr sub = m_subviews[i];
        sub->layoutIfNeeded();
    }
}

// ---- drawing ----

void View::drawRect(Painter&, const QRectF&) { g_defaultDrawRectRan = true; }

void View::setNeedsDisplay()
{
    m_needsDisplay = true;
    visualChanged();
}

bool View::updateContentImage()
{
    Backing& b = *m_backing;
    if (b.noContent)
        return false;
    // Made at the screen's density: the view draws in points, the bitmap holds device pixels.
    const double ratio = m_window ? m_window->devicePixelRatio() : 1.0;
    const QRectF area = grown(m_bounds, drawingOverflow());
    const QSize pixels(int(std::ceil(area.width() * ratio - 1e-9)), int(std::ceil(area.height() * ratio - 1e-9)));
    if (pixels.isEmpty())
        return false;
    if (!m_needsDisplay && b.image.size() == pixels && b.image.devicePixelRatio() == ratio)
        return true;
    if (b.image.size() != pixels)
        b.image = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
    b.image.setDevicePixelRatio(ratio);
    b.image.fill(Qt::transparent);
    QPainter qp(&b.image);
    qp.setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing | QPainter::SmoothPixmapTransform);
    qp.translate(-area.x(), -area.y());
    Painter painter(qp);
    g_defaultDrawRectRan = false;
    drawRect(painter, m_bounds);
    qp.end();
    m_needsDisplay = false;
    if (g_defaultDrawRectRan) {
        b.noContent = true;
        b.image = QImage();
        return false;
    }
    return true;
}

QRectF View::presentationDrawingRect() const
{
    const EdgeInsets out = drawingOverflow();
    const QRectF shown = presentationBounds();
    const double sx = m_bounds.width() > 0 ? shown.width() / m_bounds.width() : 1;
    const double sy = m_bounds.height() > 0 ? shown.height() / m_bounds.height() : 1;
    return shown.adjusted(-out.left * sx, -out.top * sy, out.right * sx, out.bottom * sy);
}

const QImage* View::contentImage() const { return m_backing->image.isNull() ? nullptr : &m_backing->image; }

} // namespace kit
