#pragma once
// The retained view tree. Views are shared (always create them with std::make_shared); a
// superview keeps its subviews. Geometry is in points: a view's frame is in its superview's
// coordinates, its bounds in its own (a bounds origin other than 0 shifts the subviews, which is
// how a scroll view shows its content offset). Subviews draw outside their parent unless the
// parent clips. Layout, hit testing and animation work without a window.
#include "animation/Animation.h"
#include "views/Color.h"
#include "views/Geometry.h"
#include "views/KeyCommand.h"
#include "views/Touch.h"
#include <QRectF>
#include <QString>
#include <memory>
#include <vector>

class QImage;

namespace kit {

class View;
class ViewController;
class Window;
class GestureRecognizer;
class Painter;
struct PropertyAnimation;
struct AnimationGroup;
using ViewPtr = std::shared_ptr<View>;

// The layer side of a view: layer animations and the transform.
class Layer {
public:
    explicit Layer(View& view) : m_view(view) {}

    // Adds `animation` under `key`, replacing (finished = false) one already under that key.
    void addAnimation(const BasicAnimation& animation, const QString& key);
    // Removes every running animation of the view, block animations included; each reports
    // finished = false.
    void removeAllAnimations();
    void removeAnimationForKey(const QString& key);
    bool hasAnimationForKey(const QString& key) const;
    QStringList animationKeys() const;

    Transform transform() const;
    void setTransform(const Transform& transform); // animatable
    QPointF position() const;                      // the view's centre
    View& view() const { return m_view; }

private:
    View& m_view;
};

class View : public Responder, public std::enable_shared_from_this<View> {
public:
    explicit View(const QRectF& frame = QRectF());
    ~View() override;
    View(const View&) = delete;
    View& operator=(const View&) = delete;

    // Geometry (model values; inside an animation block they read back as the targets at once).
    QRectF frame() const;
    void setFrame(const QRectF& frame);
    QRectF bounds() const { return m_bounds; }
    void setBounds(const QRectF& bounds);
    QPointF center() const { return m_center; }
    void setCenter(const QPointF& center);
    Transform transform() const { return m_transform; }
    void setTransform(const Transform& transform);

    // What the screen shows now (animations in flight applied).
    QRectF presentationFrame() const;
    QRectF presentationBounds() const;
    QPointF presentationCenter() const;
    double presentationAlpha() const;
    Transform presentationTransform() const;
    bool isAnimating() const;

    // Tree.
    View* superview() const { return m_superview; }
    const std::vector<ViewPtr>& subviews() const { return m_subviews; }
    // Puts `view` on top of the subviews (taking it from its former superview).
    void addSubview(const ViewPtr& view);
    void insertSubviewAtIndex(const ViewPtr& view, int index);
    void insertSubviewBelow(const ViewPtr& view, const View* sibling);
    void insertSubviewAbove(const ViewPtr& view, const View* sibling);
    void removeFromSuperview();
    void bringSubviewToFront(const View* view);
    void sendSubviewToBack(const View* view);
    bool isDescendantOfView(const View* view) const; // true for the view itself
    Window* window() const;
    ViewPtr sharedSelf() { return shared_from_this(); }

    // The receiver itself first, then its subviews depth-first in order.
    ViewPtr viewWithTag(int tag);
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Appearance.
    bool isHidden() const { return m_hidden; }
    void setHidden(bool hidden);
    double alpha() const { return m_alpha; }
    void setAlpha(double alpha); // animatable
    bool isOpaque() const { return m_opaque; }
    void setOpaque(bool opaque) { m_opaque = opaque; }
    const Color& backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const Color& color);
    bool clipsToBounds() const { return m_clipsToBounds; }
    void setClipsToBounds(bool clips);
    ContentMode contentMode() const { return m_contentMode; }
    void setContentMode(ContentMode mode);

    // Input.
    bool isUserInteractionEnabled() const { return m_userInteractionEnabled; }
    void setUserInteractionEnabled(bool enabled) { m_userInteractionEnabled = enabled; }
    bool isMultipleTouchEnabled() const { return m_multipleTouchEnabled; }
    void setMultipleTouchEnabled(bool enabled) { m_multipleTouchEnabled = enabled; }
    // Whether `point` (own coordinates) lies in the bounds; hidden is not looked at.
    virtual bool pointInside(const QPointF& point, const Event* event) const;
    // The deepest view that takes the touch at `point` (own coordinates), subviews topmost
    // first; null for hidden views, views not taking interaction, alpha < 0.01, or outside.
    virtual ViewPtr hitTest(const QPointF& point, const Event* event);
    // A key command offered to this view (the window offers it to its subviews, topmost first);
    // true when taken. By default the view's controller answers; a view without one takes none.
    virtual bool performKeyCommand(KeyCommand command);
    void addGestureRecognizer(const std::shared_ptr<GestureRecognizer>& recognizer);
    void removeGestureRecognizer(const GestureRecognizer* recognizer);
    const std::vector<std::shared_ptr<GestureRecognizer>>& gestureRecognizers() const { return m_recognizers; }
    Responder* nextResponder() const override;

