#pragma once
// Transient messages: a short text shown for a moment above everything in the key window, then
// hidden by itself. Messages that come while one shows wait their turn and follow one after the
// other, so none is lost. Non-modal: touches pass through. The text is shown as plain text.
// Time comes from kit::Clock, so tests step through the queue with a ManualClock.
#include "views/View.h"
#include <QString>
#include <QStringList>
#include <deque>
#include <memory>

namespace kit {

class Timer;

class MessageCenter {
public:
    // How long one message stays fully shown, and its fade in and out.
    static constexpr double kDisplaySeconds = 2.0;
    static constexpr double kFadeSeconds = 0.25;

    static MessageCenter& defaultCenter();

    void showMessage(const QString& text);

    // The message on screen now (empty when none), and those waiting after it.
    QString currentMessage() const { return m_current; }
    QStringList pendingMessages() const;
    // The view that shows the current message (null when none shows).
    ViewPtr messageView() const { return m_view; }

    // Drops the message on screen and the queue (tests, and a window that goes away).
    void reset();

    MessageCenter();
    ~MessageCenter();
    MessageCenter(const MessageCenter&) = delete;
    MessageCenter& operator=(const MessageCenter&) = delete;

private:
    void showNext();
    void beginHide();
    void finishHide();

    QString m_current;
    std::deque<QString> m_queue;
    ViewPtr m_view;
    std::unique_ptr<Timer> m_timer;
};

} // namespace kit
