#pragma once
// OAuth 1.0 request signing (HMAC-SHA1): consumer, token and a request that signs itself in
// prepare(). The signature base string and the HMAC come from Qt's QOAuth1Signature.
#include "UrlRequest.h"

#include <QList>
#include <QMetaType>
#include <QPair>
#include <QString>

namespace kit {

struct OAuthConsumer {
    OAuthConsumer() = default;
    OAuthConsumer(QString key, QString secret) : key(std::move(key)), secret(std::move(secret)) {}
    QString key;
    QString secret;
};

class OAuthToken {
public:
    OAuthToken() = default;
    OAuthToken(QString key, QString secret) : m_key(std::move(key)), m_secret(std::move(secret)) {}
    // From a form-encoded reply body: "oauth_token" and "oauth_token_secret"; missing ones stay empty.
    static OAuthToken fromHTTPResponseBody(const QString& body);

    QString key() const { return m_key; }
    QString secret() const { return m_secret; }
    bool isEmpty() const { return m_key.isEmpty() && m_secret.isEmpty(); }
    bool operator==(const OAuthToken&) const = default;

private:
    QString m_key;
    QString m_secret;
};

using OAuthParameters = QList<QPair<QString, QString>>;

// Percent-encoding of OAuth 1.0: UTF-8, everything but letters, digits and "-._~" escaped.
QByteArray oauthEncode(const QString& text);
// "a=1&b=2" with both sides under oauthEncode, in the given order.
QByteArray formEncode(const OAuthParameters& parameters);

class OAuthMutableURLRequest : public UrlRequest {
public:
    // An empty token signs as the consumer alone; the realm is sent empty. Starts ignoring the
    // local cache with a 10-second time-out.
    OAuthMutableURLRequest(const QUrl& url, const OAuthConsumer& consumer, const OAuthToken& token = OAuthToken(),
                           const QString& realm = QString());

    // POST: the form-encoded body with its Content-Type and Content-Length; otherwise the query.
    void setParameters(const OAuthParameters& parameters);

    // Signs method, address without query, query parameters and the parameters of a
    // form-encoded body into the Authorization header.
    void prepare() override;

    // The OAuth fields of the last prepare() (tests compare signatures through the service).
    QString nonce() const { return m_nonce; }
    qint64 timestamp() const { return m_timestamp; }

private:
    OAuthConsumer m_consumer;
    OAuthToken m_token;
    QString m_realm;
    QString m_nonce;
    qint64 m_timestamp = 0;
};

} // namespace kit

Q_DECLARE_METATYPE(kit::OAuthToken)
