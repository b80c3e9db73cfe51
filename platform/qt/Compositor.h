#pragma once
// Paints the view model with its presentation values, one layer of the window's scene at a time
// (see kit::Scene: native peers split the painting into layers the backend stacks between the
// native widgets), and only the views that reach into the area being painted where opaque views
// painted after them do not hide them.
#include "views/Window.h"
#include <QPainter>
#include <QRectF>

namespace kit::qt {

class Compositor {
public:
    // Paints layer `layer` (0 .. layerCount() - 1) of `window` where it meets `area` (window
    // points). `sceneIsCurrent`: the window's scene describes the tree as it is now, so views
    // outside `area` can be skipped without being looked at.
    void paintLayer(QPainter& painter, Window& window, int layer, const QRectF& area, bool sceneIsCurrent);

private:
    struct Pass {
        const Scene* scene; // null: nothing is skipped
        QRectF area;
        int from;
        int to;
    };
    void paintView(QPainter& painter, View& view, int& order, const Pass& pass);
};

} // namespace kit::qt
