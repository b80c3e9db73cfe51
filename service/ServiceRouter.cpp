#include "ServiceRouter.h"

#include "ErrorCodes.h"
#include "ReplyWriter.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>

namespace service {

namespace {

// What the signature of a request covers.
SignedRequest signedPart(const ServiceRequest& request)
{
    // Scheme, host and encoded path go in as the client used them: the same request gives another
    // base string over https than over http, and decoding the path first would break the signature
    // of any path with escapes in it. A multipart body leaves `form` empty, so its parts are not
    // signed, as OAuth 1.0 has it.
    return {request.method,
            oauth::baseStringUri(request.tls ? QStringLiteral("https") : QStringLiteral("http"), request.host,
                                 request.encodedPath),
            request.query, request.form, request.authorization};
}

} // namespace

ServiceRouter::ServiceRouter(Store& store, const ServiceConfig& config)
    : m_store(store), m_config(config), m_verifier(
                                            config.consumerKey, config.consumerSecret,
                                            [&store](const QString& token) { return store.tokenSecret(token); },
                                            [] { return QDateTime::currentSecsSinceEpoch(); }),
      m_appConfiguration(config.baseUrl), m_api(store, config.baseUrl, config.clientName),
      m_companion(store, m_appConfiguration, config.baseUrl, config.channelCount)
{
}

RoutedReply ServiceRouter::route(const ServiceRequest& request)
{
    RoutedReply routed;
    const QString& path = request.path;
    if (path == QLatin1String("control") || path.startsWith(QLatin1String("control/"))) {
        routed.reply = control(request, path.mid(8));
        return routed;
    }
    // The fingerprint holds the signature, so only a byte-identical resend matches it.
    const QByteArray fingerprint = QCryptographicHash::hash(request.method + '\n' + request.encodedPath + '\n' +
                                                                request.authorization + '\n' + request.body,
                                                            QCryptographicHash::Sha256);
    const qint64 nowMs = QDateTime::currentMSecsSinceEpoch();
    if (m_faults.isResetAgain(fingerprint, nowMs)) {
        routed.fault = Fault{path, FaultKind::Reset};
        return routed;
    }
    routed.fault = m_faults.take(path);
    if (routed.fault && routed.fault->kind == FaultKind::Reset)
        m_faults.rememberReset(fingerprint, nowMs);
    if (routed.fault && (routed.fault->kind == FaultKind::Error || routed.fault->kind == FaultKind::Garble ||
                         routed.fault->kind == FaultKind::Reset))
        return routed; // the request is not carried out; the transport answers for it

    try {
        if (path.startsWith(QLatin1String("companion/")))
            routed.reply = m_companion.handle(request, path.mid(10));
        else if (path.startsWith(QLatin1String("pic/")) || path.startsWith(QLatin1String("avatar/")))
            routed.reply = request.method == "GET" ? picture(path)
                                                   : ReplyWriter::errorReply(405, path, errors::MethodNotAllowed,
                                                                             QStringLiteral("method not allowed"));
        else if (path == QLatin1String("client"))
            routed.reply =
                page(QStringLiteral("Corvane HD"), QStringLiteral("平板上的微博客户端。此页面由本机演示服务提供。"));
        else if (path.startsWith(QLatin1String("s/")))
            routed.reply = page(QStringLiteral("演示链接"),
                                QStringLiteral("这是演示数据里的一条链接（%1），内容由本机演示服务提供。")
                                    .arg(path.mid(2).toHtmlEscaped()));
        else if (path.startsWith(QLatin1String("n/")))
            routed.reply = page(QStringLiteral("用户主页"),
                                QStringLiteral("@%1 的主页，由本机演示服务提供。")
                                    .arg(QUrl::fromPercentEncoding(path.mid(2).toUtf8()).toHtmlEscaped()));
        else if (path.startsWith(QLatin1String("k/")))
            routed.reply =
                page(QStringLiteral("话题"), QStringLiteral("话题 #%1# 的页面，由本机演示服务提供。")
                                                 .arg(QUrl::fromPercentEncoding(path.mid(2).toUtf8()).toHtmlEscaped()));
        else if (path == QLatin1String("oauth/access_token"))
            routed.reply = accessToken(request);
        else
            routed.reply = api(request, path, &routed.userId);
    } catch (const DatabaseError& e) {
        routed.reply = ReplyWriter::errorReply(500, path, errors::StorageFailed,
                                               QStringLiteral("storage failed: %1").arg(QString::fromUtf8(e.what())));
    }
    return routed;
}

// The title is escaped here but the text is not: callers escape whatever part of the text comes
// from the URL, and a new caller must do the same. The two-argument arg() fills both places in one
// pass, so a "%1" or "%2" inside the title or the text is left alone.
HttpReply ServiceRouter::page(const QString& title, const QString& text)
{
    HttpReply reply;
    reply.contentType = "text/html; charset=utf-8";
    reply.body = QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                                "<body><h1>%1</h1><p>%2</p></body></html>")
                     .arg(title.toHtmlEscaped(), text)
                     .toUtf8();
    return reply;
}

