#pragma once
// Tells the user, once each, what the stores had to do on their own: a stored file that could not
// be read was moved aside, or the keyring stopped answering so the sign-in lasts for this run
// only. Notices that come before the window shows wait for it.
#include <NotificationCenter.h>

#include <QString>
#include <QStringList>
#include <QVariant>

class StorageNotices {
public:
    StorageNotices();

    // The window is on screen: what waited is shown, later notices show at once.
    void windowIsReady();

    static QString setAsideMessage(const QString& path, const QString& keptAs);
    static QString keyringLostMessage();

private:
    void show(const QString& message);

    kit::NotificationCenter::Observer m_setAside;
    kit::NotificationCenter::Observer m_keyringLost;
    bool m_ready = false;
    QStringList m_waiting;
};
