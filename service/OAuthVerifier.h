#pragma once
// Checks the OAuth 1.0 signature of every API request: the consumer is the one application the
// stand-in knows, the signature is HMAC-SHA1 over the request, the token is one it issued (when
// the path needs a user), the timestamp lies within a window of the stand-in's clock and the
// nonce has not been seen before with that timestamp, consumer and token.
#include "OAuthSignature.h"

#include <QHash>
#include <QString>

#include <functional>
#include <optional>

namespace service {

struct SignedRequest {
    QByteArray method;          // "GET", "POST"
    QByteArray baseUri;         // oauth::baseStringUri of the request
    oauth::Parameters query;    // decoded query parameters
    oauth::Parameters formBody; // decoded form-body parameters; empty for other bodies
    QByteArray authorization;   // the Authorization header as received
};

struct OAuthVerdict {
    bool accepted = false;
    QString token;     // the access token of the request, when it carried one
    QString reason;    // why it was refused, for the error document
    int errorCode = 0; // one of service::errors, for the error document
};

class OAuthVerifier {
public:
    // Seconds a timestamp may lie before or after the stand-in's clock.
    static constexpr qint64 kTimestampWindow = 300;

    using TokenSecretLookup = std::function<std::optional<QString>(const QString& token)>;
    using Clock = std::function<qint64()>; // seconds since 1970

    OAuthVerifier(QString consumerKey, QString consumerSecret, TokenSecretLookup tokenSecret, Clock clock);

    // `needsToken`: the request must carry a token issued by the stand-in; otherwise it may
    // carry none (the xAuth token request is signed by the consumer alone).
    OAuthVerdict verify(const SignedRequest& request, bool needsToken);

private:
    OAuthVerdict refuse(int code, const QString& reason) const;
    void forgetOldNonces(qint64 now);

    QString m_consumerKey;
    QString m_consumerSecret;
    TokenSecretLookup m_tokenSecret;
    Clock m_clock;
    QHash<QString, qint64> m_seenNonces; // consumer, token, timestamp, nonce -> timestamp
};

} // namespace service
