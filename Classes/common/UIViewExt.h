#pragma once
// The root view of the split layout. Stacked panels that reach into the menu area (the parked
// left panel lies at x -222 in the container) take the touches there: a point inside any panel
// goes to the topmost such panel, everything else is hit-tested as usual.
#include "views/View.h"

class UIViewExt : public kit::View {
public:
    using kit::View::View;

    static constexpr int kRightSlideViewTag = 20110912;

    kit::ViewPtr hitTest(const QPointF& point, const kit::Event* event) override;
};
