#pragma once
// Notifications by name, delivered synchronously to every observer in registration order.
// An observer is removed when its handle is dropped or reset, so a notification can never reach
// an observer that has gone.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace kit {

class NotificationCenter {
public:
    using Callback = std::function<void(const QVariant& object)>;

    class Observer {
    public:
        Observer() = default;
        Observer(Observer&&) noexcept = default;
        Observer& operator=(Observer&& other) noexcept;
        Observer(const Observer&) = delete;
        Observer& operator=(const Observer&) = delete;
        ~Observer() { reset(); }
        void reset();
        bool isActive() const { return m_entry != nullptr; }

    private:
        friend class NotificationCenter;
        struct Entry;
        std::shared_ptr<Entry> m_entry;
    };

    static NotificationCenter& defaultCenter();

    [[nodiscard]] Observer addObserver(const QString& name, Callback callback);
    void postNotification(const QString& name, const QVariant& object = QVariant());
    int observerCount(const QString& name) const;

private:
    std::vector<std::shared_ptr<Observer::Entry>> m_entries;
};

} // namespace kit
