#include "NotificationCenter.h"

#include <algorithm>

namespace kit {

struct NotificationCenter::Observer::Entry {
    // A plain pointer that reset() follows, so the center must outlive its active handles.
    NotificationCenter* center = nullptr;
    QString name;
    Callback callback;
    bool removed = false;
};

NotificationCenter::Observer& NotificationCenter::Observer::operator=(Observer&& other) noexcept
{
    if (this != &other) {
        // The observer held so far must be unregistered first; merely replacing the pointer would
        // leave its entry in the center with no handle to remove it.
        reset();
        m_entry = std::move(other.m_entry);
    }
    return *this;
}

void NotificationCenter::Observer::reset()
{
    if (!m_entry)
        return;
    // Erasing alone is not enough, because a delivery in progress may still hold this entry in its
    // snapshot.
    m_entry->removed = true;
    auto& entries = m_entry->center->m_entries;
    entries.erase(std::remove(entries.begin(), entries.end(), m_entry), entries.end());
    m_entry.reset();
}

NotificationCenter& NotificationCenter::defaultCenter()
{
    static NotificationCenter center;
    return center;
}

NotificationCenter::Observer NotificationCenter::addObserver(const QString& name, Callback callback)
{
    Observer observer;
    observer.m_entry = std::make_shared<Observer::Entry>();
    observer.m_entry->center = this;
    observer.m_entry->name = name;
    observer.m_entry->callback = std::move(callback);
    m_entries.push_back(observer.m_entry);
    return observer;
}

void NotificationCenter::postNotification(const QString& name, const QVariant& object)
{
    // A snapshot, so observers may add or remove observers while being notified; one removed
    // during this delivery is not called afterwards.
    const auto snapshot = m_entries;
    // An observer added by a callback is not in the snapshot and first hears the next post.
    for (const auto& entry : snapshot) {
        if (entry->removed || entry->name != name)
            continue;
        auto callback = entry->callback;
        callback(object);
    }
}

int NotificationCenter::observerCount(const QString& name) const
{
    return int(std::count_if(m_entries.begin(), m_entries.end(), [&](const auto& e) { return e->name == name; }));
}

} // namespace kit
