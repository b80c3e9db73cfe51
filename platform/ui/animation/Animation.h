#pragma once
// Animation settings and layer animations. Views animate in begin / commit blocks
// (View::beginAnimations ... View::commitAnimations): properties set inside a block take their
// new (model) value at once, while the presentation value the screen shows moves over the
// duration. Time comes from kit::Clock, so a ManualClock steps animations exactly.
#include <QString>
#include <QVariant>
#include <functional>

namespace kit {

enum class AnimationCurve { EaseInOut, EaseIn, EaseOut, Linear };

enum class AnimationTransition { None };

// did-stop of an animation block: its identifier (null QString for none), whether it ran to
// its end (false when it was removed or replaced), and the context given to beginAnimations.
// Always called in a later turn of the run loop, never inside the call that ended the block.
using AnimationDidStop = std::function<void(const QString& animationID, bool finished, void* context)>;

// Progress 0..1 through `curve` at time fraction t (0..1).
double animationCurveValue(AnimationCurve curve, double t);

enum class FillMode { Removed, Forwards, Backwards, Both };

// A layer animation of one key path. Key paths: "position.x", "position.y", "position" (QPointF),
// "opacity", "transform.rotation" / "transform.rotation.z" (radians). Values are doubles unless
// said otherwise. It changes what is shown only, never the view's model values (its frame).
struct BasicAnimation {
    QString keyPath;
    QVariant fromValue;
    QVariant toValue;
    double duration = 0.25;
    double repeatCount = 0;    // 0 = once
    bool autoreverses = false; // plays back after each forward run (doubling its time)
    FillMode fillMode = FillMode::Removed;
    bool removedOnCompletion = true;
    bool additive = false; // values add to the model value
    AnimationCurve timingFunction = AnimationCurve::Linear;
    std::function<void(bool finished)> didStop; // later turn, like the block's

    static BasicAnimation animationWithKeyPath(const QString& keyPath)
    {
        BasicAnimation a;
        a.keyPath = keyPath;
        return a;
    }
};

// True while any animation runs anywhere (the backend keeps painting frames meanwhile).
bool animationsRunning();

} // namespace kit
