#pragma once
// Geometry shared by the view model: points, sizes and rectangles are Qt's (QPointF, QSizeF,
// QRectF, in points; 1 point = 1 pixel), plus the few value types the views add.
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QTransform>

namespace kit {

struct EdgeInsets {
    double top = 0, left = 0, bottom = 0, right = 0;
    friend bool operator==(const EdgeInsets&, const EdgeInsets&) = default;
};

// Which parts of a view follow its superview's size change (springs and struts).
enum AutoresizingMask : unsigned {
    AutoresizingNone = 0,
    AutoresizingFlexibleLeftMargin = 1 << 0,
    AutoresizingFlexibleWidth = 1 << 1,
    AutoresizingFlexibleRightMargin = 1 << 2,
    AutoresizingFlexibleTopMargin = 1 << 3,
    AutoresizingFlexibleHeight = 1 << 4,
    AutoresizingFlexibleBottomMargin = 1 << 5,
};

enum class ContentMode {
    ScaleToFill,
    ScaleAspectFit,
    ScaleAspectFill,
    Redraw,
    Center,
    Top,
    Bottom,
    Left,
    Right,
    TopLeft,
    TopRight,
    BottomLeft,
    BottomRight,
};

enum class InterfaceOrientation { Portrait, PortraitUpsideDown, LandscapeLeft, LandscapeRight };

inline bool isLandscape(InterfaceOrientation o)
{
    return o == InterfaceOrientation::LandscapeLeft || o == InterfaceOrientation::LandscapeRight;
}

// A 2-D affine transform kept as its parts, so animations interpolate the rotation angle
// (a turn from pi to 2 pi really turns) instead of blending matrices.
struct Transform {
    double rotation = 0; // radians, clockwise on screen (y points down)
    double scaleX = 1, scaleY = 1;
    double tx = 0, ty = 0;

    static Transform identity() { return {}; }
    static Transform makeRotation(double angle)
    {
        Transform t;
        t.rotation = angle;
        return t;
    }
    static Transform makeScale(double sx, double sy)
    {
        Transform t;
        t.scaleX = sx;
        t.scaleY = sy;
        return t;
    }
    static Transform makeTranslation(double x, double y)
    {
        Transform t;
        t.tx = x;
        t.ty = y;
        return t;
    }
    bool isIdentity() const { return *this == Transform{}; }
    // Scale, then rotate, then translate.
    QTransform toQTransform() const;
    static Transform interpolate(const Transform& from, const Transform& to, double progress);
    friend bool operator==(const Transform&, const Transform&) = default;
};

} // namespace kit
