#include "OAuthVerifier.h"

#include "ErrorCodes.h"

#include <openssl/crypto.h>

namespace service {

OAuthVerifier::OAuthVerifier(QString consumerKey, QString consumerSecret,
                             TokenSecretLookup tokenSecret, Clock clock)
    : mConsumerKey(std::move(consumerKey)),
      mConsumerSecret(std::move(consumerSecret)),
      mTokenSecret(std::move(tokenSecret)),
      mClock(std::move(clock))
{
}

OAuthVerdict OAuthVerifier::refuse(int code, const QString& reason) const
{
    OAuthVerdict verdict;
    verdict.errorCode = code;
    verdict.reason = reason;
    return verdict;
}

void OAuthVerifier::forgetOldNonces(qint64 now)
{
    for (auto it = mSeenNonces.begin(); it != mSeenNonces.end();) {
        if (it.value() < now - kTimestampWindow)
            it = mSeenNonces.erase(it);
        else
            ++it;
    }
}

namespace {

// Constant-time comparison, so the time of a refusal tells nothing about the signature.
bool sameBytes(const QByteArray& a, const QByteArray& b)
{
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

    if (oauthValues.value(QStringLiteral("oauth_consumer_key")) != mConsumerKey)
        return refuse(errors::ConsumerUnknown, QStringLiteral("consumer key unknown"));
    if (oauthValues.value(QStringLiteral("oauth_signature_method")) != QLatin1String("HMAC-SHA1"))
        return refuse(errors::SignatureMethodUnsupported, QStringLiteral("signature method unsupported"));
    if (oauthValues.contains(QStringLiteral("oauth_version"))
        && oauthValues.value(QStringLiteral("oauth_version")) != QLatin1String("1.0"))
        return refuse(errors::OAuthVersionUnsupported, QStringLiteral("oauth version unsupported"));

    const QString nonce = oauthValues.value(QStringLiteral("oauth_nonce"));
    bool timestampOk = false;
    const qint64 timestamp = oauthValues.value(QStringLiteral("oauth_timestamp")).toLongLong(&timestampOk);
    if (nonce.isEmpty() || !timestampOk)
        return refuse(errors::OAuthMissing, QStringLiteral("nonce or timestamp missing"));
    const qint64 now = mClock();
    if (timestamp < now - kTimestampWindow || timestamp > now + kTimestampWindow)
        return refuse(errors::TimestampRefused, QStringLiteral("timestamp refused"));

    const QString token = oauthValues.value(QStringLiteral("oauth_token"));
    QString tokenSecret;
    if (!token.isEmpty()) {
        const std::optional<QString> secret = mTokenSecret(token);
        if (!secret)
            return refuse(errors::TokenUnknown, QStringLiteral("token unknown or expired"));
        tokenSecret = *secret;
    } else if (needsToken) {
        return refuse(errors::TokenUnknown, QStringLiteral("token missing"));
    }

    const QByteArray expected = oauth::hmacSha1Signature(
        oauth::signatureBaseString(request.method, request.baseUri, signedParameters),
        mConsumerSecret, tokenSecret);
    if (!sameBytes(expected, oauthValues.value(QStringLiteral("oauth_signature")).toUtf8()))
        return refuse(errors::SignatureInvalid, QStringLiteral("signature invalid"));

    // Only a request with a valid signature uses up its nonce, so a forged request cannot
    // block a genuine one.
    forgetOldNonces(now);
    const QString nonceKey = QStringList{mConsumerKey, token, QString::number(timestamp), nonce}
                                 .join(QChar(0x1f));
    if (mSeenNonces.contains(nonceKey))
        return refuse(errors::NonceUsed, QStringLiteral("nonce used before"));
    mSeenNonces.insert(nonceKey, timestamp);

    OAuthVerdict verdict;
    verdict.accepted = true;
    verdict.token = token;
    return verdict;
}

} // namespace service
