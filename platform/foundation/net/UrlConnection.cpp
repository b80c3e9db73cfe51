#include "UrlConnection.h"

#include "TlsTrust.h"

#include <QAuthenticator>
#include <QCoreApplication>
#include <QMetaEnum>
#include <QNetworkAccessManager>
#include <QNetworkCookie>
#include <QNetworkCookieJar>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>

#include <cstring>
#include <vector>

namespace kit {

namespace {

constexpr qint64 kReadAheadBytes = 1024 * 1024;

QPointer<QNetworkAccessManager>& sharedManager()
{
    static QPointer<QNetworkAccessManager> shared;
    return shared;
}

// The managers go before the application object does: closing their connections in the network
// thread needs the application still there (Qt's TLS backend connects to it).
void deleteManagers()
{
    if (QCoreApplication* app = QCoreApplication::instance())
        qDeleteAll(app->findChildren<QNetworkAccessManager*>(Qt::FindDirectChildrenOnly));
}

QNetworkAccessManager* newManager()
{
    static QPointer<QCoreApplication> cleaned;
    if (cleaned != QCoreApplication::instance()) {
        cleaned = QCoreApplication::instance();
        qAddPostRoutine(deleteManagers);
    }
    auto* made = new QNetworkAccessManager(QCoreApplication::instance());
    made->setAutoDeleteReplies(false);
    return made;
}

// The manager that new loads go through, on the main thread; made on first use, after the
// application object exists.
QNetworkAccessManager& manager()
{
    QPointer<QNetworkAccessManager>& shared = sharedManager();
    if (!shared)
        shared = newManager();
    return *shared;
}

// Deletes a retired manager once none of its replies is left.
void deleteWhenIdle(QNetworkAccessManager* retired)
{
    const auto replies = retired->findChildren<QNetworkReply*>(Qt::FindDirectChildrenOnly);
    if (replies.isEmpty()) {
        retired->deleteLater();
        return;
    }
    // Queued: a reply is still among the children while its destroyed() is sent.
    for (QNetworkReply* reply : replies)
        QObject::connect(
            reply, &QObject::destroyed, retired, [retired] { deleteWhenIdle(retired); }, Qt::QueuedConnection);
}

// New loads go to a fresh manager, so that no pooled connection verified under the old trust is
// reused. The old one keeps its running replies until they end: clearing its connection pool
// instead would stop them without a finish or an error.
void renewManager()
{
    QPointer<QNetworkAccessManager>& shared = sharedManager();
    QNetworkAccessManager* retired = shared;
    shared = newManager();
    if (retired) {
        shared->setCookieJar(retired->cookieJar());
        deleteWhenIdle(retired);
    }
}

// A body that can be read once and not rewound: the network stack then never sends it a second
// time when the connection dies before the reply (it would for any body it can replay), and the
// load fails instead.
class OneShotBody final : public QIODevice {
public:
    OneShotBody(const QByteArray& bytes, QObject* parent) : QIODevice(parent), m_bytes(bytes)
    {
        open(QIODevice::ReadOnly);
    }
    bool isSequential() const override { return true; }
    bool reset() override { return false; }
    qint64 bytesAvailable() const override { return m_bytes.size() - m_read + QIODevice::bytesAvailable(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 count = qMin(maxSize, qint64(m_bytes.size()) - m_read);
        std::memcpy(data, m_bytes.constData() + m_read, size_t(count));
        m_read += count;
        return count;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_read = 0;
};

int httpStatusOf(QNetworkReply* reply)
{
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    return status.isValid() ? status.toInt() : 0;
}

UrlResponse responseOf(QNetworkReply* reply)
{
    UrlResponse response;
    response.url = reply->url();
    response.statusCode = httpStatusOf(reply);
    for (const auto& pair : reply->rawHeaderPairs())
        response.headers.append(pair);
    return response;
}

NetError transportError(QNetworkReply* reply)
{
    NetError error;
    error.domain = NetError::transportDomain;
    error.code = int(reply->error());
    error.httpStatus = httpStatusOf(reply);
    // The enum's name, not errorString(): Qt's text quotes the whole address.
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    error.description = name ? QString::fromLatin1(name) : QStringLiteral("NetworkError");
    return error;
}

// A reply whose transfer completed but whose HTTP status reports an error still counts as a
// completed load; only errors below the HTTP level are failures.
bool transferCompleted(QNetworkReply* reply)
{
    const auto error = reply->error();
    if (error == QNetworkReply::NoError)
        return true;
    const int code = int(error);
    return httpStatusOf(reply) >= 400 && code >= 200;
}

} // namespace

AuthenticationChallenge::AuthenticationChallenge(QAuthenticator* authenticator, int previousFailureCount,
                                                 QString protocol)
    : m_authenticator(authenticator), m_previousFailureCount(previousFailureCount), m_protocol(std::move(protocol))
{
}

bool AuthenticationChallenge::hasProposedCredential() const { return !m_authenticator->user().isEmpty(); }

void AuthenticationChallenge::useCredential(const QString& user, const QString& password)
{
    m_authenticator->setUser(user);
    m_authenticator->setPassword(password);
}

void AuthenticationChallenge::continueWithoutCredential()
{
    m_authenticator->setUser(QString());
    m_authenticator->setPassword(QString());
}

struct UrlConnection::State {
    UrlConnection* owner = nullptr;
    UrlConnectionDelegate* delegate = nullptr;
    QPointer<QNetworkReply> reply;
    QMetaObject::Connection authConnection;
    bool cancelled = false;
    bool done = false;
    bool responded = false;
    int challenges = 0;
    qint64 maxBytes = 0; // 0: no limit
    qint64 received = 0;
    bool bodySent = false;                      // the whole request body went out
    std::vector<QMetaObject::Connection> hooks; // this connection's slots on the reply