    // Coordinate conversion between any two views (nullptr = the window / root coordinates).
    QPointF convertPointToView(const QPointF& point, const View* view) const;
    QPointF convertPointFromView(const QPointF& point, const View* view) const;
    QRectF convertRectToView(const QRectF& rect, const View* view) const;
    QRectF convertRectFromView(const QRectF& rect, const View* view) const;
    // Maps own bounds coordinates to the superview's: model values, and what is shown now.
    QTransform transformToSuperview() const;
    QTransform presentationTransformToSuperview() const;

    // Layout.
    unsigned autoresizingMask() const { return m_autoresizingMask; }
    void setAutoresizingMask(unsigned mask) { m_autoresizingMask = mask; }
    bool autoresizesSubviews() const { return m_autoresizesSubviews; }
    void setAutoresizesSubviews(bool on) { m_autoresizesSubviews = on; }
    virtual QSizeF sizeThatFits(const QSizeF& size) const;
    void sizeToFit();
    void setNeedsLayout();
    void layoutIfNeeded(); // runs layoutSubviews() where asked, this view and below
    virtual void layoutSubviews() {}

    // Drawing. drawRect() draws the view's own content in its bounds coordinates; it runs again
    // only after setNeedsDisplay() or a size change, and what it drew is kept meanwhile.
    virtual void drawRect(Painter& painter, const QRectF& rect);
    void setNeedsDisplay();
    bool needsDisplay() const { return m_needsDisplay; }
    // How far beyond its bounds drawRect() may paint, in whole points (a label's line reaches
    // past a frame lower than the line). What it paints there shows unless an ancestor clips.
    virtual EdgeInsets drawingOverflow() const { return {}; }
    // The presentation bounds grown by the drawing overflow (scaled with them while the bounds
    // animate): where the kept bitmap goes.
    QRectF presentationDrawingRect() const;

    // Hooks.
    virtual void willMoveToSuperview(View* newSuperview) { (void)newSuperview; }
    virtual void didMoveToSuperview() {}
    virtual void didMoveToWindow() {}

    Layer& layer() { return m_layer; }
    const Layer& layer() const { return m_layer; }

    // The controller whose view this is (set by ViewController).
    ViewController* viewController() const { return m_controller; }

    // Animation blocks (class-wide, nestable). Properties changed between begin and commit
    // animate; duration 0.2 s and EaseInOut unless set.
    static void beginAnimations(const QString& animationID = QString(), void* context = nullptr);
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(AnimationCurve curve);
    // Delegate plus did-stop selector in one: called when every animation of the block ended.
    static void setAnimationDidStop(AnimationDidStop didStop);
    // Starts from what the screen shows rather than from the current model value.
    static void setAnimationBeginsFromCurrentState(bool fromCurrentState);
    static void setAnimationTransition(AnimationTransition transition) { (void)transition; }
    static void setAnimationsEnabled(bool enabled);
    static bool areAnimationsEnabled();
    static void commitAnimations();
    // True between begin and commit (outermost or nested).
    static bool isInsideAnimationBlock();

    // Backend support: painting state kept by the view.
    struct Backing;
    Backing& backing() const { return *m_backing; }
    // Renders drawRect() into the kept bitmap when it needs it, at its window's device pixel
    // ratio (remade when that changes); false when the view draws no content of its own. The
    // bitmap covers the bounds and the drawing overflow.
    bool updateContentImage();
    const QImage* contentImage() const;

protected:
    // A change that the screen must show (used by subclasses that draw from their state).
    void visualChanged();
    // Shows the bounds origin at whole points (scroll views): the content lands on whole pixels,
    // and what stays on screen while it scrolls can be moved rather than painted again.
    void setPresentsWholePointOrigin(bool on) { m_wholePointOrigin = on; }

private:
    friend class Layer;
    friend struct PropertyAnimation;
    friend struct AnimationGroup;
    friend class ViewController;
    friend class Window;

    void setSuperview(View* superview);
    void moveToWindow(Window* old, Window* now);
    void resizeSubviews(const QSizeF& oldSize);
    void applySpringsAndStruts(const QSizeF& oldSize, const QSizeF& newSize);
    QTransform transformToRoot() const;
    void animateProperty(int property, const QVariant& from, const QVariant& to);
    QVariant presentationValue(int property) const;
    void removeAnimation(const std::shared_ptr<PropertyAnimation>& animation, bool finished);

    View* m_superview = nullptr;
    std::vector<ViewPtr> m_subviews;
    ViewController* m_controller = nullptr;
    Window* m_window = nullptr;
    QPointF m_center;
    QRectF m_bounds;
    Transform m_transform;
    int m_tag = 0;
    bool m_hidden = false;
    double m_alpha = 1;
    bool m_opaque = true;
    Color m_backgroundColor;
    bool m_clipsToBounds = false;
    ContentMode m_contentMode = ContentMode::ScaleToFill;
    bool m_userInteractionEnabled = true;
    bool m_multipleTouchEnabled = false;
    unsigned m_autoresizingMask = AutoresizingNone;
    bool m_autoresizesSubviews = true;
    bool m_needsLayout = true;
    bool m_needsDisplay = true;
    bool m_wholePointOrigin = false;
    bool m_originMoving = false; // inside setBounds, moving the origin only
    std::vector<std::shared_ptr<GestureRecognizer>> m_recognizers;
    std::vector<std::shared_ptr<PropertyAnimation>> m_animations;
    std::unique_ptr<Backing> m_backing;
    Layer m_layer{*this};
};

} // namespace kit
