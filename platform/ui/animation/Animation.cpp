#include "animation/AnimationEngine.h"
#include "views/View.h"

#include <QLineF>
#include <QRectF>
#include <cmath>

namespace kit {

namespace {
// Counts PropertyAnimation objects from construction to destruction, so one that has ended but is
// still held by a shared pointer keeps animationsRunning() true.
int g_live = 0;
std::vector<AnimationBlock>& blocks()
{
    static std::vector<AnimationBlock> open;
    return open;
}
bool g_enabled = true;

// Cubic Bezier timing from (0,0) to (1,1) with control points (x1,y1), (x2,y2).
double bezier(double x1, double y1, double x2, double y2, double t)
{
    // One coordinate of the curve at parameter s. The end points 0 and 1 are fixed, so just the
    // two control values are passed.
    auto at = [](double a, double b, double s) {
        const double u = 1 - s;
        return 3 * u * u * s * a + 3 * u * s * s * b + s * s * s;
    };
    // The curve gives x and y from s, but the caller knows x (the time). Bisection finds the s
    // whose x is t, which needs x to rise with s; control x values within 0..1 ensure that. Forty
    // halvings narrow s to about 1e-12. For EaseInOut at t = 0.5, s comes to 0.5 and so does y.
    double lo = 0, hi = 1, s = t;
    for (int i = 0; i < 40; ++i) {
        s = (lo + hi) / 2;
        if (at(x1, x2, s) < t)
            lo = s;
        else
            hi = s;
    }
    return at(y1, y2, s);
}
} // namespace

double animationCurveValue(AnimationCurve curve, double t)
{
    if (t <= 0)
        return 0;
    if (t >= 1)
        return 1;
    switch (curve) {
    case AnimationCurve::EaseInOut: return bezier(0.42, 0, 0.58, 1, t);
    case AnimationCurve::EaseIn: return bezier(0.42, 0, 1, 1, t);
    case AnimationCurve::EaseOut: return bezier(0, 0, 0.58, 1, t);
    case AnimationCurve::Linear: return t;
    }
    return t;
}

bool animationsRunning() { return g_live > 0; }

QVariant interpolate(const QVariant& from, const QVariant& to, double p)
{
    auto mix = [p](double a, double b) { return a + (b - a) * p; };
    // The type of `from` picks the branch, so `to` has to hold the same type or one QVariant
    // converts to it.
    switch (from.typeId()) {
    case QMetaType::QPointF: {
        const QPointF a = from.toPointF(), b = to.toPointF();
        return QPointF(mix(a.x(), b.x()), mix(a.y(), b.y()));
    }
    case QMetaType::QRectF: {
        const QRectF a = from.toRectF(), b = to.toRectF();
        return QRectF(mix(a.x(), b.x()), mix(a.y(), b.y()), mix(a.width(), b.width()), mix(a.height(), b.height()));
    }
    // Transform is a custom type whose id is no compile-time constant, so it can't be a case
    // label. What remains is mixed as doubles.
    default:
        if (from.metaType() == QMetaType::fromType<Transform>())
            return QVariant::fromValue(Transform::interpolate(from.value<Transform>(), to.value<Transform>(), p));
        return mix(from.toDouble(), to.toDouble());
    }
}

// ---- groups ----

void AnimationGroup::memberEnded(const std::shared_ptr<AnimationGroup>& group, bool finished, bool naturalEnd)
{
    if (!finished)
        group->allFinished = false;
    if (--group->pending > 0 || !group->committed)
        return;
    if (naturalEnd)
        group->report();
    else // removal happens inside someone's call; the news comes in a later turn
        Clock::current().schedule(0, [group] { group->report(); });
}

void AnimationGroup::report()
{
    // Set before the callback runs, so a second or nested call can't deliver did-stop again.
    if (reported)
        return;
    reported = true;
    if (didStop)
        didStop(identifier, allFinished, context);
}

// ---- property animations ----

PropertyAnimation::PropertyAnimation() { ++g_live; }

PropertyAnimation::~PropertyAnimation()
{
    --g_live;
    cancelTicket();
}

double PropertyAnimation::totalDuration() const
{
    // A repeatCount of 0 counts as one run. With duration 0.25 and autoreverses, 0 repeats last
    // 0.5 s and 3 repeats last 1.5 s.
    return duration * std::max(1.0, repeatCount) * (autoreverses ? 2 : 1);
}

double PropertyAnimation::progress(double now) const
{
    // Also keeps zero out of the fmod and the division below.
    if (duration <= 0)
        return 1;
    // Whole microseconds: clock readings near 1.7e9 s carry rounding noise far below that.
    double t = std::round((now - start) * 1e6) / 1e6;
    // During a block's delay the start lies in the future, so the value waits at `from`.
    if (t <= 0)
        return 0;
    // A reversing animation ends where it began, hence 0.
    if (t >= totalDuration())
        return autoreverses ? 0 : 1;
    double phase = std::fmod(t, autoreverses ? 2 * duration : duration);
    // On the seam between two runs fmod gives 0, which would show the start value. With duration
    // 0.5 and two repeats, t = 0.5 gives phase 0, turned into 0.5: the end of the first run.
    if (!autoreverses && phase == 0 && t > 0)
        phase = duration;
    // Folds the way back onto the way out: with duration 0.25, t = 0.375 becomes 0.125, half way.
    if (autoreverses && phase > duration)
        phase = 2 * duration - phase;
    return animationCurveValue(curve, phase / duration);
}

void PropertyAnimation::schedule()
{
    // Remembered so that cancelTicket() can tell whether the ticket belongs to the clock now in
    // use.
    clock = &Clock::current();
    scheduled = true;
    std::weak_ptr<PropertyAnimation> weak = shared_from_this();
    // A microsecond early, so stepping a manual clock by the duration in parts ends it too.
    const double due = start + totalDuration() - clock->now() - 1e-6;
    // The weak pointer keeps a pending ticket from prolonging the animation's life; the locked one
    // holds it through removeAnimation(). `scheduled` is cleared first because a fired ticket
    // needs no cancelling.
    ticket = clock->schedule(std::max(0.0, due), [weak] {
        if (auto self = weak.lock()) {
            self->scheduled = false;
            if (self->view)
                self->view->removeAnimation(self, true);
        }
    });
}

void PropertyAnimation::cancelTicket()
{
    // A test may have swapped the clock since; its tickets died with it.
    if (scheduled && clock == &Clock::current())
        clock->cancel(ticket);
    scheduled = false;
}

// ---- blocks ----

AnimationBlock* currentAnimationBlock()
{
    // The pointer leads into the vector, so it is good only until the next beginAnimations() or
    // commitAnimations().
    if (!g_enabled || blocks().empty())
        return nullptr;
    return &blocks().back();
}

void View::beginAnimations(const QString& animationID, void* context)
{
    AnimationBlock block;
    block.identifier = animationID;
    block.context = context;
    block.group = std::make_shared<AnimationGroup>();
    blocks().push_back(std::move(block));
}

void View::setAnimationDuration(double seconds)
{
    // Outside a block this setter and the ones below do nothing.
    if (!blocks().empty())
        blocks().back().duration = seconds;
}

void View::setAnimationDelay(double seconds)
{
    if (!blocks().empty())
        blocks().back().delay = seconds;
}

void View::setAnimationCurve(AnimationCurve curve)
{
    if (!blocks().empty())
        blocks().back().curve = curve;
}

void View::setAnimationDidStop(AnimationDidStop didStop)
{
    if (!blocks().empty())
        blocks().back().didStop = std::move(didStop);
}

void View::setAnimationBeginsFromCurrentState(bool fromCurrentState)
{
    if (!blocks().empty())
        blocks().back().fromCurrentState = fromCurrentState;
}

// Blocks still open and commit while animations are off; only currentAnimationBlock() hides them.
void View::setAnimationsEnabled(bool enabled) { g_enabled = enabled; }

bool View::areAnimationsEnabled() { return g_enabled; }

bool View::isInsideAnimationBlock() { return !blocks().empty(); }

void View::commitAnimations()
{
    if (blocks().empty())
        return;
    AnimationBlock block = std::move(blocks().back());
    blocks().pop_back();
    auto group = block.group;
    group->identifier = block.identifier;
    group->context = block.context;
    group->didStop = std::move(block.didStop);
    group->committed = true;
    const double now = Clock::current().now();
    int live = 0;
    for (const auto& member : block.members) {
        if (!member->view)
            continue; // replaced or removed before the commit
        member->duration = block.duration;
        member->curve = block.curve;
        member->start = now + block.delay;
        member->schedule();
        ++live;
    }
    // Members removed before the commit already counted down; what is left decides.
    if (group->pending == 0 && live == 0) {
        // Nothing changed: did-stop still comes, in a later turn.
        Clock::current().schedule(0, [group] { group->report(); });
    }
    for (const auto& member : block.members)
        if (member->view)
            member->view->visualChanged();
}

} // namespace kit
