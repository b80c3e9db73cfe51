#include "OAuth.h"

#include <QDateTime>
#include <QMultiMap>
#include <QOAuth1Signature>
#include <QRandomGenerator>
#include <QUrlQuery>
#include <QVariant>

namespace kit {

namespace {

// Form decoding for the signature: "+" is a space, then percent escapes.
QString formDecode(QByteArray part)
{
    // Must come before the percent decoding, or an escaped plus would become a space too:
    // "a%2Bb+c" has to give "a+b c".
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

OAuthParameters parseForm(const QByteArray& text)
{
    OAuthParameters out;
    if (text.isEmpty())
        return out;
    for (const QByteArray& pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        // Only the first "=" splits, so "a=b=c" is the name "a" with the value "b=c". A pair
        // without one is a name with an empty value.
        const int eq = pair.indexOf('=');
        if (eq < 0)
            out.append({formDecode(pair), QString()});
        else
            out.append({formDecode(pair.left(eq)), formDecode(pair.mid(eq + 1))});
    }
    return out;
}

QString newNonce()
{
    // Four 32-bit words are 16 random bytes, which make a nonce of 32 hexadecimal digits.
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char*>(words), sizeof words).toHex());
}

} // namespace

OAuthToken OAuthToken::fromHTTPResponseBody(const QString& body)
{
    QString key;
    QString secret;
    // Trimmed so that a line break at the end of the body does not become part of the last value.
    // When a name comes twice, the later one wins.
    for (const auto& [name, value] : parseForm(body.trimmed().toUtf8())) {
        if (name == "oauth_token")
            key = value;
        else if (name == "oauth_token_secret")
            secret = value;
    }
    return OAuthToken(key, secret);
}

QByteArray oauthEncode(const QString& text) { return QUrl::toPercentEncoding(text); }

QByteArray formEncode(const OAuthParameters& parameters)
{
    QByteArray out;
    for (const auto& [name, value] : parameters) {
        if (!out.isEmpty())
            out += '&';
        out += oauthEncode(name) + '=' + oauthEncode(value);
    }
    return out;
}

OAuthMutableURLRequest::OAuthMutableURLRequest(const QUrl& url, const OAuthConsumer& consumer, const OAuthToken& token,
                                               const QString& realm)
    : UrlRequest(url), m_consumer(consumer), m_token(token), m_realm(realm)
{
    setCachePolicy(CachePolicy::ReloadIgnoringLocalCacheData);
    setTimeoutInterval(10.0);
}

void OAuthMutableURLRequest::setParameters(const OAuthParameters& parameters)
{
    const QByteArray encoded = formEncode(parameters);
    // The method decides where the parameters go, so it has to be set before this call.
    if (httpMethod() == "POST") {
        setHttpBody(encoded);
        setValue("application/x-www-form-urlencoded", "Content-Type");
        setValue(QByteArray::number(encoded.size()), "Content-Length");
    } else {
        QUrl address = url();
        // The text is already encoded, so it is parsed strictly and not repaired like typed input.
        // Empty parameters remove the old query.
        address.setQuery(encoded.isEmpty() ? QString() : QString::fromLatin1(encoded), QUrl::StrictMode);
        setUrl(address);
    }
}

void OAuthMutableURLRequest::prepare()
{
    // Taken anew on each call, so preparing the same request again replaces the header with a new
    // signature.
    m_nonce = newNonce();
    m_timestamp = QDateTime::currentSecsSinceEpoch();

    OAuthParameters oauth = {
        {"oauth_consumer_key", m_consumer.key},
        {"oauth_nonce", m_nonce},
        {"oauth_signature_method", "HMAC-SHA1"},
        {"oauth_timestamp", QString::number(m_timestamp)},
        {"oauth_version", "1.0"},
    };
    if (!m_token.key().isEmpty())
        oauth.append({"oauth_token", m_token.key()});

    // A multimap, because a name may occur more than once and each of its pairs has to be signed.
    QMultiMap<QString, QVariant> signed_;
    for (const auto& [name, value] : oauth)
        signed_.insert(name, value);
    // The query as it travels, decoded once; the signer gets the address without it.
    for (const auto& [name, value] : parseForm(url().query(QUrl::FullyEncoded).toLatin1()))
        signed_.insert(name, value);
    const QByteArray contentType = value("Content-Type").toLower();
    if (contentType.startsWith("application/x-www-form-urlencoded"))
        for (const auto& [name, value] : parseForm(httpBody()))
            signed_.insert(name, value);

    QOAuth1Signature::HttpRequestMethod method = QOAuth1Signature::HttpRequestMethod::Custom;
    const QByteArray verb = httpMethod().toUpper();
    if (verb == "GET")
        method = QOAuth1Signature::HttpRequestMethod::Get;
    else if (verb == "POST")
        method = QOAuth1Signature::HttpRequestMethod::Post;
    QUrl base = url();
    base.setQuery(QString());
    base.setFragment(QString());
    QOAuth1Signature signature(base, m_consumer.secret, m_token.secret(), method, signed_);
    if (method == QOAuth1Signature::HttpRequestMethod::Custom)
        signature.setCustomMethodString(verb);
    // Added only after signing, since the signature cannot cover itself.
    oauth.append({"oauth_signature", QString::fromLatin1(signature.hmacSha1().toBase64())});

    // The realm goes into the header but is not among the signed parameters. The values are
    // encoded because base64 can hold "+", "/" and "=": a closing "=" travels as "%3D".
    QByteArray header = "OAuth realm=\"" + oauthEncode(m_realm) + "\"";
    for (const auto& [name, value] : oauth)
        header += ", " + oauthEncode(name) + "=\"" + oauthEncode(value) + "\"";
    setValue(header, "Authorization");
}

} // namespace kit
