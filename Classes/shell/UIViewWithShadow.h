#pragma once
// The shadow strip along the left edge of the first panel of the stack. It only holds its
// stretched image; it neither lays out nor draws anything itself.
#include "views/View.h"

class UIViewWithShadow : public kit::View {
public:
    explicit UIViewWithShadow(const QRectF& frame);
};
