#include "StandInClient.h"

#include <QDateTime>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QOAuth1Signature>
#include <QRandomGenerator>
#include <QTimer>
#include <QUrlQuery>

namespace servicetest {

namespace {

QByteArray encode(const QString& text) { return QUrl::toPercentEncoding(text); }

// Keeps the order and any repeated keys: (a, 1), (b, x y) gives "a=1&b=x%20y". An empty list gives
// an empty text.
QByteArray formText(const Params& params)
{
    QByteArray text;
    for (const auto& [key, value] : params) {
        if (!text.isEmpty())
            text += '&';
        text += encode(key) + '=' + encode(value);
    }
    return text;
}

// 16 bytes from the system's generator become 32 hex digits, so two requests within the same
// second still differ.
QByteArray freshNonce()
{
    QByteArray raw(16, Qt::Uninitialized);
    QRandomGenerator::system()->generate(raw.begin(), raw.end());
    return raw.toHex();
}

// Runs a local event loop until the reply finishes or 30 seconds pass. It takes the reply over:
// the caller must not use the pointer afterwards.
Reply wait(QNetworkReply* networkReply)
{
    QEventLoop loop;
    QObject::connect(networkReply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    // A reply that is already finished sends no further signal, and the loop would then run until
    // the timer fires.
    if (!networkReply->isFinished())
        loop.exec();
    Reply reply;
    if (!networkReply->isFinished()) {
        // Status stays 0 here, which tells a timeout from any HTTP answer.
        networkReply->abort();
        reply.error = QNetworkReply::TimeoutError;
        reply.errorText = QStringLiteral("no reply within 30 s");
    } else {
        // An HTTP refusal such as 404 also lands here: its status and body are kept, and error is
        // set besides.
        reply.status = networkReply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        reply.body = networkReply->readAll();
        reply.error = networkReply->error();
        reply.errorText = networkReply->errorString();
    }
    networkReply->deleteLater();
    return reply;
}

} // namespace

StandInClient::StandInClient(const StandInProcess& service) : m_service(service), m_manager(new QNetworkAccessManager)
{
}

StandInClient::~StandInClient() { delete m_manager; }

// `url` comes without a query, which is passed apart so that it can be signed and appended in one
// encoding. Any method other than "POST" is signed and sent as GET, and then the body is not sent.
Reply StandInClient::send(const QByteArray& method, const QString& url, const Params& query, const Params& form,
                          const QByteArray* multipartBody, bool withToken)
{
    // Without a token the secret is empty too, and the signing key is the consumer secret followed
    // by a bare "&".
    const QString tokenKey = withToken ? m_token.key : QString();
    const QString tokenSecret = withToken ? m_token.secret : QString();

    QVariantMap oauth;
    oauth.insert(QStringLiteral("oauth_consumer_key"), QString::fromLatin1(kConsumerKey));
    // A replaced nonce or timestamp goes in before signing, so the signature still matches it. A
    // refusal then concerns the repeated nonce or the old time, not the signature.
    oauth.insert(QStringLiteral("oauth_nonce"), QString::fromLatin1(m_tampering.nonce.value_or(freshNonce())));
    oauth.insert(QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1"));
    oauth.insert(QStringLiteral("oauth_timestamp"),
                 QString::number(m_tampering.timestamp.value_or(QDateTime::currentSecsSinceEpoch())));
    oauth.insert(QStringLiteral("oauth_version"), QStringLiteral("1.0"));
    if (!tokenKey.isEmpty())
        oauth.insert(QStringLiteral("oauth_token"), tokenKey);

    // A multimap, because a parameter that is sent twice has to be signed twice. Multipart fields
    // are left out: OAuth 1.0 signs body parameters just for form-encoded bodies.
    QMultiMap<QString, QVariant> signed_;
    for (auto it = oauth.cbegin(); it != oauth.cend(); ++it)
        signed_.insert(it.key(), it.value());
    for (const auto& [k, v] : query)
        signed_.insert(k, v);
    for (const auto& [k, v] : form)
        signed_.insert(k, v);
    QOAuth1Signature signature(QUrl(url), QString::fromLatin1(kConsumerSecret), tokenSecret,
                               method == "POST" ? QOAuth1Signature::HttpRequestMethod::Post
                                                : QOAuth1Signature::HttpRequestMethod::Get,
                               signed_);
    QByteArray signatureText = signature.hmacSha1().toBase64();
    // Changes one character and keeps the length: "Qx..." becomes "Ax...", and "Ax..." becomes
    // "Bx...". The header stays well formed and just the comparison fails.
    if (m_tampering.wrongSignature)
        signatureText[0] = signatureText[0] == 'A' ? 'B' : 'A';
    // Added after signing, as the signature cannot cover itself; from here on the map serves the
    // header alone.
    oauth.insert(QStringLiteral("oauth_signature"), QString::fromLatin1(signatureText));

    QByteArray authorization = "OAuth realm=\"\"";
    for (auto it = oauth.cbegin(); it != oauth.cend(); ++it)
        authorization += ", " + encode(it.key()) + "=\"" + encode(it.value().toString()) + '"';

    QUrl address(url);
    // The text is already escaped. Strict mode takes it as it is, so the service decodes the same
    // values that were signed.
    if (!query.isEmpty())
        address.setQuery(QString::fromLatin1(formText(query)), QUrl::StrictMode);
    QNetworkRequest request(address);
    // Asked for anew with each request, so a certificate that the service has made since the
    // client was constructed is picked up.
    request.setSslConfiguration(m_service.sslConfiguration());
    if (!m_tampering.noAuthorization)
        request.setRawHeader("Authorization", authorization);
    QByteArray body;
    if (multipartBody) {
        // The boundary must be the same text as in postMultipart, or the service cannot split the
        // body.
        request.setRawHeader("Content-Type", "multipart/form-data; boundary=0xBkQxDgJaWcTfW");
        body = *multipartBody;
    } else {
        request.setRawHeader("Content-Type", "application/x-www-form-urlencoded");
        body = formText(form);
    }
    return wait(method == "POST" ? m_manager->post(request, body) : m_manager->get(request));
}

Reply StandInClient::get(const QString& path, const Params& query)
{
    return send("GET", m_service.httpBase() + QLatin1Char('/') + path, query, {}, nullptr, true);
}

Reply StandInClient::post(const QString& path, const Params& form)
{
    return send("POST", m_service.httpBase() + QLatin1Char('/') + path, {}, form, nullptr, true);
}

Reply StandInClient::postMultipart(const QString& path, const Params& fields, const QByteArray& picture)
{
    // The client's own multipart layout: values escaped, the picture as the field "pic".
    const QByteArray boundary = "0xBkQxDgJaWcTfW";
    QByteArray body;
    for (const auto& [name, value] : fields)
        body += "--" + boundary + "\r\nContent-Disposition: form-data;name=\"" + name.toUtf8() + "\"\r\n\r\n" +
                encode(value) + "\r\n";
    body += "--" + boundary + "\r\n";
    body += "Content-Disposition: form-data; name=\"pic\"; filename=\"weibo.jpg\"\r\n";
    body += "Content-Type: image/jpg\r\n";
    body += "Content-Transfer-Encoding: binary\r\n\r\n";
    body += picture;
    body += "\r\n--" + boundary + "--\r\n";
    return send("POST", m_service.httpBase() + QLatin1Char('/') + path, {}, {}, &body, true);
}

// Leaves out a token set earlier. The three form fields, the password among them, are part of what
// is signed.
Reply StandInClient::requestToken(const QString& login, const QString& password)
{
    return send("POST", m_service.httpsBase() + QStringLiteral("/oauth/access_token"), {},
                {{QStringLiteral("x_auth_mode"), QStringLiteral("client_auth")},
                 {QStringLiteral("x_auth_username"), login},
                 {QStringLiteral("x_auth_password"), password}},
                nullptr, false);
}

std::optional<TokenPair> StandInClient::login(const QString& login, const QString& password)
{
    const Reply reply = requestToken(login, password);
    // A timeout has status 0 and so gives none as well.
    if (reply.status != 200)
        return std::nullopt;
    const QUrlQuery form(QString::fromUtf8(reply.body));
    // A body "oauth_token=K&oauth_token_secret=S" gives the pair K, S, with percent escapes
    // undone. A 200 reply that lacks either part counts as a failure.
    TokenPair pair{form.queryItemValue(QStringLiteral("oauth_token"), QUrl::FullyDecoded),
                   form.queryItemValue(QStringLiteral("oauth_token_secret"), QUrl::FullyDecoded)};
    if (pair.key.isEmpty() || pair.secret.isEmpty())
        return std::nullopt;
    return pair;
}

Reply StandInClient::fetch(const QString& url)
{
    QNetworkRequest request{QUrl(url)};
    request.setSslConfiguration(m_service.sslConfiguration());
    return wait(m_manager->get(request));
}

} // namespace servicetest
