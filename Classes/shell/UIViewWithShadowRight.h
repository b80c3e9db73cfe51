#pragma once
// The shadow strip that a later panel of the stack throws onto its left neighbour. It only
// holds its stretched image; it neither lays out nor draws anything itself.
#include "views/View.h"

class UIViewWithShadowRight : public kit::View {
public:
    explicit UIViewWithShadowRight(const QRectF& frame);
};
