#pragma once
// Time and scheduling on the main run loop.
//
// Everything in the application runs on the main thread. A callback scheduled through the clock
// always arrives in a later turn of the loop, never inside the call that scheduled it. The
// application uses the real clock; tests install a ManualClock and step time with advance().
#include <QDateTime>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace kit {

class Clock {
public:
    using Callback = std::function<void()>;
    using Ticket = std::uint64_t;

    virtual ~Clock() = default;

    // Wall time in seconds since 1970-01-01 00:00 UTC.
    virtual double now() const = 0;
    QDateTime currentDateTime() const;

    // Runs `callback` once, `delay` seconds from now (0 = next turn of the loop).
    virtual Ticket schedule(double delay, Callback callback) = 0;
    // Cancels a scheduled callback; a ticket that already ran or was cancelled is ignored.
    virtual void cancel(Ticket ticket) = 0;

    // The process-wide clock: the real clock unless a test installed another.
    static Clock& current();
    // Installs `clock` (not owned) as the current clock; nullptr restores the real one.
    static void setCurrent(Clock* clock);
};

// Real time, scheduled on the Qt event loop of the main thread.
class RealClock final : public Clock {
public:
    RealClock();
    ~RealClock() override;
    double now() const override;
    Ticket schedule(double delay, Callback callback) override;
    void cancel(Ticket ticket) override;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// Time that moves only when a test says so. advance() fires whatever falls due, in time order
// (ties in the order they were scheduled), with now() set to each callback's due time while it runs.
class ManualClock final : public Clock {
public:
    explicit ManualClock(double start = 1700000000.0);
    ~ManualClock() override;
    double now() const override { return m_now; }
    Ticket schedule(double delay, Callback callback) override;
    void cancel(Ticket ticket) override;

    void advance(double seconds);
    void setNow(double secondsSince1970) { m_now = secondsSince1970; }
    // Runs what is due now, i.e. the callbacks of the next turn of the loop.
    void runPending() { advance(0); }
    int pendingCount() const { return int(m_queue.size()); }

private:
    double m_now;
    Ticket m_nextTicket = 1;
    std::map<std::pair<double, Ticket>, Callback> m_queue;
    std::map<Ticket, double> m_dueOf;
};

// Installs a ManualClock for the life of a scope (tests).
class ScopedManualClock {
public:
    explicit ScopedManualClock(double start = 1700000000.0) : clock(start) { Clock::setCurrent(&clock); }
    ~ScopedManualClock() { Clock::setCurrent(nullptr); }
    ManualClock clock;
};

} // namespace kit
