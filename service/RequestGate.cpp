#include "RequestGate.h"

#include "ErrorCodes.h"
#include "HttpMessage.h"
#include "ReplyWriter.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace service {

namespace {

// After a refusal, whatever the client still sends is read and dropped until it has been quiet
// for a moment (at most for a while) before the connection closes: closing on unread bytes resets
// the connection, which can take the answer with it before the client has read it.
constexpr int kDrainQuietMs = 200;
constexpr int kDrainMostMs = 2000;
// How much of an oversized request line goes into the log and the error document.
constexpr qsizetype kShownTargetBytes = 256;

struct RequestLine {
    QByteArray method = "-";
    QString path;
};

RequestLine requestLineOf(const QByteArray& head)
{
    RequestLine line;
    const qsizetype end = head.indexOf("\r\n");
    const QList<QByteArray> parts = head.left(end < 0 ? kShownTargetBytes : qMin(end, kShownTargetBytes)).split(' ');
    if (!parts.value(0).isEmpty())
        line.method = parts.value(0).left(16);
    const QByteArray target = parts.value(1);
    line.path = normalizedPath(
        QUrl::fromPercentEncoding(target.left(target.indexOf('?') < 0 ? target.size() : target.indexOf('?'))));
    return line;
}

struct BodyFraming {
    qint64 length = 0;
    bool chunked = false;
};

// The body the head announces. A length that cannot be read counts as none: the HTTP layer then
// refuses the request itself.
BodyFraming framingOf(const QByteArray& head)
{
    BodyFraming framing;
    for (const QByteArray& line : head.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon <= 0)
            continue;
        const QByteArray name = line.left(colon).trimmed().toLower();
        const QByteArray value = line.mid(colon + 1).trimmed();
        if (name == "content-length")
            framing.length = qMax<qint64>(0, value.toLongLong());
        else if (name == "transfer-encoding")
            framing.chunked = true;
    }
    return framing;
}

class RequestGate : public QObject {
public:
    RequestGate(QTcpSocket* socket, const RequestLimits& limits) : QObject(socket), m_socket(socket), m_limits(limits)
    {
        const auto* tls = qobject_cast<QSslSocket*>(socket);
        m_tls = tls && tls->isEncrypted();
        m_headTimer.setSingleShot(true);
        connect(&m_headTimer, &QTimer::timeout, this, &RequestGate::headTimedOut);
        connect(socket, &QIODevice::readyRead, this, &RequestGate::look);
    }

private:
    // Sees the bytes that arrived since the last look, without taking them: the HTTP layer reads
    // them right after.
    void look()
    {
        const QByteArray chunk = m_socket->peek(m_socket->bytesAvailable());
        qsizetype pos = 0;
        while (pos < chunk.size()) {
            if (m_bodyLeft > 0) {
                const qsizetype taken = qsizetype(qMin<qint64>(m_bodyLeft, chunk.size() - pos));
                m_bodyLeft -= taken;
                pos += taken;
                continue;
            }
            if (m_head.isEmpty()) {
                // Line breaks between requests are allowed and belong to no request.
                if (chunk[pos] == '\r' || chunk[pos] == '\n') {
                    ++pos;
                    continue;
                }
                // A request begins with its first byte; a connection that sends nothing is idle.
                if (!m_headTimer.isActive())
                    m_headTimer.start(m_limits.headTimeoutMs);
            }
            const qsizetype before = m_head.size();
            const qsizetype room = m_limits.maxHeadBytes + 4 - before;
            m_head += chunk.mid(pos, qMin(room, chunk.size() - pos));
            const qsizetype end = m_head.indexOf("\r\n\r\n", qMax<qsizetype>(0, before - 3));
            if (end < 0 || end + 4 > m_limits.maxHeadBytes) {
                if (m_head.size() > m_limits.maxHeadBytes)
                    refuse(431, errors::RequestTooLarge,
                           QStringLiteral("request headers larger than %1 bytes").arg(m_limits.maxHeadBytes));
                return;
            }
            pos += end + 4 - before;
            m_headTimer.stop();
            const BodyFraming framing = framingOf(m_head.left(end));
            if (framing.chunked) {
                refuse(411, errors::ParameterInvalid, QStringLiteral("a body needs a Content-Length"));
                return;
            }
            if (framing.length > m_limits.maxBodyBytes) {
                refuse(413, errors::RequestTooLarge,
                       QStringLiteral("request body larger than %1 bytes").arg(m_limits.maxBodyBytes));
                return;
            }
            m_bodyLeft = framing.length;
            m_head.clear();
        }
    }

    // Ends the connection's life in the HTTP layer: it reads nothing more of it.
    void stopHttpLayer()
    {
        m_headTimer.stop();
        QObject::disconnect(m_socket, &QIODevice::readyRead, nullptr, nullptr);
        // The HTTP layer keeps what it read in a transaction; what follows is dropped, not kept.
        if (m_socket->isTransactionStarted())
            m_socket->commitTransaction();
    }

    void refuse(int status, int errorCode, const QString& why)
    {
        stopHttpLayer();
        const RequestLine line = requestLineOf(m_head);
        m_head.clear();
        const HttpReply reply = ReplyWriter::errorReply(status, line.path, errorCode, why);
        logRequest(line.method, m_tls, line.path, QString::number(status));
        m_socket->write(wireBytes(reply, reply.body, reply.body.size(), true));
        m_socket->skip(m_socket->bytesAvailable());
        auto* quiet = new QTimer(this);
        quiet->setSingleShot(true);
        connect(quiet, &QTimer::timeout, m_socket, &QAbstractSocket::disconnectFromHost);
        quiet->start(kDrainQuietMs);
        connect(m_socket, &QIODevice::readyRead, quiet, [this, quiet] {
            m_socket->skip(m_socket->bytesAvailable());
            quiet->start(kDrainQuietMs);
        });
        QTimer::singleShot(kDrainMostMs, m_socket, &QAbstractSocket::disconnectFromHost);
    }

    void headTimedOut()
    {
        stopHttpLayer();
        const RequestLine line = requestLineOf(m_head);
        logRequest(line.method, m_tls, line.path,
                   QStringLiteral("closed, request head not complete within %1 ms").arg(m_limits.headTimeoutMs));
        m_socket->abort();
    }

    QTcpSocket* m_socket;
    RequestLimits m_limits;
    bool m_tls = false;
    QTimer m_headTimer;
    QByteArray m_head;     // the head of the current request so far, at most the limit and 4 bytes
    qint64 m_bodyLeft = 0; // bytes of the current request's body still to come
};

} // namespace

void guardRequests(QTcpSocket* socket, const RequestLimits& limits) { new RequestGate(socket, limits); }

} // namespace service
