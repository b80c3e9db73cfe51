#pragma once
// Timers and delayed calls as owned handles: dropping the handle cancels the callback, so a
// callback can never reach an object that has gone. Use afterDelay() for the fire-and-forget
// delayed calls that keep their target alive until they ran (capture a shared_ptr).
#include "Clock.h"
#include <functional>
#include <memory>

namespace kit {

class Timer {
public:
    Timer() = default;
    ~Timer() { invalidate(); }
    Timer(Timer&& other) noexcept : m_state(std::move(other.m_state)) {}
    Timer& operator=(Timer&& other) noexcept;
    Timer(const Timer&) = delete;
    Timer& operator=(const Timer&) = delete;

    // One shot, `seconds` from now.
    static Timer once(double seconds, std::function<void()> callback);
    // Repeating every `interval` seconds; the first fire is one interval from now.
    static Timer repeating(double interval, std::function<void()> callback);

    void invalidate();
    bool isValid() const;

private:
    struct State;
    static Timer start(double interval, bool repeats, std::function<void()> callback);
    static void arm(const std::shared_ptr<State>& state);
    std::shared_ptr<State> m_state;
};

// Fire and forget: runs `callback` after `seconds`; the callback's captures live until then.
void afterDelay(double seconds, std::function<void()> callback);

} // namespace kit
