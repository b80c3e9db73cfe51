#include "shell/StackScrollViewController.h"

#include "Timer.h"
#include "images/Image.h"
#include "images/ImageView.h"
#include "lists/TableView.h"
#include "shell/UIViewWithShadow.h"
#include "shell/UIViewWithShadowRight.h"

#include <algorithm>

namespace {

const QString kLeftWithLeft = QStringLiteral("LEFT-WITH-LEFT");
const QString kLeftWithRight = QStringLiteral("LEFT-WITH-RIGHT");
const QString kRightWithLeft = QStringLiteral("RIGHT-WITH-LEFT");
const QString kRightWithRight = QStringLiteral("RIGHT-WITH-RIGHT");
const QString kLeft = QStringLiteral("LEFT");
const QString kRight = QStringLiteral("RIGHT");

// Strip images of the stack edge: tag 2 for two panels parked at the left, tag 1 for more.
constexpr int kStripTwoTag = 2;
constexpr int kStripManyTag = 1;

double X(const kit::ViewPtr& view) { return view->frame().x(); }
double Wd(const kit::ViewPtr& view) { return view->frame().width(); }
double Right(const kit::ViewPtr& view) { return view->frame().x() + view->frame().width(); }

// Moving a panel changes only its x.
void setX(const kit::ViewPtr& view, double x)
{
    if (!view)
        return;
    QRectF frame = view->frame();
    frame.moveLeft(x);
    view->setFrame(frame);
}

kit::ViewPtr makeStripImage(int tag, const QString& name, double height)
{
    auto image = std::make_shared<kit::ImageView>(QRectF(0, 0, 41, height));
    image->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    image->setTag(tag);
    image->setHidden(true);
    if (auto picture = kit::Image::imageNamed(name))
        image->setImage(picture->stretchableImageWithLeftCapWidth(0, 20));
    return image;
}

} // namespace

StackScrollViewController::StackScrollViewController()
{
    const kit::ViewPtr& container = view();
    const QRectF size(0, 0, container->frame().width(), container->frame().height());

    m_slideViews = std::make_shared<kit::View>(size);
    m_slideViews->setAutoresizingMask(kit::AutoresizingNone);
    m_slideViews->setBackgroundColor(kit::Color::clearColor());
    container->setBackgroundColor(kit::Color::clearColor());
    container->setFrame(m_slideViews->frame());
    container->setAutoresizingMask(kit::AutoresizingFlexibleHeight);

    // The recogniser belongs to the container's view, which others may hold longer than this
    // controller; the destructor takes it off again, so `this` never dangles in it.
    m_panRecognizer = std::make_shared<kit::PanGestureRecognizer>(
        [this](kit::PanGestureRecognizer& recognizer) { handlePanFrom(recognizer); });
    m_panRecognizer->setMaximumNumberOfTouches(1);
    m_panRecognizer->setCancelsTouchesInView(true);
    m_panRecognizer->setDelegate(this);
    container->addGestureRecognizer(m_panRecognizer);

    container->addSubview(m_slideViews);

    m_borderViews = std::make_shared<kit::View>(QRectF(-258, 0, 41, size.height()));
    m_borderViews->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    m_borderViews->setBackgroundColor(kit::Color::clearColor());
    m_borderViews->addSubview(makeStripImage(kStripTwoTag, "gengral_sidebar_shadow1.png", size.height()));
    m_borderViews->addSubview(makeStripImage(kStripManyTag, "gengral_sidebar_shadow2.png", size.height()));
    container->addSubview(m_borderViews);
}

StackScrollViewController::~StackScrollViewController()
{
    if (isViewLoaded())
        view()->removeGestureRecognizer(m_panRecognizer.get());
}

// ---- the stack ----

int StackScrollViewController::panelCount() const { return int(m_slideViews->subviews().size()); }

int StackScrollViewController::indexOfPanel(const kit::View* view) const
{
    if (!view)
        return -1;
    const auto& panels = m_slideViews->subviews();
    for (int i = 0; i < int(panels.size()); ++i) {
        if (panels[i].get() == view)
            return i;
    }
    return -1;
}

kit::ViewPtr StackScrollViewController::panelAt(int index) const
{
    const auto& panels = m_slideViews->subviews();
    return index >= 0 && index < int(panels.size()) ? panels[index] : nullptr;
}

kit::ViewPtr StackScrollViewController::panelWithTag(int tag) const
{
    for (const auto& panel : m_slideViews->subviews()) {
        if (panel->tag() == tag)
            return panel;
    }
    return nullptr;
}

