#pragma once
// What the service engine tells its owner. Every callback is optional: the engine sends one only
// when answers() says the delegate takes it; the bodies here do nothing.
#include <net/NetError.h>
#include <net/OAuth.h>

#include <QByteArray>
#include <QString>
#include <QVariantList>

class QXTwitterEngineDelegate {
public:
    enum class Callback {
        connectionStarted,
        requestSucceeded,
        statusesReceived,
        usersInfoReceived,
        userInfoReceived,
        directMessagesReceived,
        miscInfoReceived,
        imageReceived,
        accessTokenReceived,
        userListsReceived,
        friendShipReceived,
        rtCommentNumbersReceived,
        requestFailed,
        connectionFinished,
    };

    virtual ~QXTwitterEngineDelegate();

    // Whether this delegate takes `callback`; by default it takes all of them.
    virtual bool answers(Callback callback) const;

    // Inside the operation, before it returns the identifier.
    virtual void connectionStarted(const QString& identifier);
    // The reply is complete; its records follow.
    virtual void requestSucceeded(const QString& identifier);
    // Status, comment or counts records; the only callback that carries the response type.
    virtual void statusesReceived(const QVariantList& statuses, int responseType);
    virtual void usersInfoReceived(const QVariantList& users, const QString& identifier);
    virtual void userInfoReceived(const QVariantList& users, const QString& identifier);
    virtual void directMessagesReceived(const QVariantList& messages, const QString& identifier);
    virtual void miscInfoReceived(const QVariantList& info, const QString& identifier);
    // The reply's bytes as they came (an encoded picture, or whatever arrived).
    virtual void imageReceived(const QByteArray& image, const QString& identifier);
    // Key and secret empty when the service refused the login.
    virtual void accessTokenReceived(const kit::OAuthToken& token, const QString& identifier);
    virtual void userListsReceived(const QVariantList& lists, const QString& identifier);
    virtual void friendShipReceived(const QVariantList& friendship, const QString& identifier);
    virtual void rtCommentNumbersReceived(const QVariantList& counts, const QString& identifier);
    // A failed transfer, or a write the service refused (status and service error in `error`).
    virtual void requestFailed(const QString& identifier, const kit::NetError& error);
    // Last, after the request has left the engine's table.
    virtual void connectionFinished(const QString& identifier);
};
