#include "views/Scene.h"
#include "images/Image.h"
#include "views/NativeView.h"
#include "views/View.h"

#include <QImage>
#include <algorithm>
#include <cmath>
#include <limits>

namespace kit {

namespace {
// The whole pixels inside `r`.
QRect inner(const QRectF& r)
{
    // Rounds inward, so that a partly covered edge pixel does not count as hidden: 0.5 to 10.2
    // keeps pixels 1 to 9.
    const int left = int(std::ceil(r.left())), top = int(std::ceil(r.top()));
    const int right = int(std::floor(r.right())), bottom = int(std::floor(r.bottom()));
    return right > left && bottom > top ? QRect(left, top, right - left, bottom - top) : QRect();
}

bool isOpaque(const QImage& image)
{
    if (image.isNull())
        return false;
    if (!image.hasAlphaChannel())
        return true;
    const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x)
            if (qAlpha(line[x]) != 255)
                return false;
    }
    return true;
}
} // namespace

bool Scene::paintsSolid(const View& view)
{
    const Color& color = view.backgroundColor();
    if (!color.isPattern())
        return color.qcolor().alpha() == 255;
    // A tiled picture without a transparent pixel covers like a solid colour.
    const QImage& image = color.patternImage()->qimage();
    auto known = m_opaqueImages.find(image.cacheKey());
    if (known != m_opaqueImages.end())
        return known->second;
    if (m_opaqueImages.size() > 64)
        m_opaqueImages.clear();
    return m_opaqueImages[image.cacheKey()] = isOpaque(image);
}

void Scene::update(View& root)
{
    std::swap(m_entries, m_previous);
    m_entries.clear();
    m_entries.reserve(m_previous.size());
    m_previousNatives.clear();
    for (const Native& n : m_natives)
        m_previousNatives.push_back(n.view);
    m_natives.clear();
    m_covers.clear();
    m_animating.clear();
    const QRectF bounds = root.presentationBounds();
    m_bounds = QRectF(QPointF(0, 0), bounds.size()).toAlignedRect();
    int order = 0;
    walk(root, QTransform(), QRectF(m_bounds), 1.0, order);
}

QRectF Scene::walk(View& view, const QTransform& parentToWindow, const QRectF& parentClip, double parentAlpha,
                   int& order)
{
    if (view.isHidden())
        return QRectF();
    const double alpha = view.presentationAlpha() * parentAlpha;
    if (view.presentationAlpha() <= 0)
        return QRectF();
    Entry e;
    e.order = order++;
    e.layer = int(m_natives.size());
    const QTransform toWindow =
        view.superview() ? view.presentationTransformToSuperview() * parentToWindow : parentToWindow;
    const QRectF bounds = view.presentationBounds();
    const QRectF inWindow = toWindow.mapRect(bounds);
    // What it paints may reach past its bounds; only its bounds can cover what lies below.
    const QRectF inside = inWindow.intersected(parentClip);
    e.rect = toWindow.mapRect(view.presentationDrawingRect()).intersected(parentClip);
    e.frame = inWindow;
    e.origin = bounds.topLeft();
    e.translated = toWindow.type() <= QTransform::TxTranslate;
    if (auto* native = dynamic_cast<NativeView*>(&view)) {
        Native n;
        n.view = native;
        n.order = e.order;
        n.windowRect = inWindow.toAlignedRect();
        n.visible =
            QRegion(parentClip.intersected(QRectF(n.windowRect)).toAlignedRect().translated(-n.windowRect.topLeft()));
        m_natives.push_back(n);
    } else if (alpha >= 1 && toWindow.type() <= QTransform::TxScale && paintsSolid(view)) {
        const QRect covered = inner(inside);
        if (!covered.isEmpty())
            m_covers.push_back({e.order, covered});
    }
    if (view.isAnimating())
        m_animating.push_back(&view);
    const QRectF clip = view.clipsToBounds() ? parentClip.intersected(inWindow) : parentClip;
    e.extent = e.rect;
    for (const auto& sub : view.subviews())
        e.extent = e.extent.united(walk(*sub, toWindow, clip, alpha, order));
    e.last = order - 1;
    e.lastLayer = int(m_natives.size());
    const QRectF extent = e.extent;
    m_entries[&view] = e;
    return extent;
}

const Scene::Entry* Scene::entry(const View* view) const
{
    auto it = m_entries.find(view);
    return it == m_entries.end() ? nullptr : &it->second;
}

std::vector<Scene::Cover>::const_iterator Scene::coversAfter(int after) const
{
    return std::upper_bound(m_covers.begin(), m_covers.end(), after, [](int o, const Cover& c) { return o < c.order; });
}