void StackScrollViewController::hideStripImages()
{
    for (int tag : {kStripManyTag, kStripTwoTag}) {
        if (auto image = m_borderViews->viewWithTag(tag))
            image->setHidden(true);
    }
}

void StackScrollViewController::removeAllPanels()
{
    const auto panels = m_slideViews->subviews(); // a copy: removal changes the list
    for (const auto& panel : panels)
        panel->removeFromSuperview();
}

void StackScrollViewController::removeControllersAfter(int position)
{
    for (int i = int(m_viewControllersStack.size()) - 1; i > position; --i) {
        if (auto panel = panelWithTag(i))
            panel->removeFromSuperview();
        m_viewControllersStack.pop_back();
    }
}

void StackScrollViewController::repointAtRest()
{
    const int n = panelCount();
    m_viewAtRight2 = nullptr;
    if (n == 0) {
        m_viewAtLeft = m_viewAtRight = m_viewAtLeft2 = nullptr;
    } else if (n == 1) {
        m_viewAtLeft = panelAt(0);
        m_viewAtRight = m_viewAtLeft2 = nullptr;
    } else {
        m_viewAtRight = panelAt(n - 1);
        m_viewAtLeft = panelAt(n - 2);
        m_viewAtLeft2 = panelAt(n - 3);
    }
}

void StackScrollViewController::arrangeVerticalBar()
{
    if (panelCount() < 3)
        return;
    hideStripImages();
    if (!m_viewAtLeft)
        return;
    int parked = indexOfPanel(m_viewAtLeft.get());
    if (X(m_viewAtLeft) == kParkedX)
        ++parked;
    int tag = parked == 2 ? kStripTwoTag : parked >= 3 ? kStripManyTag : 0;
    if (tag != 0) {
        if (auto image = m_borderViews->viewWithTag(tag))
            image->setHidden(false);
    }
}

void StackScrollViewController::addViewInSlider(const kit::ViewControllerPtr& controller, kit::ViewController* invoker,
                                                bool isStackStartView)
{
    if (!controller)
        return;
    const kit::ViewPtr& panel = controller->view();
    const double containerWidth = view()->frame().width();
    const double containerHeight = view()->frame().height();

    panel->setAutoresizingMask(kit::AutoresizingNone);

    if (isStackStartView || m_viewControllersStack.empty()) {
        removeAllPanels();
        hideStripImages();
        m_viewControllersStack.clear();
    } else if (m_viewControllersStack.size() >= 2) {
        kit::ViewController* opener =
            invoker && invoker->parentViewController() ? invoker->parentViewController() : invoker;
        auto it = std::find_if(m_viewControllersStack.begin(), m_viewControllersStack.end(),
                               [opener](const kit::ViewControllerPtr& c) { return opener && c.get() == opener; });
        if (it != m_viewControllersStack.end())
            removeControllersAfter(int(it - m_viewControllersStack.begin()));
    }

    const bool first = panelCount() == 0;
    if (first) {
        auto shadow = std::make_shared<UIViewWithShadow>(QRectF(-36, 0, 41, containerHeight));
        shadow->setTag(kFirstPanelShadowTag);
        panel->addSubview(shadow);
    } else {
        panel->addSubview(std::make_shared<UIViewWithShadowRight>(QRectF(-227, 0, 227, panel->frame().height())));
    }

    m_viewControllersStack.push_back(controller);
    if (invoker)
        m_viewXPosition = Right(invoker->view());
    if (first) {
        m_slideStartPosition = 0;
        m_viewXPosition = 0;
    }

    panel->setFrame(QRectF(m_viewXPosition, 0, panel->frame().width(), containerHeight));
    panel->setTag(int(m_viewControllersStack.size()) - 1);
    controller->viewWillAppear(false);
    controller->viewDidAppear(false);
    m_slideViews->addSubview(panel);

    repointAtRest();
    const int n = panelCount();
    if (n == 1)
        return;

    kit::View::beginAnimations();
    if (n >= 3)
        bounceBackWhenStopped(); // re-arranges the strip once the new pair has settled
    setX(m_viewAtLeft, kParkedX);
    setX(m_viewAtRight, containerWidth - Wd(m_viewAtRight));
    if (m_viewAtLeft2) {
        m_viewAtLeft2->setHidden(false);
        setX(m_viewAtLeft2, kParkedX);
    }
    kit::View::commitAnimations();
    if (n >= 4)
        panelAt(n - 4)->setHidden(true);
    m_slideStartPosition = kParkedX;
}