HttpReply ServiceRouter::picture(const QString& path)
{
    static const QRegularExpression postPicture(
        QStringLiteral("^pic/(thumbnail|bmiddle|large)/([0-9a-f]{1,64})\\.jpg$"));
    static const QRegularExpression channelPicture(QStringLiteral("^pic/channel/(\\d{1,18})\\.jpg$"));
    static const QRegularExpression avatar(QStringLiteral("^avatar/(\\d{1,19})/(50|180)\\.jpg$"));
    QByteArray bytes;
    if (const auto m = postPicture.match(path); m.hasMatch()) {
        const QString size = m.captured(1);
        bytes = m_store.picture(m.captured(2), size == QLatin1String("large")     ? PictureSize::Large
                                               : size == QLatin1String("bmiddle") ? PictureSize::Middle
                                                                                  : PictureSize::Thumbnail);
    } else if (const auto c = channelPicture.match(path); c.hasMatch()) {
        bytes = m_store.channelThumbnail(c.captured(1).toLongLong());
    } else if (const auto a = avatar.match(path); a.hasMatch()) {
        bytes = m_store.avatar(a.captured(1).toLongLong(), a.captured(2) == QLatin1String("180"));
    }
    if (bytes.isEmpty())
        return ReplyWriter::errorReply(404, path, errors::NoSuchOperation, QStringLiteral("no such picture"));
    HttpReply reply;
    reply.contentType = "image/jpeg";
    reply.body = bytes;
    return reply;
}

HttpReply ServiceRouter::accessToken(const ServiceRequest& request)
{
    const QString path = QStringLiteral("oauth/access_token");
    if (request.method != "POST")
        return ReplyWriter::errorReply(405, path, errors::MethodNotAllowed, QStringLiteral("method not allowed"));
    // The password travels only over TLS.
    if (!request.tls)
        return ReplyWriter::errorReply(403, path, errors::HttpsRequired,
                                       QStringLiteral("the token request needs https"));
    const OAuthVerdict verdict = m_verifier.verify(signedPart(request), false);
    if (!verdict.accepted)
        return ReplyWriter::errorReply(401, path, verdict.errorCode, verdict.reason);
    if (request.param(QStringLiteral("x_auth_mode")) != QLatin1String("client_auth"))
        return ReplyWriter::errorReply(400, path, errors::XAuthModeWrong,
                                       QStringLiteral("x_auth_mode must be client_auth"));
    const std::optional<qint64> userId = m_store.checkPassword(request.param(QStringLiteral("x_auth_username")),
                                                               request.param(QStringLiteral("x_auth_password")));
    if (!userId)
        return ReplyWriter::errorReply(401, path, errors::LoginRefused, QStringLiteral("user name or password wrong"));
    const TokenPair pair = m_store.issueToken(*userId);
    HttpReply reply;
    reply.contentType = "application/x-www-form-urlencoded";
    reply.body = "oauth_token=" + oauth::percentEncode(pair.token) +
                 "&oauth_token_secret=" + oauth::percentEncode(pair.secret) + "&user_id=" + QByteArray::number(*userId);
    return reply;
}

