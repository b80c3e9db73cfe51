#include "views/Scene.h"
#include "views/View.h"

#include <cmath>

namespace kit {

std::optional<Scene::Copy> Scene::copyFor(const View* view) const
{
    const Entry* now = entry(view);
    const auto before = m_previous.find(view);
    if (!now || before == m_previous.end())
        return std::nullopt;
    const Entry& was = before->second;
    // Scrolled in place: the same area of the window, reached without scaling.
    if (!now->translated || !was.translated || now->frame != was.frame || now->rect != was.rect)
        return std::nullopt;
    const QPointF moved = was.origin - now->origin;
    const QPoint delta(int(std::lround(moved.x())), int(std::lround(moved.y())));
    if (delta.isNull() || std::abs(moved.x() - delta.x()) > 1e-9 || std::abs(moved.y() - delta.y()) > 1e-9)
        return std::nullopt;
    const QRect rect = now->rect.toAlignedRect();
    if (rect.isEmpty() || QRectF(rect) != now->rect || std::abs(delta.x()) >= rect.width() ||
        std::abs(delta.y()) >= rect.height())
        return std::nullopt;
    // Nothing below shows through it and nothing it holds reaches outside; it draws no picture of
    // its own and no pattern, which would stay where the view is while its content moves.
    if (!view->clipsToBounds() || view->contentImage() || view->backgroundColor().isPattern() ||
        now->layer != now->lastLayer)
        return std::nullopt;
    bool solid = false;
    for (const Cover& cover : m_covers)
        if (cover.order == now->order) {
            solid = cover.rect == rect;
            break;
        }
    if (!solid)
        return std::nullopt;
    // A native widget over the area would be moved with it (one below is covered by it).
    for (const Native& native : m_natives)
        if (native.order > now->order && native.visible.translated(native.windowRect.topLeft()).intersects(rect))
            return std::nullopt;
    return Copy{view, rect, delta};
}

} // namespace kit
