#include "Clock.h"

#include <QTimer>
#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace kit {

namespace {
Clock* g_installed = nullptr;
}

QDateTime Clock::currentDateTime() const { return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(now() * 1000.0))); }

Clock& Clock::current()
{
    if (g_installed)
        return *g_installed;
    static RealClock real;
    return real;
}

void Clock::setCurrent(Clock* clock) { g_installed = clock; }

// ---- RealClock ----

struct RealClock::Impl {
    Ticket next = 1;
    std::unordered_map<Ticket, QTimer*> timers;
};

RealClock::RealClock() : d(std::make_unique<Impl>()) {}

RealClock::~RealClock()
{
    // Deleting a timer also drops its pending timeout, so no callback can reach the destroyed
    // clock.
    for (auto& [ticket, timer] : d->timers)
        delete timer;
}

double RealClock::now() const { return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0; }

Clock::Ticket RealClock::schedule(double delay, Callback callback)
{
    const Ticket ticket = d->next++;
    auto* timer = new QTimer;
    timer->setSingleShot(true);
    timer->setTimerType(Qt::PreciseTimer);
    QObject::connect(timer, &QTimer::timeout, timer, [this, ticket, callback = std::move(callback)]() {
        auto it = d->timers.find(ticket);
        if (it == d->timers.end())
            return;
        QTimer* self = it->second;
        d->timers.erase(it);
        // The timer is still emitting the signal that runs this lambda, and its connection owns
        // the captured callback, so deletion must wait for the event loop.
        self->deleteLater();
        callback();
    });
    d->timers.emplace(ticket, timer);
    // Rounds to the nearest millisecond and raises negative delays to 0: 0.25 s gives 250.
    timer->start(std::max(0, int(std::lround(delay * 1000.0))));
    return ticket;
}

void RealClock::cancel(Ticket ticket)
{
    auto it = d->timers.find(ticket);
    if (it == d->timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    d->timers.erase(it);
}

// ---- ManualClock ----

ManualClock::ManualClock(double start) : m_now(start) {}
ManualClock::~ManualClock() = default;

Clock::Ticket ManualClock::schedule(double delay, Callback callback)
{
    const Ticket ticket = m_nextTicket++;
    const double due = m_now + std::max(0.0, delay);
    // The ticket in the key keeps entries with equal due times distinct; m_dueOf lets cancel()
    // rebuild the key from a ticket.
    m_queue.emplace(std::make_pair(due, ticket), std::move(callback));
    m_dueOf.emplace(ticket, due);
    return ticket;
}

void ManualClock::cancel(Ticket ticket)
{
    auto it = m_dueOf.find(ticket);
    if (it == m_dueOf.end())
        return;
    m_queue.erase(std::make_pair(it->second, ticket));
    m_dueOf.erase(it);
}

void ManualClock::advance(double seconds)
{
    const double target = m_now + std::max(0.0, seconds);
    // The head is read afresh each round because a callback may schedule or cancel others. From 0,
    // advance(10) runs a callback due at 4, and one it schedules 3 s ahead runs at 7.
    while (!m_queue.empty()) {
        auto first = m_queue.begin();
        if (first->first.first > target)
            break;
        const double due = first->first.first;
        const Ticket ticket = first->first.second;
        Callback callback = std::move(first->second);
        m_queue.erase(first);
        m_dueOf.erase(ticket);
        // setNow() may have moved the time past this entry; it then runs late without turning the
        // time back.
        if (due > m_now)
            m_now = due;
        callback();
    }
    if (target > m_now)
        m_now = target;
}

} // namespace kit
