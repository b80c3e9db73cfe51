#include "Compositor.h"
#include "images/Image.h"
#include "views/NativeView.h"

#include <QImage>
#include <limits>

namespace kit::qt {

namespace {
// A hidden or fully transparent view ends the walk at that point: its subviews are not painted,
// and neither it nor they take a number.
bool shows(const View& view, double& alpha)
{
    if (view.isHidden())
        return false;
    alpha = view.presentationAlpha();
    return alpha > 0.0;
}

void paintBackground(QPainter& p, const View& view, const QRectF& bounds)
{
    const Color& color = view.backgroundColor();
    if (color.isClear())
        return;
    if (color.isPattern()) {
        // The pattern starts at the view's own top-left corner and moves with it.
        color.patternImage()->drawAsPattern(p, bounds, bounds.topLeft());
    } else {
        p.fillRect(bounds, color.qcolor());
    }
}
} // namespace

void Compositor::paintLayer(QPainter& painter, Window& window, int layer, const QRectF& area, bool sceneIsCurrent)
{
    const Scene& scene = window.scene();
    const auto& natives = scene.natives();
    if (layer >= scene.layerCount())
        return;
    // Native views split the numbering and belong to no layer. With natives numbered 3 and 7,
    // layer 0 covers 0 to 2, layer 1 covers 4 to 6 and layer 2 everything from 8.
    const int from = layer == 0 ? 0 : natives[size_t(layer - 1)].order + 1;
    const int to = layer < int(natives.size()) ? natives[size_t(layer)].order : std::numeric_limits<int>::max();
    int order = 0;
    paintView(painter, window, order, Pass{sceneIsCurrent ? &scene : nullptr, area, from, to});
}

void Compositor::paintView(QPainter& p, View& view, int& order, const Pass& pass)
{
    double alpha = 1;
    if (!shows(view, alpha))
        return;
    const Scene::Entry* e = pass.scene ? pass.scene->entry(&view) : nullptr;
    // Nothing of it reaches into the area, all of it lies in earlier layers, or opaque views
    // painted after it hide all of it there.
    if (e && (!e->extent.intersects(pass.area) || e->last < pass.from ||
              pass.scene->isCovered(e->extent.intersected(pass.area), e->last))) {
        order = e->last + 1;
        return;
    }
    const int mine = order++;
    if (mine >= pass.to)
        return; // this view and everything after it belong to later layers
    p.save();
    if (view.superview())
        p.setWorldTransform(view.presentationTransformToSuperview(), true);
    if (alpha < 1)
        p.setOpacity(p.opacity() * alpha);
    const QRectF bounds = view.presentationBounds();
    if (mine >= pass.from && !dynamic_cast<NativeView*>(&view) &&
        (!e || (e->rect.intersects(pass.area) && !pass.scene->isCovered(e->rect.intersected(pass.area), mine)))) {
        paintBackground(p, view, bounds);
        if (view.updateContentImage()) {
            const QImage* image = view.contentImage();
            const QRectF drawn = view.presentationDrawingRect();
            if (bounds.size() != view.bounds().size()) {
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                p.drawImage(drawn, *image);
            } else {
                p.drawImage(drawn.topLeft(), *image);
            }
        }
    }
    if (view.clipsToBounds())
        p.setClipRect(bounds, Qt::IntersectClip);
    for (const auto& sub : view.subviews()) {
        paintView(p, *sub, order, pass);
        if (order > pass.to)
            break;
    }
    p.restore();
}

} // namespace kit::qt
