#include "common/UIViewExt.h"

kit::ViewPtr UIViewExt::hitTest(const QPointF& point, const kit::Event* event)
{
    // The right-hand area holds the container's view, whose first subview holds the panels.
    kit::ViewPtr rightArea = viewWithTag(kRightSlideViewTag);
    if (!rightArea || rightArea->subviews().empty())
        return kit::View::hitTest(point, event);
    const kit::ViewPtr& container = rightArea->subviews().front();
    if (container->subviews().empty())
        return kit::View::hitTest(point, event);
    const kit::ViewPtr& slideViews = container->subviews().front();

    kit::ViewPtr topmost;
    QPointF pointInTopmost;
    for (const kit::ViewPtr& panel : slideViews->subviews()) {
        const QPointF inPanel = convertPointToView(point, panel.get());
        if (panel->pointInside(inPanel, event)) {
            topmost = panel;
            pointInTopmost = inPanel;
        }
    }
    // A hidden topmost panel answers null: the touch then goes nowhere, by design.
    if (topmost)
        return topmost->hitTest(pointInTopmost, event);
    return kit::View::hitTest(point, event);
}
