#pragma once
// A stack of controllers under a navigation bar: the bar shows the top controller's title and
// right bar button, and a back button from the second controller on. Push and pop slide
// (animated or at once); the controller that goes gets the disappearance calls, the one that
// comes (the pushed one, or the one a pop reveals) the appearance calls.
#include "controls/Button.h"
#include "text/Label.h"
#include "views/ViewController.h"

#include <vector>

namespace kit {

class NavigationController : public ViewController {
public:
    static constexpr double kBarHeight = 44;
    static constexpr double kSlideDuration = 0.3;

    explicit NavigationController(const ViewControllerPtr& rootViewController);
    ~NavigationController() override;

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void pushViewController(const ViewControllerPtr& controller, bool animated);
    // The popped controller; none when only the root is left.
    ViewControllerPtr popViewControllerAnimated(bool animated);

    const std::vector<ViewControllerPtr>& viewControllers() const { return m_controllers; }
    ViewControllerPtr topViewController() const { return m_controllers.empty() ? nullptr : m_controllers.back(); }
    const ViewPtr& navigationBar() const { return m_bar; }
    const LabelPtr& titleLabel() const { return m_title; }
    const ButtonPtr& backButton() const { return m_back; }
    const ButtonPtr& rightButton() const { return m_right; }

private:
    QRectF contentFrame() const;
    void updateBar();
    void show(const ViewControllerPtr& controller);

    std::vector<ViewControllerPtr> m_controllers;
    ViewPtr m_bar;
    ViewPtr m_content;
    LabelPtr m_title;
    ButtonPtr m_back;
    ButtonPtr m_right;
};

using NavigationControllerPtr = std::shared_ptr<NavigationController>;

} // namespace kit
