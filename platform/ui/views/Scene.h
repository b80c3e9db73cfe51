#pragma once
// What a window shows and where, worked out once per frame from the presentation values: each
// showing view's place in the painting order and its rectangles in window points (its
// ancestors' clipping applied), the native views that split the painting into layers, and what
// has to be painted again since the previous frame. Layer 0 holds what lies below the first
// native view in the painting order, layer k what lies above native view k.
#include <QRectF>
#include <QRegion>
#include <QTransform>
#include <optional>
#include <unordered_map>
#include <vector>

namespace kit {

class View;
class NativeView;

class Scene {
public:
    struct Entry {
        int order = 0;           // place in the painting order
        int last = 0;            // order of its last descendant that shows
        int layer = 0;           // the layer its own painting goes to
        int lastLayer = 0;       // the layer of its last descendant
        QRectF rect;             // what it paints in the window (bounds and overflow), clipped; empty when clipped away
        QRectF extent;           // its own and its descendants' rectangles together
        QRectF frame;            // its bounds in the window, unclipped
        QPointF origin;          // its bounds origin as shown (a scroll moves it)
        bool translated = false; // reaches the window by a translation alone
    };
    // A scrolled view whose picture moves rather than being painted again: what stays on screen
    // of `rect` (window points, whole pixels) moves by `delta`.
    struct Copy {
        const View* view = nullptr;
        QRect rect;
        QPoint delta;
    };
    struct Native {
        NativeView* view = nullptr;
        QRect windowRect; // where the peer goes in the window
        QRegion visible;  // the part of it inside its ancestors' clipping, in its own coordinates
        int order = 0;
    };

    // Walks the tree below `root` again; the previous walk is kept for damage().
    void update(View& root);
    // Null for views that do not show (hidden, transparent, not in the tree).
    const Entry* entry(const View* view) const;
    const std::vector<Native>& natives() const { return m_natives; }
    int layerCount() const { return int(m_natives.size()) + 1; }
    // Whether any part of `view` (or of what it holds) can be seen: it shows, lies inside its
    // ancestors' clipping and is not wholly under an opaque view painted after it.
    bool isVisible(const View* view) const;
    // Whether opaque views later in the painting order than `after` hide all of `rect` (window
    // points), whatever layer they are painted in: what lies there need not be painted.
    bool isCovered(const QRectF& rect, int after) const;
    // What to paint again in each layer (window points) for `changed` views (each compared with
    // where it was in the previous walk; a view gone is repainted where it was) and the views that
    // animate now. `everything` repaints the whole window in every layer. `scrolled` views moved
    // their bounds origin alone: when `copy` is given, one of them may be moved by a copy instead
    // (set there), and the regions then count on what stays of it having been moved.
    std::vector<QRegion> damage(const std::vector<const View*>& changed, bool everything,
                                const std::vector<const View*>& scrolled = {},
                                std::optional<Copy>* copy = nullptr) const;
    // The views that were animating in the last walk.
    const std::vector<const View*>& animating() const { return m_animating; }

private:
    struct Cover {
        int order;
        QRect rect;
    };
    // Returns the view's extent.
    QRectF walk(View& view, const QTransform& toWindow, const QRectF& clip, double alpha, int& order);
    // The copy that moves what stays of scrolled `view`, when its picture can be moved: it paints
    // all of its area in one colour, clips what it holds, holds no native view and nothing native
    // lies over it, and its content moved by whole points.
    std::optional<Copy> copyFor(const View* view) const;
    // `rect` less what opaque views painted after `after` hide of it.
    QRegion uncovered(const QRectF& rect, int after) const;
    std::vector<Cover>::const_iterator coversAfter(int after) const;
    // Whether `view`'s background paints every pixel of its bounds opaquely.
    bool paintsSolid(const View& view);

    std::unordered_map<const View*, Entry> m_entries;
    std::unordered_map<const View*, Entry> m_previous;
    std::vector<Native> m_natives;
    std::vector<const NativeView*> m_previousNatives;
    std::vector<Cover> m_covers; // in painting order
    std::vector<const View*> m_animating;
    QRect m_bounds;
    std::unordered_map<qint64, bool> m_opaqueImages; // pattern images by cache key
};

} // namespace kit