void StackScrollViewController::removeViewInSliderFromController(kit::ViewController* controller)
{
    if (m_viewControllersStack.size() < 2 || !controller)
        return;
    kit::ViewController* target = controller->parentViewController() ? controller->parentViewController() : controller;
    auto it = std::find_if(m_viewControllersStack.begin(), m_viewControllersStack.end(),
                           [target](const kit::ViewControllerPtr& c) { return c.get() == target; });
    if (it == m_viewControllersStack.end())
        return;
    removeControllersAfter(int(it - m_viewControllersStack.begin()) - 1);
    // The pointers must not keep naming panels that are gone.
    repointAtRest();
}

// ---- rotation ----

bool StackScrollViewController::shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) { return true; }

void StackScrollViewController::willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation orientation,
                                                                          double duration)
{
    const double W = view()->frame().width();
    const double H = view()->frame().height();
    const auto& L = m_viewAtLeft;
    const auto& R = m_viewAtRight;
    const auto& L2 = m_viewAtLeft2;

    bool rightPlaced = false;
    for (const auto& controller : m_viewControllersStack) {
        const kit::ViewPtr& V = controller->view();
        double x = X(V);
        if (V == R) {
            x = L && X(R) > Right(L) ? Right(L) : W - Wd(V);
            rightPlaced = true;
        } else if (V == L && !L2) {
            if (!R) {
                x = 0;
            } else {
                x = kParkedX;
                setX(R, kParkedX + Wd(V));
            }
        } else if (V == L) {
            if (x == kParkedX || x == 0)
                ;
            else if (Right(V) == W)
                x = W - Wd(V);
            else
                x = Right(L2);
        } else if (rightPlaced) {
            x = W; // waits just beyond the right edge
        }
        V->setFrame(QRectF(x, V->frame().y(), Wd(V), H));
    }

    for (const auto& controller : m_viewControllersStack) {
        controller->willAnimateRotationToInterfaceOrientation(orientation, duration);
        const kit::ViewPtr& V = controller->view();
        if (V != R && V != L && V != L2)
            V->setHidden(true);
    }

    if (auto shadow = view()->viewWithTag(kFirstPanelShadowTag))
        shadow->setFrame(QRectF(-36, 0, 41, H));
}

void StackScrollViewController::didRotateFromInterfaceOrientation(kit::InterfaceOrientation fromOrientation)
{
    for (const auto& controller : m_viewControllersStack)
        controller->didRotateFromInterfaceOrientation(fromOrientation);
    for (const auto& panel : {m_viewAtLeft, m_viewAtRight, m_viewAtLeft2}) {
        if (panel)
            panel->setHidden(false);
    }
}

void StackScrollViewController::viewDidUnload()
{
    kit::ViewController::viewDidUnload();
    for (const auto& controller : m_viewControllersStack)
        controller->viewDidUnload();
}

// ---- dragging ----

void StackScrollViewController::handlePanFrom(kit::PanGestureRecognizer& recognizer)
{
    const kit::View* container = view().get();
    handlePan(recognizer.state(), recognizer.translationInView(container).x(),
              recognizer.locationInView(container).x());
}

void StackScrollViewController::handlePan(kit::GestureState state, double translationX, double locationX)
{
    if (state == kit::GestureState::Began)
        touchStarted();

    if (m_lastTouchPoint != -1 && locationX != m_lastTouchPoint) {
        if (locationX < m_lastTouchPoint)
            moveLeft(translationX);
        else
            moveRight(translationX);
        arrangeVerticalBar();
    }
    m_lastTouchPoint = locationX;

    if (state == kit::GestureState::Ended) {
        if (m_dragDirection == kLeft)
            settleLeft();
        else if (m_dragDirection == kRight)
            settleRight();
        m_lastTouchPoint = -1;
        m_dragDirection = QString("");
    }
}

void StackScrollViewController::touchStarted()
{
    m_displacementPosition = 0;
    if (m_viewAtRight)
        m_positionOfViewAtRightAtTouchBegan = m_viewAtRight->frame().topLeft();
    if (m_viewAtLeft)
        m_positionOfViewAtLeftAtTouchBegan = m_viewAtLeft->frame().topLeft();
    removeAnimationsOfVisiblePanels();
    if (m_viewAtLeft2 && !isFirstPanel(m_viewAtLeft2)) {
        if (auto before = panelAt(indexOfPanel(m_viewAtLeft2.get()) - 1))
            before->setHidden(false);
    }
    arrangeVerticalBar();
}

