#pragma once
// The stacked-panel container of the right-hand area. The open panels lie in a stack, the first
// at the left and every panel opened from another one to its right; at rest a pair is shown (the
// left one parked at x -222, the right one flush with the right edge), and the user drags the
// pair sideways through the stack with one finger.
#include "views/Gesture.h"
#include "views/ViewController.h"

#include <QPointF>
#include <QString>
#include <memory>
#include <vector>

class StackScrollViewController : public kit::ViewController, public kit::GestureRecognizerDelegate {
public:
    // Where parked panels lie, and how far the first panel must be pulled right to close the rest.
    static constexpr double kParkedX = -222;
    static constexpr double kClosingDistance = 200;
    static constexpr double kAnimationDuration = 0.2;
    static constexpr int kFirstPanelShadowTag = 2011092901;

    StackScrollViewController();
    ~StackScrollViewController() override;

    // Adds `controller` as a panel. A stack start replaces every open panel; otherwise the panels
    // after `invoker` are closed first and the new panel comes to its right.
    void addViewInSlider(const kit::ViewControllerPtr& controller, kit::ViewController* invoker, bool isStackStartView);
    // Closes `controller` (or its parent, when it has one) and every panel after it.
    void removeViewInSliderFromController(kit::ViewController* controller);

    const kit::ViewPtr& slideViews() const { return m_slideViews; }
    const kit::ViewPtr& borderViews() const { return m_borderViews; }
    std::vector<kit::ViewControllerPtr>& viewControllersStack() { return m_viewControllersStack; }
    double slideStartPosition() const { return m_slideStartPosition; }
    void setSlideStartPosition(double position) { m_slideStartPosition = position; }

    // The visible panels; any of them may be absent.
    const kit::ViewPtr& viewAtLeft() const { return m_viewAtLeft; }
    const kit::ViewPtr& viewAtRight() const { return m_viewAtRight; }
    const kit::ViewPtr& viewAtLeft2() const { return m_viewAtLeft2; }
    const kit::ViewPtr& viewAtRight2() const { return m_viewAtRight2; }
    void setViewAtLeft(kit::ViewPtr view) { m_viewAtLeft = std::move(view); }
    void setViewAtRight(kit::ViewPtr view) { m_viewAtRight = std::move(view); }
    void setViewAtLeft2(kit::ViewPtr view) { m_viewAtLeft2 = std::move(view); }
    void setViewAtRight2(kit::ViewPtr view) { m_viewAtRight2 = std::move(view); }

    const QString& dragDirection() const { return m_dragDirection; }
    double lastTouchPoint() const { return m_lastTouchPoint; }

    // Shows the stack-edge strip image that fits the number of panels parked at the left.
    void arrangeVerticalBar();

    // Every pan event of the container's view.
    void handlePanFrom(kit::PanGestureRecognizer& recognizer);
    // The same with the event's values read out: its state, the translation's x since the touch
    // began and the finger's x, both in the container's view.
    void handlePan(kit::GestureState state, double translationX, double locationX);
    // Did-stop of the settle and push animations: the bounce.
    virtual void bounceBack(const QString& animationID, bool finished, void* context);

    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation orientation) override;
    void willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation orientation, double duration) override;
    void didRotateFromInterfaceOrientation(kit::InterfaceOrientation fromOrientation) override;
    void viewDidUnload() override;

private:
    int indexOfPanel(const kit::View* view) const; // -1 when absent or not a panel
    int panelCount() const;
    kit::ViewPtr panelAt(int index) const;
    // The panel view with `tag` among the direct subviews of slideViews (a panel's own content may
    // carry small tags too, so a deep search could find the wrong view).
    kit::ViewPtr panelWithTag(int tag) const;
    bool isFirstPanel(const kit::ViewPtr& view) const { return view && indexOfPanel(view.get()) == 0; }
    void hideStripImages();
    void removeAllPanels();
    void removeControllersAfter(int position);
    void repointAtRest();

    void touchStarted();
    void moveLeft(double translationX);
    void moveRight(double translationX);
    void reanchor(double translationX, const QString& direction);
    double newLeftX(double translationX) const;
    double newRightX(double translationX) const;
    void settleLeft();
    void settleRight();
    // The first panel away from both its places settles alone: parked when it lies left of
    // `parkBelow`, else at x 0 (closing the rest when pulled far enough). False when it is not.
    bool settleFirstPanel(double parkBelow);
    void beginSettle(const QString& identifier);
    void bounceBackWhenStopped();
    void closingCheck();
    void removeAnimationsOfVisiblePanels();
    void bounce(const kit::ViewPtr& view, double distance, const QString& key);

    kit::ViewPtr m_slideViews;
    kit::ViewPtr m_borderViews;
    kit::ViewPtr m_viewAtLeft;
    kit::ViewPtr m_viewAtRight;
    kit::ViewPtr m_viewAtLeft2;
    kit::ViewPtr m_viewAtRight2;
    std::vector<kit::ViewControllerPtr> m_viewControllersStack;
    QString m_dragDirection;
    double m_viewXPosition = 0;
    double m_displacementPosition = 0;
    double m_lastTouchPoint = -1;
    double m_slideStartPosition = 0;
    QPointF m_positionOfViewAtRightAtTouchBegan;
    QPointF m_positionOfViewAtLeftAtTouchBegan;
    std::shared_ptr<kit::PanGestureRecognizer> m_panRecognizer;
};
