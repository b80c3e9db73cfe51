#pragma once
// A controller of one view. The view loads lazily: the first view() runs loadView() and then
// viewDidLoad(). Appearance and rotation calls are never sent automatically when a view is added
// or removed: whoever shows a controller's view sends them (a container to its panels, the window
// its rotation calls to its root controller only).
#include "views/Geometry.h"
#include "views/NavigationItem.h"
#include "views/Touch.h"
#include "views/View.h"
#include <QString>
#include <memory>

namespace kit {

class ViewController;
enum class ModalPresentationStyle { FullScreen, FormSheet };
enum class ModalTransitionStyle { CoverVertical, CrossDissolve };
using ViewControllerPtr = std::shared_ptr<ViewController>;

class ViewController : public Responder, public std::enable_shared_from_this<ViewController> {
public:
    ViewController();
    ~ViewController() override;
    ViewController(const ViewController&) = delete;
    ViewController& operator=(const ViewController&) = delete;

    // Loads the view on first use.
    const ViewPtr& view();
    bool isViewLoaded() const { return bool(m_view); }
    void setView(const ViewPtr& view);

    // Makes the view; the default is a plain view over the screen's application frame with
    // flexible width and height.
    virtual void loadView();
    virtual void viewDidLoad() {}
    virtual void viewDidUnload() {}
    virtual void viewWillAppear(bool animated) { (void)animated; }
    virtual void viewDidAppear(bool animated) { (void)animated; }
    virtual void viewWillDisappear(bool animated) { (void)animated; }
    virtual void viewDidDisappear(bool animated) { (void)animated; }
    virtual void didReceiveMemoryWarning() {}

    // A key command that reached the controller's view (View::performKeyCommand); none taken by
    // default.
    virtual bool performKeyCommand(KeyCommand command)
    {
        (void)command;
        return false;
    }

    // Rotation. The default answers yes for portrait only.
    virtual bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation);
    virtual void willRotateToInterfaceOrientation(InterfaceOrientation orientation, double duration);
    // Runs inside the rotation's animation block, with the views already at the new size.
    virtual void willAnimateRotationToInterfaceOrientation(InterfaceOrientation orientation, double duration);
    virtual void didRotateFromInterfaceOrientation(InterfaceOrientation fromOrientation);
    InterfaceOrientation interfaceOrientation() const { return m_orientation; }
    void setInterfaceOrientation(InterfaceOrientation orientation) { m_orientation = orientation; }

    // Set for controllers inside a navigation controller and presented ones; null otherwise.
    ViewController* parentViewController() const { return m_parent; }
    void setParentViewController(ViewController* parent) { m_parent = parent; }

    const QString& title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    bool wantsFullScreenLayout() const { return m_wantsFullScreenLayout; }
    void setWantsFullScreenLayout(bool on) { m_wantsFullScreenLayout = on; }

    // What a navigation bar shows for this controller.
    NavigationItem& navigationItem() { return m_navigationItem; }

    // Modal presentation over the key window: a form sheet (540 x 620) centred over the dimmed
    // window, or the whole window; it covers from the bottom. The presented controller (and any
    // controller inside it) dismisses it with dismissModalViewControllerAnimated. The presented
    // one gets the appearance calls.
    static constexpr double kFormSheetWidth = 540;
    static constexpr double kFormSheetHeight = 620;
    static constexpr double kModalDuration = 0.3;
    void presentModalViewController(const ViewControllerPtr& controller, bool animated);
    // Sent to the presenter, the presented controller or one inside it: ends the presentation.
    void dismissModalViewControllerAnimated(bool animated);
    const ViewControllerPtr& modalViewController() const { return m_modal; }
    ViewController* presentingViewController() const { return m_presenting; }
    ModalPresentationStyle modalPresentationStyle() const { return m_presentationStyle; }
    void setModalPresentationStyle(ModalPresentationStyle style) { m_presentationStyle = style; }
    ModalTransitionStyle modalTransitionStyle() const { return m_transitionStyle; }
    void setModalTransitionStyle(ModalTransitionStyle style) { m_transitionStyle = style; }

    // The view's superview (the responder chain goes view -> controller -> superview).
    Responder* nextResponder() const override;

private:
    ViewPtr m_view;
    ViewController* m_parent = nullptr;
    InterfaceOrientation m_orientation = InterfaceOrientation::Portrait;
    QString m_title;
    bool m_wantsFullScreenLayout = false;
    bool m_loading = false;
    NavigationItem m_navigationItem;
    ViewControllerPtr m_modal;
    ViewPtr m_modalDimming;
    ViewController* m_presenting = nullptr;
    ModalPresentationStyle m_presentationStyle = ModalPresentationStyle::FullScreen;
    ModalTransitionStyle m_transitionStyle = ModalTransitionStyle::CoverVertical;
};

} // namespace kit
