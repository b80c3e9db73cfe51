/*
 * Runs callbacks on the current Clock through a shared State block. The handle holds the owning
 * reference and the closure given to the clock holds a weak one, so a fire that comes after the
 * handle has gone finds nothing and returns. A repeating timer schedules its next fire from within
 * the current one, while afterDelay() skips State and goes straight to the clock.
 */
#include "Timer.h"

namespace kit {

struct Timer::State {
    Clock* clock = nullptr;
    std::function<void()> callback;
    double interval = 0;
    bool repeats = false;
    bool valid = true;
    Clock::Ticket ticket = 0;
};

Timer& Timer::operator=(Timer&& other) noexcept
{
    if (this != &other) {
        invalidate();
        m_state = std::move(other.m_state);
    }
    return *this;
}

void Timer::arm(const std::shared_ptr<State>& state)
{
    std::weak_ptr<State> weak = state;
    state->ticket = state->clock->schedule(state->interval, [weak]() {
        std::shared_ptr<State> s = weak.lock();
        if (!s || !s->valid)
            return;
        // Zero means nothing is pending, so invalidate() won't cancel a ticket that has already
        // fired.
        s->ticket = 0;
        // Rearming before the callback runs lets the callback cancel the next fire through
        // invalidate(). A one-shot already reads as invalid inside its own callback.
        if (s->repeats)
            arm(s);
        else
            s->valid = false;
        // Keep the callback alive while it runs: it may drop the handle that owns it.
        auto callback = s->callback;
        callback();
    });
}

Timer Timer::start(double interval, bool repeats, std::function<void()> callback)
{
    Timer t;
    t.m_state = std::make_shared<State>();
    t.m_state->clock = &Clock::current();
    t.m_state->callback = std::move(callback);
    t.m_state->interval = interval;
    t.m_state->repeats = repeats;
    arm(t.m_state);
    return t;
}

Timer Timer::once(double seconds, std::function<void()> callback) { return start(seconds, false, std::move(callback)); }

Timer Timer::repeating(double interval, std::function<void()> callback)
{
    return start(interval, true, std::move(callback));
}

void Timer::invalidate()
{
    if (!m_state)
        return;
    if (m_state->valid && m_state->ticket)
        m_state->clock->cancel(m_state->ticket);
    m_state->valid = false;
    m_state.reset();
}

bool Timer::isValid() const { return m_state && m_state->valid; }

void afterDelay(double seconds, std::function<void()> callback)
{
    Clock::current().schedule(seconds, std::move(callback));
}

} // namespace kit
