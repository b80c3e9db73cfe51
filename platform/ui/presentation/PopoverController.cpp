#include "presentation/PopoverController.h"

#include "views/Painter.h"
#include "views/Window.h"

#include <QPainterPath>
#include <algorithm>

namespace kit {

namespace {

// The one strong reference that keeps a showing popover alive; presenting sets it and dismissing
// resets it.
PopoverControllerPtr& shownPopover()
{
    static PopoverControllerPtr popover;
    return popover;
}

// Takes every touch outside the popover: the touch closes it and goes no further.
class Backdrop : public View {
public:
    Backdrop(const QRectF& frame, std::weak_ptr<PopoverController> owner) : View(frame), m_owner(std::move(owner))
    {
        setBackgroundColor(Color::clearColor());
        setOpaque(false);
        setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    }
    void touchesBegan(const Touch&, const Event*) override
    {
        if (auto owner = m_owner.lock())
            owner->touchedOutside();
    }
    void touchesMoved(const Touch&, const Event*) override {}
    void touchesEnded(const Touch&, const Event*) override {}
    void touchesCancelled(const Touch&, const Event*) override {}
    // Escape is a touch outside; nothing under the popover takes a key command.
    bool performKeyCommand(KeyCommand command) override
    {
        if (command == KeyCommand::Cancel)
            if (auto owner = m_owner.lock())
                owner->touchedOutside();
        return true;
    }

private:
    std::weak_ptr<PopoverController> m_owner;
};

// The dark frame with its arrow; the content view sits inside the border.
class PopoverFrame : public View {
public:
    // The box and the tip are in this view's own coordinates, as place() returns them.
    PopoverFrame(const QRectF& frame, const QRectF& box, PopoverArrowDirection direction, const QPointF& tip)
        : View(frame), m_box(box), m_direction(direction), m_tip(tip)
    {
        setBackgroundColor(Color::clearColor());
        setOpaque(false);
    }
    void drawRect(Painter& painter, const QRectF&) override
    {
        QPainter& p = painter.qpainter();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        QPainterPath path;
        path.addRoundedRect(m_box, 9, 9);
        // Half the arrow's foot equals its length, so an arrow 13 long has a foot 26 wide.
        const double half = PopoverController::kArrowLength;
        QPolygonF arrow;
        switch (m_direction) {
        case PopoverArrowDirectionUp:
            arrow << m_tip << QPointF(m_tip.x() - half, m_box.top() + 1) << QPointF(m_tip.x() + half, m_box.top() + 1);
            break;
        case PopoverArrowDirectionDown:
            arrow << m_tip << QPointF(m_tip.x() - half, m_box.bottom() - 1)
                  << QPointF(m_tip.x() + half, m_box.bottom() - 1);
            break;
        case PopoverArrowDirectionLeft:
            arrow << m_tip << QPointF(m_box.left() + 1, m_tip.y() - half)
                  << QPointF(m_box.left() + 1, m_tip.y() + half);
            break;
        default:
            arrow << m_tip << QPointF(m_box.right() - 1, m_tip.y() - half)
                  << QPointF(m_box.right() - 1, m_tip.y() + half);
            break;
        }
        path.addPolygon(arrow);
        path.setFillRule(Qt::WindingFill);
        p.fillPath(path, QColor(30, 36, 46));
        p.restore();
    }

private:
    QRectF m_box;
    PopoverArrowDirection m_direction;
    QPointF m_tip;
};

struct Placement {
    QRectF frame; // the whole popover, arrow included, in window coordinates
    QRectF box;   // the frame without the arrow, in the popover's coordinates
    QPointF tip;  // the arrow's tip, in the popover's coordinates
    bool fits = false;
};

// Works out one direction without touching any view. Take content 200 x 100, an anchor at (10, 50)
// sized 40 x 20, direction Up and a window 320 x 480: the box is 216 x 116, the whole 216 x 129,
// the tip (30, 70) and the centred origin (-78, 70). The slide moves the origin to (10, 70), which
// puts the tip at x 20 in the popover, and the last step moves it to 22.
Placement place(const QRectF& anchor, const QSizeF& content, PopoverArrowDirection direction, const QRectF& screen)
{
    const double b = PopoverController::kBorder;
    const double a = PopoverController::kArrowLength;
    const double m = PopoverController::kScreenMargin;
    const QSizeF boxSize(content.width() + 2 * b, content.height() + 2 * b);
    const bool vertical = direction == PopoverArrowDirectionUp || direction == PopoverArrowDirectionDown;
    // The arrow adds its length along its own axis only.
    const QSizeF whole =
        vertical ? QSizeF(boxSize.width(), boxSize.height() + a) : QSizeF(boxSize.width() + a, boxSize.height());
    QPointF tip;
    QPointF origin;
    switch (direction) {
    case PopoverArrowDirectionUp:
        tip = QPointF(anchor.center().x(), anchor.bottom());
        origin = QPointF(tip.x() - whole.width() / 2, tip.y());
        break;
    case PopoverArrowDirectionDown:
        tip = QPointF(anchor.center().x(), anchor.top());
        origin = QPointF(tip.x() - whole.width() / 2, tip.y() - whole.height());
        break;
    case PopoverArrowDirectionLeft:
        tip = QPointF(anchor.right(), anchor.center().y());
        origin = QPointF(tip.x(), tip.y() - whole.height() / 2);
        break;
    default:
        tip = QPointF(anchor.left(), anchor.center().y());
        origin = QPointF(tip.x() - whole.width(), tip.y() - whole.height() / 2);
        break;
    }
    // The slide below keeps to this inset area. Its upper limit is raised to at least the lower
    // one, as std::clamp requires, so a popover larger than the area lines up with the left or top
    // edge.
    const QRectF area = screen.adjusted(m, m, -m, -m);
    Placement p;
    // Tested on the centred place, before any slide.
    p.fits = area.contains(QRectF(origin, whole));
    // Slide along the edge the arrow is not on, so the popover stays on screen.
    if (vertical)
        origin.setX(std::clamp(origin.x(), area.left(), std::max(area.left(), area.right() - whole.width())));
    else
        origin.setY(std::clamp(origin.y(), area.top(), std::max(area.top(), area.bottom() - whole.height())));
    p.frame = QRectF(origin, whole);
    p.tip = tip - origin;
    // An arrow on the top or left edge pushes the box along by its length. On the other two edges
    // it comes after the box, which then starts at (0, 0).
    QPointF boxOrigin(0, 0);
    if (direction == PopoverArrowDirectionUp)
        boxOrigin.setY(a);
    else if (direction == PopoverArrowDirectionLeft)
        boxOrigin.setX(a);
    // The limits that follow are 13 for half the foot plus 9 for the corner radius, so the foot
    // stays off the rounded corners: on a box 216 wide the tip stays between 22 and 194.
    p.box = QRectF(boxOrigin, boxSize);
    // The arrow's foot stays on the box even when the box slid.
    if (vertical)
        p.tip.setX(std::clamp(p.tip.x(), p.box.left() + a + 9, p.box.right() - a - 9));
    else
        p.tip.setY(std::clamp(p.tip.y(), p.box.top() + a + 9, p.box.bottom() - a - 9));
    return p;
}

} // namespace

PopoverController::PopoverController(ViewControllerPtr content) : m_content(std::move(content)) {}

PopoverController::~PopoverController()
{
    // Dismissing moves both views out of the members, so they are usually null here. A view still
    // held leaves the window without any callback.
    if (m_backdrop)
        m_backdrop->removeFromSuperview();
    if (m_frameView)
        m_frameView->removeFromSuperview();
}

// Takes effect at the next presentation; a popover already showing keeps its size.
void PopoverController::setPopoverContentSize(const QSizeF& size) { m_contentSize = size; }

PopoverControllerPtr PopoverController::visiblePopover() { return shownPopover(); }

QRectF PopoverController::contentFrameInWindow() const
{
    // Dismissing clears m_frameView at once, so the result is empty during the fade-out too.
    if (!m_frameView || !m_content || !m_content->isViewLoaded())
        return QRectF();
    return m_content->view()->convertRectToView(m_content->view()->bounds(), nullptr);
}

void PopoverController::presentPopoverFromRect(const QRectF& rect, View& view, unsigned arrowDirections, bool animated)
{
    // Checked before anything is closed: a call that cannot present leaves another popover
    // showing.
    Window* window = view.window();
    if (!window || !m_content)
        return;
    // One popover at a time: another one showing goes first (closed in code, nobody told).
    if (auto other = shownPopover(); other && other.get() != this)
        other->dismissPopoverAnimated(false);
    // Presenting again while visible starts over, so the old views go before new ones replace them
    // in the members.
    if (m_visible)
        dismissPopoverAnimated(false);

    // Anchor and window bounds must share one coordinate system for place() to compare them.
    const QRectF anchor = view.convertRectToView(rect, nullptr);
    // A mask without a known direction bit would leave the loop with no choice, so it counts as
    // any direction.
    if ((arrowDirections & PopoverArrowDirectionAny) == 0)
        arrowDirections = PopoverArrowDirectionAny;
    PopoverArrowDirection chosen = PopoverArrowDirectionUnknown;
    Placement placement;
    for (PopoverArrowDirection d :
         {PopoverArrowDirectionUp, PopoverArrowDirectionDown, PopoverArrowDirectionLeft, PopoverArrowDirectionRight}) {
        if (!(arrowDirections & d))
            continue;
        const Placement p = place(anchor, m_contentSize, d, window->bounds());
        // The first allowed direction is kept as the fallback and gives way only to one that fits.
        // With Up and Left allowed, Left wins if it alone fits; if neither does, Up stays.
        if (chosen == PopoverArrowDirectionUnknown || (p.fits && !placement.fits)) {
            chosen = d;
            placement = p;
        }
        if (p.fits)
            break;
    }
    m_direction = chosen;

    m_backdrop = std::make_shared<Backdrop>(window->bounds(), weak_from_this());
    m_frameView = std::make_shared<PopoverFrame>(placement.frame, placement.box, chosen, placement.tip);
    const ViewPtr& content = m_content->view();
    // The content sits one border inside the box: with the arrow on top the box starts at (0, 13)
    // and the content at (8, 21).
    content->setFrame(QRectF(placement.box.topLeft() + QPointF(kBorder, kBorder), m_contentSize));
    content->setClipsToBounds(true);
    m_content->viewWillAppear(animated);
    m_frameView->addSubview(content);
    // The backdrop goes in first so that the frame lies above it and touches on the popover do not
    // count as outside.
    window->addSubview(m_backdrop);
    window->addSubview(m_frameView);
    m_visible = true;
    shownPopover() = shared_from_this();
    if (animated) {
        // Set outside the animation block as the fade's starting value; the alpha inside the block
        // is its target.
        m_frameView->setAlpha(0);
        View::beginAnimations();
        View::setAnimationDuration(kFadeSeconds);
        m_frameView->setAlpha(1);
        View::commitAnimations();
    }
    // Sent right away, without waiting for the fade to end.
    m_content->viewDidAppear(animated);
    window->requestRepaint();
}

void PopoverController::removeViews(const ViewPtr& backdrop, const ViewPtr& frame)
{
    if (backdrop)
        backdrop->removeFromSuperview();
    if (frame)
        frame->removeFromSuperview();
}

void PopoverController::dismissPopoverAnimated(bool animated)
{
    if (!m_visible)
        return;
    // Kept alive to the end of this call even when it was the last reference.
    PopoverControllerPtr keep = shared_from_this();
    // Cleared before the content is called, so a dismissal from within its callbacks returns at
    // once and visiblePopover() no longer reports this one.
    m_visible = false;
    if (shownPopover().get() == this)
        shownPopover().reset();
    // From here the locals own the views. The popover can be presented again during the fade with
    // new views, and the old fade's callback still removes just the old frame.
    ViewPtr backdrop = std::move(m_backdrop);
    ViewPtr frame = std::move(m_frameView);
    m_content->viewWillDisappear(animated);
    // Nothing under it waits for the fade: it takes no touch from now on.
    backdrop->removeFromSuperview();
    // A frame that is in no window has nothing to fade and is removed directly.
    if (animated && frame->window()) {
        frame->setUserInteractionEnabled(false);
        View::beginAnimations();
        View::setAnimationDuration(kFadeSeconds);
        // Held weakly: the window keeps the frame during the fade, and a callback that owned it would
        // keep it (and the content) alive forever when the fade never ends.
        View::setAnimationDidStop([weak = std::weak_ptr<View>(frame)](const QString&, bool, void*) {
            if (ViewPtr frame = weak.lock())
                frame->removeFromSuperview();
        });
        frame->setAlpha(0);
        View::commitAnimations();
    } else {
        removeViews(nullptr, frame);
    }
    // Like the appearance call, this comes before the fade has finished.
    m_content->viewDidDisappear(animated);
}

void PopoverController::touchedOutside()
{
    if (!m_visible)
        return;
    // Dismissing drops the shown reference, and m_delegate is still read afterwards, so the object
    // must outlive that call.
    PopoverControllerPtr keep = shared_from_this();
    if (m_delegate && !m_delegate->popoverControllerShouldDismissPopover(*this))
        return;
    dismissPopoverAnimated(true);
    // Read again because callbacks during the dismissal may have cleared the delegate.
    if (m_delegate)
        m_delegate->popoverControllerDidDismissPopover(*this);
}

} // namespace kit