void StackScrollViewController::removeAnimationsOfVisiblePanels()
{
    for (const auto& panel : {m_viewAtLeft, m_viewAtRight, m_viewAtRight2, m_viewAtLeft2}) {
        if (panel)
            panel->layer().removeAllAnimations();
    }
}

void StackScrollViewController::reanchor(double translationX, const QString& direction)
{
    if (m_viewAtLeft)
        m_positionOfViewAtLeftAtTouchBegan = m_viewAtLeft->frame().topLeft();
    if (m_viewAtRight)
        m_positionOfViewAtRightAtTouchBegan = m_viewAtRight->frame().topLeft();
    m_displacementPosition = direction == kLeft ? -translationX : translationX;
}

double StackScrollViewController::newLeftX(double translationX) const
{
    const double anchor = m_positionOfViewAtLeftAtTouchBegan.x();
    return m_dragDirection == kRight ? anchor + translationX - m_displacementPosition
                                     : anchor + translationX + m_displacementPosition;
}

double StackScrollViewController::newRightX(double translationX) const
{
    const double anchor = m_positionOfViewAtRightAtTouchBegan.x();
    return m_dragDirection == kRight ? anchor + translationX - m_displacementPosition
                                     : anchor + translationX + m_displacementPosition;
}

void StackScrollViewController::moveLeft(double translationX)
{
    if (m_dragDirection == kRight)
        reanchor(translationX, kLeft);
    m_dragDirection = kLeft;

    if (!m_viewAtRight) {
        if (m_viewAtLeft)
            setX(m_viewAtLeft, newLeftX(translationX));
        return;
    }

    const int n = panelCount();
    const double W = view()->frame().width();

    // The window moves one panel to the right along the stack.
    const int rightIndex = indexOfPanel(m_viewAtRight.get());
    if (m_viewAtLeft && X(m_viewAtLeft) <= kParkedX && rightIndex >= 0 && rightIndex < n - 1 && m_viewAtRight2) {
        m_viewAtLeft2 = m_viewAtLeft;
        m_viewAtLeft = m_viewAtRight;
        m_viewAtRight2->setHidden(false);
        m_viewAtRight = m_viewAtRight2;
        const int newRightIndex = indexOfPanel(m_viewAtRight.get());
        m_viewAtRight2 = newRightIndex >= 0 && newRightIndex < n - 1 ? panelAt(newRightIndex + 1) : nullptr;
        reanchor(translationX, kLeft);
        const int left2Index = indexOfPanel(m_viewAtLeft2.get());
        if (left2Index >= 2)
            panelAt(left2Index - 2)->setHidden(true);
    }

    const auto& L = m_viewAtLeft;
    const auto& R = m_viewAtRight;
    if (L && X(L) == kParkedX && Right(R) > W) {
        // The right panel slides over the parked left one until it meets the right edge.
        const double newRight = newRightX(translationX);
        setX(R, newRight + Wd(R) > W ? newRight : W - Wd(R));
    } else if (indexOfPanel(R.get()) == n - 1 && X(R) <= W - Wd(R)) {
        // The last panel slides alone over the parked left one.
        setX(R, std::max(newRightX(translationX), kParkedX));
    } else if (L) {
        setX(L, std::max(newLeftX(translationX), kParkedX));
        setX(R, Right(L));
        if (X(L) == kParkedX)
            reanchor(translationX, kLeft);
    }
}

