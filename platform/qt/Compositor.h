#pragma once
// Paints the view model with its presentation values. Native peers split the painting into
// layers: layer 0 holds what lies below the first native view in the model's order, layer k
// what lies above native view k (and below the next), so the backend can stack each layer
// between the native widgets.
#include "views/NativeView.h"
#include "views/View.h"
#include <QPainter>
#include <QRect>
#include <QRegion>
#include <vector>

namespace kit::qt {

struct NativeSlot {
    NativeView* view = nullptr;
    QRect windowRect;   // device pixels in the window
    QRegion visible;    // in the peer's coordinates (its ancestors' clipping applied)
    int order = 0;      // its place in the painting order
};

class Compositor {
public:
    // Runs pending layout, then finds the native views that show and where.
    void analyse(View& root);
    const std::vector<NativeSlot>& natives() const { return m_natives; }
    int layerCount() const { return int(m_natives.size()) + 1; }
    // Paints layer `layer` (0 .. layerCount() - 1) of the tree.
    void paintLayer(QPainter& painter, View& root, int layer);

private:
    void analyseView(View& view, const QTransform& toDevice, const QRectF& clip, int& order);
    void paintView(QPainter& painter, View& view, int& order, int from, int to);
    std::vector<NativeSlot> m_natives;
};

} // namespace kit::qt