HttpReply ServiceRouter::api(const ServiceRequest& request, const QString& path, qint64* userId)
{
    switch (m_api.match(request.method, path)) {
    case MicroblogApi::Match::NotFound:
        return ReplyWriter::errorReply(404, path, errors::NoSuchOperation, QStringLiteral("no such operation"));
    case MicroblogApi::Match::WrongMethod:
        return ReplyWriter::errorReply(405, path, errors::MethodNotAllowed, QStringLiteral("method not allowed here"));
    case MicroblogApi::Match::Found: break;
    }
    const OAuthVerdict verdict = m_verifier.verify(signedPart(request), true);
    if (!verdict.accepted)
        return ReplyWriter::errorReply(401, path, verdict.errorCode, verdict.reason);
    const std::optional<qint64> owner = m_store.tokenUser(verdict.token);
    if (!owner)
        return ReplyWriter::errorReply(401, path, errors::TokenUnknown, QStringLiteral("token unknown or expired"));
    *userId = *owner;
    // A channel's token pair is handed to every client that lists the channels: it reads the
    // timeline the channel shows, nothing else of the account, and never writes as it.
    if (m_store.isChannelToken(verdict.token) && !m_api.readableByChannel(request.method, path))
        return ReplyWriter::errorReply(403, path, errors::TokenReadOnly,
                                       request.method == "GET"
                                           ? QStringLiteral("a channel's token reads the channel's timeline only")
                                           : QStringLiteral("a channel's token is read-only"));
    return m_api.handle(request, path, *owner);
}

HttpReply ServiceRouter::control(const ServiceRequest& request, const QString& path)
{
    HttpReply reply;
    reply.contentType = "text/plain; charset=utf-8";
    const auto answer = [&](int status, const QString& text) {
        reply.status = status;
        reply.body = text.toUtf8() + '\n';
        return reply;
    };
    if (!request.peer.isLoopback())
        return answer(403, QStringLiteral("the control endpoint answers loopback only"));
    const bool post = request.method == "POST";
    const oauth::Parameters fields = request.query + request.form;
    if (path == QLatin1String("health"))
        return answer(200, QStringLiteral("ok"));
    if (path == QLatin1String("faults") && post) {
        QString error;
        const std::optional<Fault> fault = FaultPlan::fromFields(fields, &error);
        if (!fault)
            return answer(400, error);
        m_faults.add(*fault);
        return answer(200, QStringLiteral("ok"));
    }
    if (path == QLatin1String("faults/clear") && post) {
        m_faults.clear();
        return answer(200, QStringLiteral("ok"));
    }
    if (path == QLatin1String("faults"))
        return answer(200, m_faults.describe());
    if (path == QLatin1String("app-info") && post) {
        // Check every field before changing anything, so a bad one changes nothing.
        AppConfiguration changed = m_appConfiguration;
        for (const auto& [key, value] : fields) {
            if (key == QLatin1String("_reset")) {
                if (value == QLatin1String("defaults"))
                    changed.restoreDefaults();
                else if (value == QLatin1String("empty"))
                    changed.clear();
                else
                    return answer(400, QStringLiteral("_reset is defaults or empty"));
            } else if (!changed.set(key, value)) {
                return answer(400, QStringLiteral("\"%1\" cannot be an element name").arg(key));
            }
        }
        m_appConfiguration = changed;
        return answer(200, QStringLiteral("ok"));
    }
    if (path == QLatin1String("app-info")) {
        QStringList lines;
        for (const auto& [key, value] : m_appConfiguration.entries())
            lines.append(key + QLatin1Char('=') + value);
        return answer(200, lines.join(QLatin1Char('\n')));
    }
    return answer(
        404, QStringLiteral("control requests: GET health, GET/POST faults, POST faults/clear, GET/POST app-info"));
}

} // namespace service
