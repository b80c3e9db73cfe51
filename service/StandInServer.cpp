#include "StandInServer.h"

#include "ErrorCodes.h"
#include "ReplyWriter.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QRegularExpression>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTextStream>
#include <QTimer>

#include <sys/socket.h>

namespace service {

namespace {

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    default: return "UNKNOWN";
    }
}

QByteArray header(const QHttpServerRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

QString normalizedPath(const QString& decoded)
{
    QString path = decoded;
    // The companion's addresses carry "//" after the base URL; one slash means the same here.
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    path.replace(runs, QStringLiteral("/"));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

void log(QString line)
{
    // A path may carry escaped line breaks; one request stays one line.
    for (QChar& c : line)
        if (c.unicode() < 0x20)
            c = QLatin1Char('?');
    static QTextStream out(stdout);
    out << line << Qt::endl;
}

// What a reply looks like on the wire; `declaredLength` may promise more than `body` holds.
QByteArray wireBytes(const HttpReply& reply, const QByteArray& body, qsizetype declaredLength, bool close)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bytes += "Server: corvane-service\r\n";
    bytes += "Content-Type: " + reply.contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(declaredLength) + "\r\n";
    bytes += "Cache-Control: no-store\r\n";
    bytes += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    bytes += "\r\n";
    bytes += body;
    return bytes;
}

// Closes the connection with a reset instead of an orderly end.
void resetConnection(QTcpSocket* socket)
{
    const struct linger hard = {1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket->abort();
}

} // namespace

StandInServer::StandInServer(ServiceRouter& router, QObject* parent) : QAbstractHttpServer(parent), mRouter(router)
{
}

void StandInServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket)
{
    resetConnection(socket);
}

bool StandInServer::handleRequest(const QHttpServerRequest& httpRequest, QTcpSocket* socket)
{
    ServiceRequest request;
    request.method = methodName(httpRequest.method());
    const auto* tls = qobject_cast<QSslSocket*>(socket);
    request.tls = tls && tls->isEncrypted();
    request.host = QString::fromLatin1(header(httpRequest, "Host"));
    const QUrl url = httpRequest.url();
    request.encodedPath = url.path(QUrl::FullyEncoded).toUtf8();
    request.path = normalizedPath(url.path(QUrl::FullyDecoded));
    request.contentType = header(httpRequest, "Content-Type");
    request.authorization = header(httpRequest, "Authorization");
    request.body = httpRequest.body();
    request.query = oauth::parseFormEncoded(url.query(QUrl::FullyEncoded).toUtf8());
    request.peer = httpRequest.remoteAddress();
    const QByteArray mediaType = request.contentType.split(';').first().trimmed().toLower();

    RoutedReply routed;
    if (mediaType == "application/x-www-form-urlencoded") {
        request.form = oauth::parseFormEncoded(request.body);
        routed = mRouter.route(request);
    } else if (mediaType == "multipart/form-data" && !parseMultipart(request.contentType, request.body, &request.multipart)) {
        routed.reply = ReplyWriter::errorReply(400, request.path, errors::ParameterInvalid,
                                               QStringLiteral("multipart body unreadable"));
    } else {
        routed = mRouter.route(request);
    }

    const bool close = header(httpRequest, "Connection").toLower() == "close";
    QString note;
    if (routed.userId)
        note += QStringLiteral(" user %1").arg(routed.userId);
    const auto logOutcome = [&](const QString& outcome) {
        log(QStringLiteral("%1 %2 /%3 -> %4%5")
                .arg(QString::fromLatin1(request.method), request.tls ? QStringLiteral("https") : QStringLiteral("http"),
                     request.path, outcome, note));
    };

    HttpReply reply = routed.reply;
    QByteArray body = reply.body;
    qsizetype declared = body.size();
    bool dropAfterWrite = false;
    int delayMs = 0;
    if (routed.fault) {
        const Fault& fault = *routed.fault;
        note += QStringLiteral(" fault %1").arg(faultKindName(fault.kind));
        switch (fault.kind) {
        case FaultKind::Reset:
            logOutcome(QStringLiteral("reset"));
            // A few bytes of a status line first: a client may silently retry a request whose
            // connection died before anything came back, but not one that broke mid-reply.
            socket->write("HTTP/1.1 ");
            socket->flush();
            QTimer::singleShot(50, socket, [target = QPointer<QTcpSocket>(socket)] {
                if (target)
                    resetConnection(target);
            });
            return true;
        case FaultKind::Error:
            reply = ReplyWriter::errorReply(fault.status, request.path, errors::InjectedFault,
                                            QStringLiteral("fault asked for through the control endpoint"));
            body = reply.body;
            declared = body.size();
            break;
        case FaultKind::Garble:
            reply.status = 200;
            reply.contentType = "text/xml; charset=utf-8";
            body = QByteArray("\xff\xfe\x00\x9c garbled \x80\x81\xc3(\x00 <<>>& not xml \xf0\x28\x8c\x28", 36);
            declared = body.size();
            break;
        case FaultKind::Cut:
            body.truncate(body.size() / 2);
            declared = body.size();
            break;
        case FaultKind::Drop:
            body.truncate(body.size() / 2);
            dropAfterWrite = true;
            break;
        case FaultKind::Slow:
            delayMs = fault.delayMs;
            break;
        }
    }

    const QByteArray bytes = wireBytes(reply, body, declared, close || dropAfterWrite);
    logOutcome(QString::number(reply.status));
    QPointer<QTcpSocket> target(socket);
    auto send = [target, bytes, close, dropAfterWrite] {
        if (!target || target->state() != QAbstractSocket::ConnectedState)
            return;
        target->write(bytes);
        if (close || dropAfterWrite)
            target->disconnectFromHost();
    };
    if (delayMs > 0)
        QTimer::singleShot(delayMs, socket, send);
    else
        send();
    return true;
}

} // namespace service
