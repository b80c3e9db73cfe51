#pragma once
// Loads one request over the shared QNetworkAccessManager of the main thread.
//
// Loading starts inside the constructor; every event reaches the delegate in a later turn of the
// event loop, never inside the constructor. cancel() is final: nothing reaches the delegate after
// it. Destroying the connection cancels it. A connection that could not be made (no valid http or
// https address) reports isStarted() == false and sends nothing. Redirects are followed, except
// that a request with an Authorization header follows them only within its own origin. A GET may
// be sent again once when a pooled connection dies before the reply; any other method is sent at
// most once, and a connection that dies before its reply fails the load.
#include "NetError.h"
#include "UrlRequest.h"

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>

class QAuthenticator;

namespace kit {

class UrlConnection;

struct UrlResponse {
    QUrl url;           // the address the reply came from (after redirects)
    int statusCode = 0; // HTTP status
    UrlRequest::HeaderList headers;
};

// An HTTP authentication request of the server. Answer it inside the callback; leaving it
// unanswered continues without a credential.
class AuthenticationChallenge {
public:
    AuthenticationChallenge(QAuthenticator* authenticator, int previousFailureCount, QString protocol);
    int previousFailureCount() const { return m_previousFailureCount; }
    bool hasProposedCredential() const;
    // "https" or "http".
    QString protectionSpaceProtocol() const { return m_protocol; }
    void useCredential(const QString& user, const QString& password);
    void continueWithoutCredential();

private:
    QAuthenticator* m_authenticator;
    int m_previousFailureCount;
    QString m_protocol;
};

class UrlConnectionDelegate {
public:
    virtual ~UrlConnectionDelegate() = default;
    virtual void didReceiveResponse(UrlConnection*, const UrlResponse&) {}
    virtual void didReceiveData(UrlConnection*, const QByteArray&) {}
    virtual void connectionDidFinishLoading(UrlConnection*) {}
    virtual void didFailWithError(UrlConnection*, const NetError&) {}
    virtual void didReceiveAuthenticationChallenge(UrlConnection*, AuthenticationChallenge& challenge)
    {
        challenge.continueWithoutCredential();
    }
};

class UrlConnection {
public:
    // Asks `request` to prepare() itself, then starts loading it. The delegate is not owned and
    // must outlive the connection or cancel it first.
    UrlConnection(UrlRequest& request, UrlConnectionDelegate* delegate);
    virtual ~UrlConnection();
    UrlConnection(const UrlConnection&) = delete;
    UrlConnection& operator=(const UrlConnection&) = delete;

    bool isStarted() const { return m_started; }
    void cancel();
    UrlConnectionDelegate* delegate() const;

    // "<UrlConnection 0x...>": no address, no header, nothing secret.
    virtual QString description() const;

private:
    struct State;
    void start(const UrlRequest& request);
    std::shared_ptr<State> d;
    bool m_started = false;
};

// Removes every cookie the shared store would send to `url`.
void deleteStoredCookies(const QUrl& url);

} // namespace kit
