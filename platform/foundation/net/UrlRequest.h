#pragma once
// A request to load: address, method, headers, body, cache policy, time-out and cookie handling.
// The connection asks every request to prepare() itself just before it starts, which lets a
// signed request compute its signature once method, address and body are final.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace kit {

// Whether `url` is an http or https address with a host: the only addresses that are loaded,
// opened outside or linked.
bool isWebAddress(const QUrl& url);

class UrlRequest {
public:
    enum class CachePolicy { UseProtocolCachePolicy, ReloadIgnoringLocalCacheData };
    using HeaderList = QList<QPair<QByteArray, QByteArray>>;

    explicit UrlRequest(const QUrl& url = QUrl());
    virtual ~UrlRequest() = default;
    UrlRequest(const UrlRequest&) = default;
    UrlRequest& operator=(const UrlRequest&) = default;

    QUrl url() const { return m_url; }
    void setUrl(const QUrl& url) { m_url = url; }

    // "GET" unless set.
    QByteArray httpMethod() const { return m_method; }
    void setHttpMethod(const QByteArray& method) { m_method = method.isEmpty() ? QByteArray("GET") : method; }

    // Sets (or replaces, the name compared without case) one header; an empty value removes it.
    void setValue(const QByteArray& value, const QByteArray& field);
    QByteArray value(const QByteArray& field) const;
    const HeaderList& allHeaderFields() const { return m_headers; }

    QByteArray httpBody() const { return m_body; }
    void setHttpBody(const QByteArray& body) { m_body = body; }

    CachePolicy cachePolicy() const { return m_cachePolicy; }
    void setCachePolicy(CachePolicy policy) { m_cachePolicy = policy; }

    // Seconds without progress after which the load fails.
    double timeoutInterval() const { return m_timeout; }
    void setTimeoutInterval(double seconds) { m_timeout = seconds; }

    // The most bytes the reply's body may bring; a longer one fails the load while it is read
    // (NetError::replyTooLargeCode). 0: no limit.
    qint64 maximumReplyBytes() const { return m_maxReplyBytes; }
    void setMaximumReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }

    bool httpShouldHandleCookies() const { return m_handleCookies; }
    void setHttpShouldHandleCookies(bool handle) { m_handleCookies = handle; }

    // Called by the connection right before loading starts; a plain request has nothing to do.
    virtual void prepare() {}

private:
    QUrl m_url;
    QByteArray m_method = "GET";
    HeaderList m_headers;
    QByteArray m_body;
    CachePolicy m_cachePolicy = CachePolicy::UseProtocolCachePolicy;
    double m_timeout = 60.0;
    qint64 m_maxReplyBytes = 0;
    bool m_handleCookies = true;
};

} // namespace kit
