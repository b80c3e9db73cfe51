/*
 * Turns a transform's separate parts into a matrix, and blends two transforms part by part.
 */
#include "views/Geometry.h"

namespace kit {

QTransform Transform::toQTransform() const
{
    QTransform t;
    // QTransform applies the latest call to a point first, so the calls run in reverse and tx, ty
    // are not scaled or rotated.
    t.translate(tx, ty);
    t.rotateRadians(rotation);
    t.scale(scaleX, scaleY);
    return t;
}

Transform Transform::interpolate(const Transform& from, const Transform& to, double p)
{
    auto mix = [p](double a, double b) { return a + (b - a) * p; };
    Transform t;
    t.rotation = mix(from.rotation, to.rotation);
    t.scaleX = mix(from.scaleX, to.scaleX);
    t.scaleY = mix(from.scaleY, to.scaleY);
    t.tx = mix(from.tx, to.tx);
    t.ty = mix(from.ty, to.ty);
    return t;
}

} // namespace kit