    bool live() const { return !cancelled && !done && delegate; }

    void respondOnce()
    {
        if (responded || !live() || !reply || !reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
            return;
        responded = true;
        delegate->didReceiveResponse(owner, responseOf(reply));
        const QVariant length = reply ? reply->header(QNetworkRequest::ContentLengthHeader) : QVariant();
        if (live() && maxBytes > 0 && length.isValid() && length.toLongLong() > maxBytes)
            failTooLarge();
    }

    void deliverAvailableData()
    {
        if (!live() || !reply)
            return;
        const QByteArray chunk = reply->readAll();
        received += chunk.size();
        if (maxBytes > 0 && received > maxBytes)
            failTooLarge();
        else if (!chunk.isEmpty())
            delegate->didReceiveData(owner, chunk);
    }

    // Stops a reply that brings more than the request allows, and reports it.
    void failTooLarge()
    {
        NetError error;
        error.domain = NetError::transportDomain;
        error.code = NetError::replyTooLargeCode;
        error.httpStatus = httpStatusOf(reply);
        error.description = QStringLiteral("ReplyTooLarge (more than %1 bytes)").arg(maxBytes);
        done = true;
        release();
        delegate->didFailWithError(owner, error);
    }

    void release()
    {
        QObject::disconnect(authConnection);
        if (reply) {
            // Only what this connection hooked up: the reply's own ties to its transfer must stay,
            // or the abort below never reaches the transfer and the server goes on sending.
            for (const QMetaObject::Connection& hook : hooks)
                QObject::disconnect(hook);
            if (reply->isRunning())
                reply->abort();
            reply->deleteLater();
            reply = nullptr;
        }
    }
};

UrlConnection::UrlConnection(UrlRequest& request, UrlConnectionDelegate* delegate) : d(std::make_shared<State>())
{
    d->owner = this;
    d->delegate = delegate;
    request.prepare();
    start(request);
}

UrlConnection::~UrlConnection() { cancel(); }

UrlConnectionDelegate* UrlConnection::delegate() const { return d->delegate; }

void UrlConnection::cancel()
{
    d->cancelled = true;
    d->release();
}

QString UrlConnection::description() const { return QStringLiteral("<UrlConnection 0x%1>").arg(quintptr(this), 0, 16); }

void UrlConnection::start(const UrlRequest& request)
{
    const QUrl url = request.url();
    if (!isWebAddress(url))
        return;
    const QString scheme = url.scheme().toLower();

    QNetworkRequest req(url);
    for (const auto& header : request.allHeaderFields()) {
        // The length comes from the body as it is sent.
        if (header.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            continue;
        req.setRawHeader(header.first, header.second);
    }
    if (request.cachePolicy() == UrlRequest::CachePolicy::ReloadIgnoringLocalCacheData) {
        req.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
        req.setAttribute(QNetworkRequest::CacheSaveControlAttribute, false);
    }
    if (!request.httpShouldHandleCookies()) {
        req.setAttribute(QNetworkRequest::CookieLoadControlAttribute, QNetworkRequest::Manual);
        req.setAttribute(QNetworkRequest::CookieSaveControlAttribute, QNetworkRequest::Manual);
    }
    // A request carrying credentials is not sent on to a host named by a redirect: the reply
    // must not choose where the account's signature goes. Such a redirect fails the load.
    if (!request.value("Authorization").isEmpty())
        req.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::SameOriginRedirectPolicy);
    req.setTransferTimeout(qMax(1, int(request.timeoutInterval() * 1000.0)));
    if (scheme == "https") {
        bool trustChanged = false;
        req.setSslConfiguration(clientSslConfiguration(&trustChanged));
        if (trustChanged)
            renewManager();
    }

    const QByteArray method = request.httpMethod();
    QNetworkReply* reply = nullptr;
    if (method == "GET" && request.httpBody().isEmpty()) {
        // A read may be sent again once when a pooled connection dies before the reply.
        reply = manager().get(req);
    } else {
        // A write reaches the service at most once: a connection that dies before the reply
        // fails the load, and the user decides whether to send again.
        const QByteArray body = request.httpBody();
        req.setHeader(QNetworkRequest::ContentLengthHeader, body.size());
        req.setAttribute(QNetworkRequest::DoNotBufferUploadDataAttribute, true);
        auto* device = new OneShotBody(body, nullptr);
        reply = manager().sendCustomRequest(req, method, device);
        device->setParent(reply);
    }
    d->reply = reply;
    d->maxBytes = request.maximumReplyBytes();
    m_started = true;
    // The transfer reads ahead of the delegate only this far, so a capped reply stops at its cap
    // instead of being read on (a fast server fills memory long before a queued read comes).
    reply->setReadBufferSize(kReadAheadBytes);

    // Queued, so that no event can reach the delegate inside this constructor.
    const std::weak_ptr<State> weak = d;
    d->hooks.push_back(QObject::connect(
        reply, &QNetworkReply::readyRead, reply,
        [weak] {
            const auto state = weak.lock();
            if (!state || !state->live())
                return;
            state->respondOnce();
            state->deliverAvailableData();
        },
        Qt::QueuedConnection));
    d->hooks.push_back(
        QObject::connect(reply, &QNetworkReply::uploadProgress, reply, [weak](qint64 sent, qint64 total) {
            if (const auto state = weak.lock(); state && total > 0 && sent >= total)
                state->bodySent = true;
        }));
    d->hooks.push_back(QObject::connect(
        reply, &QNetworkReply::finished, reply,
        [weak] {
            const auto state = weak.lock();
            if (!state || !state->live() || !state->reply)
                return;
            QNetworkReply* r = state->reply;
            if (transferCompleted(r)) {
                state->respondOnce();
                state->deliverAvailableData();
                if (!state->live())
                    return;
                state->done = true;
                QObject::disconnect(state->authConnection);
                state->delegate->connectionDidFinishLoading(state->owner);
            } else {
                NetError error = transportError(r);
                error.requestSent = state->bodySent;
                state->done = true;
                QObject::disconnect(state->authConnection);
                state->delegate->didFailWithError(state->owner, error);
            }
        },
        Qt::QueuedConnection));
    // Must be answered synchronously: Qt reads the credential when the slot returns.
    d->authConnection = QObject::connect(
        reply->manager(), &QNetworkAccessManager::authenticationRequired, reply,
        [weak](QNetworkReply* asking, QAuthenticator* authenticator) {
            const auto state = weak.lock();
            if (!state || asking != state->reply)
                return;
            AuthenticationChallenge challenge(authenticator, state->challenges++, asking->url().scheme().toLower());
            if (state->live())
                state->delegate->didReceiveAuthenticationChallenge(state->owner, challenge);
            else
                challenge.continueWithoutCredential();
        },
        Qt::DirectConnection);
}

void deleteStoredCookies(const QUrl& url)
{
    QNetworkCookieJar* jar = manager().cookieJar();
    for (const QNetworkCookie& cookie : jar->cookiesForUrl(url))
        jar->deleteCookie(cookie);
}

} // namespace kit