QRegion Scene::uncovered(const QRectF& rect, int after) const
{
    QRegion region(rect.toAlignedRect().intersected(m_bounds));
    for (auto it = coversAfter(after); it != m_covers.end() && !region.isEmpty(); ++it)
        if (region.boundingRect().intersects(it->rect))
            region -= it->rect;
    return region;
}

bool Scene::isCovered(const QRectF& rect, int after) const
{
    const QRect r = rect.toAlignedRect().intersected(m_bounds);
    if (r.isEmpty())
        return true;
    // Most views lie under no cover, or wholly under one: no region is made for them.
    QRegion left;
    bool split = false;
    for (auto it = coversAfter(after); it != m_covers.end(); ++it) {
        if (!it->rect.intersects(r))
            continue;
        if (!split) {
            if (it->rect.contains(r))
                return true;
            left = QRegion(r);
            split = true;
        }
        left -= it->rect;
        if (left.isEmpty())
            return true;
    }
    return false;
}

bool Scene::isVisible(const View* view) const
{
    const Entry* e = entry(view);
    return e && !uncovered(e->extent, e->last).isEmpty();
}

std::vector<QRegion> Scene::damage(const std::vector<const View*>& changed, bool everything,
                                   const std::vector<const View*>& scrolled, std::optional<Copy>* copyOut) const
{
    if (copyOut)
        copyOut->reset();
    std::vector<QRegion> regions(static_cast<size_t>(layerCount()));
    bool sameNatives = m_previousNatives.size() == m_natives.size();
    for (size_t i = 0; sameNatives && i < m_natives.size(); ++i)
        sameNatives = m_previousNatives[i] == m_natives[i].view;
    if (everything || !sameNatives) {
        for (QRegion& r : regions)
            r = QRegion(m_bounds);
        return regions;
    }
    // A scroll by part of a point shows nothing new: the content shows at whole points.
    auto unmoved = [&](const View* view) {
        const Entry* now = entry(view);
        const auto before = m_previous.find(view);
        return now && before != m_previous.end() && now->origin == before->second.origin &&
               now->frame == before->second.frame && now->rect == before->second.rect;
    };
    std::optional<Copy> copy;
    for (const View* view : scrolled)
        if (copyOut && !copy && !unmoved(view))
            copy = copyFor(view);
    const Entry* copied = copy ? entry(copy->view) : nullptr;
    const Entry* copiedBefore = copy ? &m_previous.at(copy->view) : nullptr;
    const QRegion copyArea = copy ? QRegion(copy->rect) : QRegion();

    auto add = [&](const Entry& e, const QRegion& region) {
        for (int layer = e.layer; layer <= e.lastLayer && layer < layerCount(); ++layer)
            regions[size_t(layer)] += region;
    };
    // What a view showed in the copied area has moved with the copy: its content if it lies in
    // the copied view, the picture under it if it lies above. Where that picture went, what
    // covers it now is looked at there.
    auto was = [&](const Entry& before, int after) {
        QRegion region = uncovered(before.extent, after);
        if (!copy)
            return region;
        QRegion shifted = (QRegion(before.extent.toAlignedRect()) & copyArea).translated(copy->delta) & copyArea;
        for (auto it = coversAfter(after); it != m_covers.end() && !shifted.isEmpty(); ++it)
            if (shifted.boundingRect().intersects(it->rect))
                shifted -= it->rect;
        const bool inside = before.order > copiedBefore->order && before.order <= copiedBefore->last;
        return inside ? (region - copyArea) + shifted : region + shifted;
    };
    auto addView = [&](const View* view) {
        if (copy && view == copy->view)
            return;
        const Entry* now = entry(view);
        // What hides the view now hid it where it was too, unless that moved as well (then it is
        // among the changed views itself).
        const int after = now ? now->last : std::numeric_limits<int>::max();
        auto before = m_previous.find(view);
        if (before != m_previous.end())
            add(before->second, was(before->second, after));
        if (now)
            add(*now, uncovered(now->extent, after));
    };
    for (const View* view : changed)
        addView(view);
    for (const View* view : scrolled)
        if (!unmoved(view))
            addView(view);
    for (const View* view : m_animating)
        addView(view);
    if (copy) {
        // What the copy uncovered, and what lies above the copied view: that stays where it is,
        // while the copy moved the picture of it.
        add(*copied, copyArea - copyArea.translated(copy->delta));
        for (const auto& [view, e] : m_entries) {
            if (e.order <= copied->last || !e.rect.intersects(QRectF(copy->rect)))
                continue;
            const QRegion here = QRegion(e.rect.toAlignedRect()) & copyArea;
            regions[size_t(e.layer)] += here + (here.translated(copy->delta) & copyArea);
        }
        *copyOut = copy;
    }
    return regions;
}

} // namespace kit
