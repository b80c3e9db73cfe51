#include "StandInServer.h"

#include "ErrorCodes.h"
#include "ReplyWriter.h"
#include "RequestGate.h"

#include <QHttpServerRequest>
#include <QPointer>
#include <QSslSocket>
#include <QTcpSocket>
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

// Header names are case-insensitive in HTTP. The first match wins, and a missing header looks the
// same as an empty one.
QByteArray header(const QHttpServerRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers())
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

// Closes the connection with a reset instead of an orderly end.
void resetConnection(QTcpSocket* socket)
{
    // Linger switched on with a time of zero makes closing drop unsent data and send a reset. It
    // has to be set before abort() closes the descriptor.
    const struct linger hard = {1, 0};
    ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &hard, sizeof hard);
    socket->abort();
}

} // namespace

StandInServer::StandInServer(ServiceRouter& router, QObject* parent) : QAbstractHttpServer(parent), m_router(router) {}

void StandInServer::missingHandler(const QHttpServerRequest&, QTcpSocket* socket) { resetConnection(socket); }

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
        routed = m_router.route(request);
    } else if (mediaType == "multipart/form-data" &&
               !parseMultipart(request.contentType, request.body, &request.multipart)) {
        routed.reply = ReplyWriter::errorReply(400, request.path, errors::ParameterInvalid,
                                               QStringLiteral("multipart body unreadable"));
    } else {
        routed = m_router.route(request);
    }

    const bool close = header(httpRequest, "Connection").toLower() == "close";
    QString note;
    if (routed.userId)
        note += QStringLiteral(" user %1").arg(routed.userId);
    const auto logOutcome = [&](const QString& outcome) {
        logRequest(request.method, request.tls, request.path, outcome + note);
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
        case FaultKind::Slow: delayMs = fault.delayMs; break;
        }
    }

    const QByteArray bytes = wireBytes(reply, body, declared, close || dropAfterWrite);
    logOutcome(QString::number(reply.status));
    QPointer<QTcpSocket> target(socket);
    auto send = [target, bytes, close, dropAfterWrite] {
        if (!target || target->state() != QAbstractSocket::ConnectedState)
            return;
        target->write(bytes);
        answerWritten(target);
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
