#include "Compositor.h"
#include "images/Image.h"

#include <QImage>
#include <limits>

namespace kit::qt {

namespace {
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
        QBrush brush(color.patternImage()->qimage());
        brush.setTransform(QTransform::fromTranslate(bounds.x(), bounds.y()));
        p.fillRect(bounds, brush);
    } else {
        p.fillRect(bounds, color.qcolor());
    }
}
} // namespace

void Compositor::analyse(View& root)
{
    root.layoutIfNeeded();
    m_natives.clear();
    int order = 0;
    const double big = std::numeric_limits<int>::max() / 4.0;
    analyseView(root, QTransform(), QRectF(-big, -big, 2 * big, 2 * big), order);
}

void Compositor::analyseView(View& view, const QTransform& parentToDevice, const QRectF& parentClip, int& order)
{
    double alpha = 1;
    if (!shows(view, alpha))
        return;
    const int mine = order++;
    const QTransform toDevice = view.superview() ? view.presentationTransformToSuperview() * parentToDevice : parentToDevice;
    const QRectF bounds = view.presentationBounds();
    if (auto* native = dynamic_cast<NativeView*>(&view)) {
        NativeSlot slot;
        slot.view = native;
        slot.order = mine;
        slot.windowRect = toDevice.mapRect(bounds).toAlignedRect();
        const QRect visible = parentClip.intersected(QRectF(slot.windowRect)).toAlignedRect();
        slot.visible = QRegion(visible.translated(-slot.windowRect.topLeft()));
        m_natives.push_back(slot);
    }
    QRectF clip = parentClip;
    if (view.clipsToBounds())
        clip = clip.intersected(toDevice.mapRect(bounds));
    for (const auto& sub : view.subviews())
        analyseView(*sub, toDevice, clip, order);
}

void Compositor::paintLayer(QPainter& painter, View& root, int layer)
{
    const int from = layer == 0 ? 0 : m_natives[layer - 1].order + 1;
    const int to = layer < int(m_natives.size()) ? m_natives[layer].order : std::numeric_limits<int>::max();
    int order = 0;
    paintView(painter, root, order, from, to);
}

void Compositor::paintView(QPainter& p, View& view, int& order, int from, int to)
{
    double alpha = 1;
    if (!shows(view, alpha))
        return;
    const int mine = order++;
    if (mine >= to)
        return;  // this view and everything after it belong to later layers
    p.save();
    if (view.superview())
        p.setWorldTransform(view.presentationTransformToSuperview(), true);
    if (alpha < 1)
        p.setOpacity(p.opacity() * alpha);
    const QRectF bounds = view.presentationBounds();
    if (mine >= from && !dynamic_cast<NativeView*>(&view)) {
        paintBackground(p, view, bounds);
        if (view.updateContentImage()) {
            const QImage* image = view.contentImage();
            if (bounds.size() != view.bounds().size()) {
                p.setRenderHint(QPainter::SmoothPixmapTransform, true);
                p.drawImage(bounds, *image);
            } else {
                p.drawImage(bounds.topLeft(), *image);
            }
        }
    }
    if (view.clipsToBounds())
        p.setClipRect(bounds, Qt::IntersectClip);
    for (const auto& sub : view.subviews()) {
        paintView(p, *sub, order, from, to);
        if (order > to)
            break;
    }
    p.restore();
}

} // namespace kit::qt
