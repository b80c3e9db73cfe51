#pragma once
// What a controller shows in a navigation bar: its title and a right bar button.
#include <QString>
#include <functional>

namespace kit {

enum class BarButtonItemStyle { Plain, Bordered, Done };

struct BarButtonItem {
    QString title;
    BarButtonItemStyle style = BarButtonItemStyle::Plain;
    std::function<void()> action;
    bool isSet() const { return !title.isEmpty() || bool(action); }
};

class NavigationItem {
public:
    const QString& title() const { return m_title; }
    void setTitle(const QString& title)
    {
        m_title = title;
        changed();
    }
    const BarButtonItem& rightBarButtonItem() const { return m_right; }
    void setRightBarButtonItem(const BarButtonItem& item)
    {
        m_right = item;
        changed();
    }
    // Told of every change (the bar that shows the item).
    void setChangeHandler(std::function<void()> handler) { m_changed = std::move(handler); }

private:
    void changed()
    {
        if (m_changed)
            m_changed();
    }
    QString m_title;
    BarButtonItem m_right;
    std::function<void()> m_changed;
};

} // namespace kit