void StackScrollViewController::moveRight(double translationX)
{
    if (m_dragDirection == kLeft)
        reanchor(translationX, kRight);
    m_dragDirection = kRight;

    if (!m_viewAtLeft)
        return;
    if (!m_viewAtRight) {
        setX(m_viewAtLeft, newLeftX(translationX));
        return;
    }

    const double W = view()->frame().width();

    // The window moves one panel to the left along the stack.
    if (X(m_viewAtRight) >= W && !isFirstPanel(m_viewAtLeft) && m_viewAtLeft2) {
        if (m_viewAtRight2)
            m_viewAtRight2->setHidden(true);
        m_viewAtRight2 = m_viewAtRight;
        m_viewAtRight = m_viewAtLeft;
        m_viewAtLeft = m_viewAtLeft2;
        m_viewAtLeft2 = isFirstPanel(m_viewAtLeft) ? nullptr : panelAt(indexOfPanel(m_viewAtLeft.get()) - 1);
        if (m_viewAtLeft2)
            m_viewAtLeft2->setHidden(false);
        reanchor(translationX, kRight);
        arrangeVerticalBar();
    }

    const auto& L = m_viewAtLeft;
    const auto& R = m_viewAtRight;
    const double newRight = newRightX(translationX);
    if (X(R) < Right(L) && X(L) == kParkedX) {
        // Pulled back over the parked left panel, the right one returns until it is glued to it.
        setX(R, newRight < Right(L) ? newRight : Right(L));
    } else if (!isFirstPanel(L)) {
        setX(R, newRight < W ? newRight : W);
        setX(L, std::max(X(R) - Wd(L), kParkedX));
        if (X(R) >= W)
            reanchor(translationX, kRight);
        arrangeVerticalBar();
    } else {
        // The first panel may be pulled beyond x 0.
        setX(R, newRight);
        setX(L, std::max(X(R) - Wd(L), kParkedX));
    }
}

// ---- settling ----

void StackScrollViewController::beginSettle(const QString& identifier)
{
    kit::View::beginAnimations(identifier);
    kit::View::setAnimationTransition(kit::AnimationTransition::None);
    kit::View::setAnimationDuration(kAnimationDuration);
    kit::View::setAnimationBeginsFromCurrentState(true);
    if (!identifier.isNull())
        bounceBackWhenStopped();
}

void StackScrollViewController::bounceBackWhenStopped()
{
    std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
    kit::View::setAnimationDidStop([weakSelf](const QString& id, bool finished, void* context) {
        if (auto self = weakSelf.lock())
            static_cast<StackScrollViewController*>(self.get())->bounceBack(id, finished, context);
    });
}

bool StackScrollViewController::settleFirstPanel(double parkBelow)
{
    const auto& L = m_viewAtLeft;
    const auto& R = m_viewAtRight;
    if (!isFirstPanel(L) || X(L) == kParkedX || X(L) == 0)
        return false;
    beginSettle(QString());
    if (X(L) < parkBelow) {
        setX(L, kParkedX);
        setX(R, kParkedX + Wd(L));
    } else {
        closingCheck();
        setX(L, 0);
        setX(R, Wd(L)); // none left when the check closed the rest
    }
    kit::View::commitAnimations();
    return true;
}

void StackScrollViewController::settleLeft()
{
    const double W = view()->frame().width();
    const auto& L = m_viewAtLeft;
    const auto& R = m_viewAtRight;
    const auto& R2 = m_viewAtRight2;

    if (!R) {
        if (L) {
            beginSettle(QString());
            setX(L, 0);
            kit::View::commitAnimations();
        }
        return;
    }
    if (!L)
        return;

    if (settleFirstPanel(0))
        return;

    if (X(L) == kParkedX && Right(R) > W) {
        beginSettle(QString());
        setX(R, W - Wd(R));
        kit::View::commitAnimations();
    } else if (X(L) == kParkedX && Right(R) < W) {
        beginSettle(kRightWithRight);
        setX(R, W - Wd(R));
        kit::View::commitAnimations();
    } else if (X(L) <= kParkedX) {
        // At rest already.
    } else if (Right(L) > W && X(L) < W - Wd(L) / 2) {
        beginSettle(kLeftWithLeft);
        setX(L, W - Wd(L));
        setX(R, W);
        kit::View::commitAnimations();
    } else {
        beginSettle(kLeftWithRight);
        setX(L, kParkedX);
        setX(R, m_positionOfViewAtLeftAtTouchBegan.x() + Wd(L) <= W ? W - Wd(R) : kParkedX + Wd(L));
        if (R2)
            setX(R2, Right(R));
        kit::View::commitAnimations();
    }
}

void StackScrollViewController::settleRight()
{
    const double W = view()->frame().width();
    const auto& L = m_viewAtLeft;
    const auto& R = m_viewAtRight;
    const auto& L2 = m_viewAtLeft2;

    if (!L)
        return;

    if (!R) {
        beginSettle(QString());
        if (X(L) != kParkedX && X(L) != 0)
            closingCheck();
        setX(L, 0);
        kit::View::commitAnimations();
        return;
    }

    if (settleFirstPanel(kParkedX))
        return;

    if (X(R) >= W) {
        // Waiting beyond the right edge: nothing to settle.
    } else if (X(R) >= Right(L) || X(R) >= W - Wd(R) / 2) {
        beginSettle(kRightWithLeft);
        if (isFirstPanel(L)) {
            setX(L, kParkedX);
            setX(R, kParkedX + Wd(L));
        } else {
            setX(L, m_positionOfViewAtRightAtTouchBegan.x() + Wd(R) <= W ? W - Wd(L)
                    // clang-format off
                    : L2                                                ? kParkedX + Wd(L2)
                                                                        : kParkedX);
            // clang-format on
            setX(R, W);
        }
        kit::View::commitAnimations();
    } else {
        beginSettle(kRightWithRight);
        setX(R, kParkedX + Wd(L));
        kit::View::commitAnimations();
    }
}

