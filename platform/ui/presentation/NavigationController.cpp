#include "presentation/NavigationController.h"

#include "views/Screen.h"

namespace kit {

// A null root leaves the stack empty; topViewController() then returns null, which the callers
// here check for.
NavigationController::NavigationController(const ViewControllerPtr& rootViewController)
{
    if (rootViewController) {
        rootViewController->setParentViewController(this);
        m_controllers.push_back(rootViewController);
    }
}

NavigationController::~NavigationController()
{
    // The change handlers capture a raw this, and controllers can outlive the stack through other
    // owners, so they are cleared here. The parent link is reset only where it still points here,
    // so a controller that has since got another parent keeps it.
    for (const ViewControllerPtr& controller : m_controllers) {
        controller->navigationItem().setChangeHandler({});
        if (controller->parentViewController() == this)
            controller->setParentViewController(nullptr);
    }
}

void NavigationController::loadView()
{
    auto root = std::make_shared<View>(Screen::mainScreen().applicationFrame());
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->setBackgroundColor(Color::blackColor());
    root->setClipsToBounds(true);
    setView(root);
    const double width = root->bounds().width();

    m_content = std::make_shared<View>(QRectF(0, kBarHeight, width, root->bounds().height() - kBarHeight));
    m_content->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_content->setClipsToBounds(true);
    root->addSubview(m_content);

    m_bar = std::make_shared<View>(QRectF(0, 0, width, kBarHeight));
    m_bar->setAutoresizingMask(AutoresizingFlexibleWidth);
    m_bar->setBackgroundColor(Color::colorWithRed(0.2, 0.24, 0.3));
    root->addSubview(m_bar);
    m_title = std::make_shared<Label>(QRectF(90, 0, width - 180, kBarHeight));
    m_title->setAutoresizingMask(AutoresizingFlexibleWidth);
    m_title->setTextAlignment(TextAlignment::Center);
    m_title->setFont(Font::boldSystemFontOfSize(18));
    m_title->setTextColor(Color::whiteColor());
    m_title->setBackgroundColor(Color::clearColor());
    m_bar->addSubview(m_title);
    m_back = std::make_shared<Button>(QRectF(6, 7, 70, 30), ButtonType::Custom);
    m_back->setTitle(QStringLiteral("返回"), ControlStateNormal);
    m_back->setBackgroundColor(Color::colorWithWhite(1, 0.15));
    m_back->addTarget(
        this, [this](Control*) { popViewControllerAnimated(true); }, ControlEventTouchUpInside);
    m_bar->addSubview(m_back);
    m_right = std::make_shared<Button>(QRectF(width - 76, 7, 70, 30), ButtonType::Custom);
    m_right->setAutoresizingMask(AutoresizingFlexibleLeftMargin);
    m_right->addTarget(
        this,
        [this](Control*) {
            if (auto top = topViewController())
                if (top->navigationItem().rightBarButtonItem().action)
                    top->navigationItem().rightBarButtonItem().action();
        },
        ControlEventTouchUpInside);
    m_bar->addSubview(m_right);

    if (auto top = topViewController())
        show(top);
    updateBar();
}

// Uses the bounds, not the frame, because the result places children inside m_content. It is empty
// before loadView().
QRectF NavigationController::contentFrame() const { return m_content ? m_content->bounds() : QRectF(); }

// Needs m_content, so callers check isViewLoaded() first or are loadView() itself. The handler
// stays set on a controller that gets covered; updateBar() reads the top one, so a change below
// leaves the bar's content as it was.
void NavigationController::show(const ViewControllerPtr& controller)
{
    controller->navigationItem().setChangeHandler([this] { updateBar(); });
    const ViewPtr& v = controller->view();
    v->setFrame(contentFrame());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_content->addSubview(v);
}

void NavigationController::updateBar()
{
    if (!m_bar)
        return;
    ViewControllerPtr top = topViewController();
    QString title;
    // The navigation item's title wins; the controller's own title is the fallback when that one
    // is empty.
    if (top)
        title = top->navigationItem().title().isEmpty() ? top->title() : top->navigationItem().title();
    m_title->setText(title);
    // The same bound as in popViewControllerAnimated(), so the button shows exactly when a pop can
    // succeed.
    m_back->setHidden(m_controllers.size() < 2);
    const BarButtonItem item = top ? top->navigationItem().rightBarButtonItem() : BarButtonItem();
    m_right->setHidden(!item.isSet());
    m_right->setTitle(item.title, ControlStateNormal);
    // The done style stands out.
    m_right->setBackgroundColor(item.style == BarButtonItemStyle::Done ? Color::colorWithRed(0.2, 0.45, 0.9)
                                                                       : Color::colorWithWhite(1, 0.15));
}

void NavigationController::pushViewController(const ViewControllerPtr& controller, bool animated)
{
    if (!controller)
        return;
    // Must be read before push_back(), after which the top is the new controller itself.
    ViewControllerPtr previous = topViewController();
    controller->setParentViewController(this);
    m_controllers.push_back(controller);
    if (!isViewLoaded())
        return;
    const double width = contentFrame().width();
    if (previous)
        previous->viewWillDisappear(animated);
    controller->viewWillAppear(animated);
    show(controller);
    updateBar();
    // Captures both controllers by value, which keeps them alive until the slide ends even if the
    // stack drops them meanwhile.
    auto done = [previous, controller](bool animatedEnd) {
        if (previous) {
            previous->view()->removeFromSuperview();
            previous->viewDidDisappear(animatedEnd);
        }
        controller->viewDidAppear(animatedEnd);
    };
    if (!animated) {
        done(false);
        return;
    }
    // The start position is set outside the animation block, the end positions inside it. At width
    // 320 the new view goes from x 320 to 0 while the previous one goes from 0 to -320.
    controller->view()->setFrame(contentFrame().translated(width, 0));
    View::beginAnimations();
    View::setAnimationDuration(kSlideDuration);
    View::setAnimationDidStop([done](const QString&, bool, void*) { done(true); });
    controller->view()->setFrame(contentFrame());
    if (previous)
        previous->view()->setFrame(contentFrame().translated(-width, 0));
    View::commitAnimations();
}

ViewControllerPtr NavigationController::popViewControllerAnimated(bool animated)
{
    if (m_controllers.size() < 2)
        return nullptr;
    // This copy keeps the controller alive once the stack has let go of it.
    ViewControllerPtr popped = m_controllers.back();
    m_controllers.pop_back();
    ViewControllerPtr revealed = m_controllers.back();
    popped->navigationItem().setChangeHandler({});
    // Without a view there is nothing to slide, so the parent link is cut now; otherwise it lasts
    // until the closure below runs.
    if (!isViewLoaded()) {
        popped->setParentViewController(nullptr);
        return popped;
    }
    const double width = contentFrame().width();
    popped->viewWillDisappear(animated);
    revealed->viewWillAppear(animated);
    show(revealed);
    // show() has just added the revealed view, so the leaving one is raised again to stay above it
    // during the slide.
    m_content->bringSubviewToFront(popped->view().get());
    updateBar();
    auto done = [this, popped, revealed](bool animatedEnd) {
        popped->view()->removeFromSuperview();
        // The controller may have been given another parent during the slide; that link is left
        // alone.
        if (popped->parentViewController() == this)
            popped->setParentViewController(nullptr);
        popped->viewDidDisappear(animatedEnd);
        revealed->viewDidAppear(animatedEnd);
    };
    if (!animated) {
        done(false);
        return popped;
    }
    revealed->view()->setFrame(contentFrame().translated(-width, 0));
    // The closure uses this, so it runs only if the navigation controller still exists when the
    // slide stops. weak_from_this() needs an instance owned by a shared_ptr; otherwise the lock
    // fails and the completion is skipped.
    std::weak_ptr<ViewController> self = weak_from_this();
    View::beginAnimations();
    View::setAnimationDuration(kSlideDuration);
    View::setAnimationDidStop([self, done](const QString&, bool, void*) {
        if (self.lock())
            done(true);
    });
    revealed->view()->setFrame(contentFrame());
    popped->view()->setFrame(contentFrame().translated(width, 0));
    View::commitAnimations();
    return popped;
}

// This and the three overrides below pass the container's own appearance on to the top controller;
// covered controllers hear nothing, and an empty stack forwards nothing.
void NavigationController::viewWillAppear(bool animated)
{
    if (auto top = topViewController())
        top->viewWillAppear(animated);
}

void NavigationController::viewDidAppear(bool animated)
{
    if (auto top = topViewController())
        top->viewDidAppear(animated);
}

void NavigationController::viewWillDisappear(bool animated)
{
    if (auto top = topViewController())
        top->viewWillDisappear(animated);
}

void NavigationController::viewDidDisappear(bool animated)
{
    if (auto top = topViewController())
        top->viewDidDisappear(animated);
}

} // namespace kit
