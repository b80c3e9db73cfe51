#include "OAuthVerifier.h"

#include "ErrorCodes.h"

#include <openssl/crypto.h>

namespace service {

OAuthVerifier::OAuthVerifier(QString consumerKey, QString consumerSecret, TokenSecretLookup tokenSecret, Clock clock)
    : m_consumerKey(std::move(consumerKey)), m_consumerSecret(std::move(consumerSecret)),
      m_tokenSecret(std::move(tokenSecret)), m_clock(std::move(clock))
{
}

// The verdict keeps its default of not accepted, and its token stays empty even when the request
// named one.
OAuthVerdict OAuthVerifier::refuse(int code, const QString& reason) const
{
    OAuthVerdict verdict;
    verdict.errorCode = code;
    verdict.reason = reason;
    return verdict;
}

// Uses the same lower bound as the timestamp check in verify, so as long as the clock does not run
// backwards a forgotten nonce belongs to a timestamp that is refused anyway. At now = 1000 an
// entry of 699 goes and one of 700 stays.
void OAuthVerifier::forgetOldNonces(qint64 now)
{
    for (auto it = m_seenNonces.begin(); it != m_seenNonces.end();) {
        if (it.value() < now - kTimestampWindow)
            it = m_seenNonces.erase(it);
        else
            ++it;
    }
}

namespace {

// Constant-time comparison, so the time of a refusal tells nothing about the signature.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
    // CRYPTO_memcmp reads a.size() bytes from both arrays, so the sizes must be equal before it
    // runs.
    return a.size() == b.size() && CRYPTO_memcmp(a.constData(), b.constData(), size_t(a.size())) == 0;
}

} // namespace

OAuthVerdict OAuthVerifier::verify(const SignedRequest& request, bool needsToken)
{
    oauth::Parameters protocol;
    if (request.authorization.isEmpty())
        return refuse(errors::OAuthMissing, QStringLiteral("oauth parameters missing"));
    if (!oauth::parseAuthorizationHeader(request.authorization, &protocol))
        return refuse(errors::OAuthUnreadable, QStringLiteral("oauth header unreadable"));

    QHash<QString, QString> oauthValues;
    oauth::Parameters signedParameters = request.query + request.formBody;
    for (const auto& [name, value] : protocol) {
        if (name == QLatin1String("realm"))
            continue;
        if (oauthValues.contains(name))
            return refuse(errors::OAuthUnreadable, QStringLiteral("oauth parameter repeated: %1").arg(name));
        oauthValues.insert(name, value);
        if (name != QLatin1String("oauth_signature"))
            signedParameters.append({name, value});
    }

    if (oauthValues.value(QStringLiteral("oauth_consumer_key")) != m_consumerKey)
        return refuse(errors::ConsumerUnknown, QStringLiteral("consumer key unknown"));
    if (oauthValues.value(QStringLiteral("oauth_signature_method")) != QLatin1String("HMAC-SHA1"))
        return refuse(errors::SignatureMethodUnsupported, QStringLiteral("signature method unsupported"));
    if (oauthValues.contains(QStringLiteral("oauth_version")) &&
        oauthValues.value(QStringLiteral("oauth_version")) != QLatin1String("1.0"))
        return refuse(errors::OAuthVersionUnsupported, QStringLiteral("oauth version unsupported"));

    const QString nonce = oauthValues.value(QStringLiteral("oauth_nonce"));
    bool timestampOk = false;
    const qint64 timestamp = oauthValues.value(QStringLiteral("oauth_timestamp")).toLongLong(&timestampOk);
    if (nonce.isEmpty() || !timestampOk)
        return refuse(errors::OAuthMissing, QStringLiteral("nonce or timestamp missing"));
    const qint64 now = m_clock();
    if (timestamp < now - kTimestampWindow || timestamp > now + kTimestampWindow)
        return refuse(errors::TimestampRefused, QStringLiteral("timestamp refused"));

    const QString token = oauthValues.value(QStringLiteral("oauth_token"));
    QString tokenSecret;
    if (!token.isEmpty()) {
        const std::optional<QString> secret = m_tokenSecret(token);
        if (!secret)
            return refuse(errors::TokenUnknown, QStringLiteral("token unknown or expired"));
        tokenSecret = *secret;
    } else if (needsToken) {
        return refuse(errors::TokenUnknown, QStringLiteral("token missing"));
    }

    const QByteArray expected = oauth::hmacSha1Signature(
        oauth::signatureBaseString(request.method, request.baseUri, signedParameters), m_consumerSecret, tokenSecret);
    if (!sameBytes(expected, oauthValues.value(QStringLiteral("oauth_signature")).toUtf8()))
        return refuse(errors::SignatureInvalid, QStringLiteral("signature invalid"));

    // Only a request with a valid signature uses up its nonce, so a forged request cannot
    // block a genuine one.
    forgetOldNonces(now);
    const QString nonceKey = QStringList{m_consumerKey, token, QString::number(timestamp), nonce}.join(QChar(0x1f));
    if (m_seenNonces.contains(nonceKey))
        return refuse(errors::NonceUsed, QStringLiteral("nonce used before"));
    m_seenNonces.insert(nonceKey, timestamp);

    OAuthVerdict verdict;
    verdict.accepted = true;
    verdict.token = token;
    return verdict;
}

} // namespace service