void StackScrollViewController::closingCheck()
{
    const kit::ViewPtr first = panelAt(0);
    if (!first)
        return;
    if (X(first) + kClosingDistance < view()->frame().x() + Wd(first))
        return;

    if (m_viewControllersStack.size() >= 2) {
        const int count = int(m_viewControllersStack.size());
        for (int i = 1; i < count; ++i) {
            if (auto panel = panelWithTag(i))
                panel->removeFromSuperview();
            m_viewControllersStack.pop_back();
        }
        hideStripImages();
    }
    // The first panel's lists redraw the row whose panel was just closed.
    const auto subviews = first->subviews();
    for (const auto& subview : subviews) {
        if (auto* table = dynamic_cast<kit::TableView*>(subview.get())) {
            QList<kit::IndexPath> selected;
            if (auto row = table->indexPathForSelectedRow())
                selected << *row;
            table->reloadRowsAtIndexPaths(selected, kit::TableViewRowAnimation::Fade);
        }
    }
    m_viewAtLeft2 = nullptr;
    m_viewAtRight = nullptr;
    m_viewAtRight2 = nullptr;
}

// ---- the bounce ----

void StackScrollViewController::bounce(const kit::ViewPtr& view, double distance, const QString& key)
{
    if (!view)
        return;
    auto animation = kit::BasicAnimation::animationWithKeyPath("position.x");
    const double centerX = view->center().x();
    animation.fromValue = centerX;
    animation.toValue = centerX + distance;
    animation.duration = kAnimationDuration;
    animation.repeatCount = 0;
    animation.autoreverses = true;
    animation.fillMode = kit::FillMode::Backwards;
    animation.removedOnCompletion = true;
    animation.additive = false;
    view->layer().addAnimation(animation, key);
}

void StackScrollViewController::bounceBack(const QString& animationID, bool finished, void* context)
{
    (void)context;
    const auto& L = m_viewAtLeft;
    const auto& R = m_viewAtRight;
    const auto& L2 = m_viewAtLeft2;
    const auto& R2 = m_viewAtRight2;
    bool leftNeighbourBounced = false;

    if (m_dragDirection.isEmpty() && finished) {
        removeAnimationsOfVisiblePanels();
        if (animationID == kLeftWithLeft && L2 && X(L2) == kParkedX) {
            bounce(L, -10, "bounceAnimation");
            if (R)
                R->setHidden(false);
            bounce(R, -20, "bounceAnimationRight");
        } else if (animationID == kLeftWithRight && L && X(L) == kParkedX) {
            bounce(R, -10, "bounceAnimation");
            if (R2)
                R2->setHidden(false);
            bounce(R2, -20, "bounceAnimationRight2");
        } else if (animationID == kRightWithRight) {
            bounce(L, 10, "bounceAnimationLeft");
            bounce(R, 10, "bounceAnimationRight");
        } else if (animationID == kRightWithLeft) {
            bounce(L, 10, "bounceAnimationLeft");
            if (L2) {
                L2->setHidden(false);
                if (!isFirstPanel(L2)) {
                    if (auto before = panelAt(indexOfPanel(L2.get()) - 1))
                        before->setHidden(false);
                }
                bounce(L2, 10, "bounceAnimationviewAtLeft2");
                leftNeighbourBounced = true;
                std::weak_ptr<kit::ViewController> weakSelf = weak_from_this();
                kit::afterDelay(0.4, [weakSelf] {
                    if (auto self = weakSelf.lock())
                        static_cast<StackScrollViewController*>(self.get())->arrangeVerticalBar();
                });
            }
        }
    }

    arrangeVerticalBar();
    if (leftNeighbourBounced && indexOfPanel(L2.get()) == 1) {
        if (auto image = m_borderViews->viewWithTag(kStripTwoTag))
            image->setHidden(true);
    }
}
