#pragma once
// Internal to the view layer: the running animations of views and the open animation blocks.
#include "Clock.h"
#include "animation/Animation.h"
#include "views/Geometry.h"
#include <QString>
#include <QVariant>
#include <memory>
#include <vector>

namespace kit {

class View;

enum AnimatedProperty { PropertyCenter, PropertyBounds, PropertyAlpha, PropertyTransform, PropertyLayerKeyPath };

// Every animation committed in one block; reports did-stop once all of them ended.
struct AnimationGroup {
    QString identifier;
    void* context = nullptr;
    AnimationDidStop didStop;
    int pending = 0;
    bool allFinished = true;
    bool committed = false;
    bool reported = false;
    static void memberEnded(const std::shared_ptr<AnimationGroup>& group, bool finished, bool naturalEnd);
    void report();
};

struct PropertyAnimation : std::enable_shared_from_this<PropertyAnimation> {
    PropertyAnimation();
    ~PropertyAnimation();

    View* view = nullptr;
    QString key; // block animations: the property's name; layer ones: the key given
    int property = PropertyCenter;
    QString keyPath; // layer animations
    QVariant from, to;
    double start = 0;
    double duration = 0.2;
    double repeatCount = 0;
    bool autoreverses = false;
    bool additive = false;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool scheduled = false;
    Clock* clock = nullptr;
    Clock::Ticket ticket = 0;
    std::shared_ptr<AnimationGroup> group;  // block animations
    std::function<void(bool)> layerDidStop; // layer animations

    double totalDuration() const;
    // Progress 0..1 of the value from `from` to `to` at time `now`, the curve applied.
    double progress(double now) const;
    void schedule();
    void cancelTicket();
};

// The open blocks, innermost last.
struct AnimationBlock {
    QString identifier;
    void* context = nullptr;
    double duration = 0.2;
    double delay = 0;
    AnimationCurve curve = AnimationCurve::EaseInOut;
    bool fromCurrentState = false;
    AnimationDidStop didStop;
    std::shared_ptr<AnimationGroup> group;
    std::vector<std::shared_ptr<PropertyAnimation>> members;
};

AnimationBlock* currentAnimationBlock(); // null outside a block or while animations are off

QVariant interpolate(const QVariant& from, const QVariant& to, double progress);

} // namespace kit
