#include "views/ViewController.h"
#include "views/Screen.h"
#include "views/Window.h"

namespace kit {

ViewController::ViewController() = default;

ViewController::~ViewController()
{
    // The view may outlive its controller or have been given to another one, so the back pointer
    // is cleared only if it still names this controller.
    if (m_view && m_view->m_controller == this)
        m_view->m_controller = nullptr;
}

const ViewPtr& ViewController::view()
{
    // m_loading stops a loadView() that calls view() from starting a second load; such a nested
    // call gets the still null m_view.
    if (!m_view && !m_loading) {
        m_loading = true;
        loadView();
        // An override of loadView() may leave no view set; the qualified call then runs the
        // default one, so viewDidLoad() finds a view.
        if (!m_view)
            ViewController::loadView();
        m_loading = false;
        viewDidLoad();
    }
    return m_view;
}

void ViewController::setView(const ViewPtr& view)
{
    // The old view is released before the new one is claimed, so setting the same view again ends
    // with its pointer to this controller intact.
    if (m_view && m_view->m_controller == this)
        m_view->m_controller = nullptr;
    m_view = view;
    if (m_view)
        m_view->m_controller = this;
}

void ViewController::loadView()
{
    auto v = std::make_shared<View>(Screen::mainScreen().applicationFrame());
    v->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    setView(v);
}

bool ViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation)
{
    return orientation == InterfaceOrientation::Portrait;
}

void ViewController::willRotateToInterfaceOrientation(InterfaceOrientation, double) {}

void ViewController::willAnimateRotationToInterfaceOrientation(InterfaceOrientation, double) {}

void ViewController::didRotateFromInterfaceOrientation(InterfaceOrientation) {}

namespace {

// The dimmed window under a modal presentation: it takes every touch outside the presented
// view, and every key command (Escape ends the presentation, as its done button would).
class ModalDimming : public View {
public:
    ModalDimming(const QRectF& frame, std::weak_ptr<ViewController> presenter)
        : View(frame), m_presenter(std::move(presenter))
    {
    }
    bool performKeyCommand(KeyCommand command) override
    {
        if (command == KeyCommand::Cancel)
            if (auto presenter = m_presenter.lock())
                presenter->dismissModalViewControllerAnimated(true);
        return true;
    }

private:
    std::weak_ptr<ViewController> m_presenter;
};

} // namespace

void ViewController::presentModalViewController(const ViewControllerPtr& controller, bool animated)
{
    Window* window = Window::keyWindow();
    if (!controller || m_modal || !window)
        return;
    m_modal = controller;
    controller->m_presenting = this;
    controller->setParentViewController(this);
    const QRectF area = window->bounds();
    // The dimmed window takes every touch outside the presented view.
    m_modalDimming = std::make_shared<ModalDimming>(area, weak_from_this());
    m_modalDimming->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_modalDimming->setBackgroundColor(controller->modalPresentationStyle() == ModalPresentationStyle::FormSheet
                                           ? Color::colorWithWhite(0, 0.4)
                                           : Color::clearColor());
    window->addSubview(m_modalDimming);
    const ViewPtr& presented = controller->view();
    QRectF frame = area;
    if (controller->modalPresentationStyle() == ModalPresentationStyle::FormSheet) {
        frame = QRectF((area.width() - kFormSheetWidth) / 2, (area.height() - kFormSheetHeight) / 2, kFormSheetWidth,
                       kFormSheetHeight);
        presented->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                       AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    }
    controller->viewWillAppear(animated);
    // It may have ended its presentation while it was about to appear.
    if (m_modal != controller)
        return;
    presented->setFrame(animated ? frame.translated(0, area.height() - frame.top()) : frame);
    m_modalDimming->addSubview(presented);
    if (!animated) {
        controller->viewDidAppear(false);
        return;
    }
    std::weak_ptr<ViewController> shown = controller;
    View::beginAnimations();
    View::setAnimationDuration(kModalDuration);
    View::setAnimationCurve(AnimationCurve::EaseOut);
    View::setAnimationDidStop([shown](const QString&, bool, void*) {
        if (auto c = shown.lock())
            c->viewDidAppear(true);
    });
    presented->setFrame(frame);
    View::commitAnimations();
}

void ViewController::dismissModalViewControllerAnimated(bool animated)
{
    // A controller that presents something itself dismisses that first. Otherwise the request
    // climbs, and it does nothing if no presenter or parent is left.
    if (!m_modal) {
        // Asked from inside the presentation: the presenter ends it.
        if (m_presenting)
            m_presenting->dismissModalViewControllerAnimated(animated);
        else if (m_parent)
            m_parent->dismissModalViewControllerAnimated(animated);
        return;
    }
    // Both members are emptied before any callback, so a repeated dismissal cannot end this
    // presentation twice.
    ViewControllerPtr presented = std::move(m_modal);
    ViewPtr dimming = std::move(m_modalDimming);
    presented->viewWillDisappear(animated);
    // The captured pointers keep the controller and dimming view alive until the slide ends. The
    // links are cut before viewDidDisappear(), which therefore sees no presenter or parent.
    auto finish = [presented, dimming](bool animatedEnd) {
        if (presented->isViewLoaded())
            presented->view()->removeFromSuperview();
        if (dimming)
            dimming->removeFromSuperview();
        presented->m_presenting = nullptr;
        presented->setParentViewController(nullptr);
        presented->viewDidDisappear(animatedEnd);
    };
    if (!animated || !dimming) {
        finish(false);
        return;
    }
    View::beginAnimations();
    View::setAnimationDuration(kModalDuration);
    View::setAnimationCurve(AnimationCurve::EaseIn);
    View::setAnimationDidStop([finish](const QString&, bool, void*) { finish(true); });
    const QRectF frame = presented->view()->frame();
    presented->view()->setFrame(frame.translated(0, dimming->bounds().height() - frame.top()));
    View::commitAnimations();
}

Responder* ViewController::nextResponder() const { return m_view ? m_view->superview() : nullptr; }

} // namespace kit
