#include "RequestGate.h"

#include "ErrorCodes.h"
#include "HttpMessage.h"
#include "ReplyWriter.h"

#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

#include <climits>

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
    const qsizetype end = head.indexOf('\n');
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

// Where the head that `head` begins with ends (just past its empty line), or -1 while it has not
// ended. Lines end in CR LF or in a bare LF; `from` is where the search may start.
qsizetype headEnd(const QByteArray& head, qsizetype from)
{
    for (qsizetype lf = head.indexOf('\n', from); lf >= 0; lf = head.indexOf('\n', lf + 1)) {
        qsizetype next = lf + 1;
        if (next < head.size() && head[next] == '\r')
            ++next;
        if (next < head.size() && head[next] == '\n')
            return next + 1;
    }
    return -1;
}

// What the bodies of all open requests hold together, as their heads announced them.
qint64& heldBytes()
{
    static qint64 held = 0;
    return held;
}

class RequestGate : public QObject {
public:
    RequestGate(QTcpSocket* socket, const RequestLimits& limits) : QObject(socket), m_socket(socket), m_limits(limits)
    {
        setObjectName(QStringLiteral("request gate"));
        const auto* tls = qobject_cast<QSslSocket*>(socket);
        m_tls = tls && tls->isEncrypted();
        for (QTimer* timer : {&m_headTimer, &m_bodyTimer, &m_idleTimer})
            timer->setSingleShot(true);
        connect(&m_headTimer, &QTimer::timeout, this, [this] {
            closeUnfinished(
                QStringLiteral("closed, request head not complete within %1 ms").arg(m_limits.headTimeoutMs));
        });
        connect(&m_bodyTimer, &QTimer::timeout, this, [this] {
            closeUnfinished(
                QStringLiteral("closed, request body not complete within %1 ms").arg(m_bodyTimer.interval()));
        });
        connect(&m_idleTimer, &QTimer::timeout, m_socket, &QAbstractSocket::disconnectFromHost);
        connect(socket, &QIODevice::readyRead, this, &RequestGate::look);
        connect(socket, &QIODevice::bytesWritten, this, &RequestGate::idleIfDone);
        idleIfDone();
    }
    ~RequestGate() override { release(); }

    void answerWritten()
    {
        if (m_unanswered > 0)
            --m_unanswered;
        idleIfDone();
    }

private:
    // Sees the bytes that arrived since the last look, without taking them: the HTTP layer reads
    // them right after.
    void look()
    {
        m_idleTimer.stop();
        const QByteArray chunk = m_socket->peek(m_socket->bytesAvailable());
        qsizetype pos = 0;
        while (pos < chunk.size()) {
            if (m_bodyLeft > 0) {
                const qsizetype taken = qsizetype(qMin<qint64>(m_bodyLeft, chunk.size() - pos));
                m_bodyLeft -= taken;
                pos += taken;
                if (m_bodyLeft == 0)
                    requestComplete();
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
            const qsizetype end = headEnd(m_head, qMax<qsizetype>(0, before - 3));
            if (end < 0 || end > m_limits.maxHeadBytes) {
                if (m_head.size() > m_limits.maxHeadBytes)
                    refuse(431, errors::RequestTooLarge,
                           QStringLiteral("request headers larger than %1 bytes").arg(m_limits.maxHeadBytes));
                return;
            }
            pos += end - before;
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
            if (heldBytes() + framing.length > m_limits.maxHeldBodyBytes) {
                refuse(
                    503, errors::ServiceBusy,
                    QStringLiteral("open requests hold %1 bytes already; send the body again later").arg(heldBytes()));
                return;
            }
            m_lastHead = m_head.left(end);
            m_head.clear();
            if (framing.length == 0) {
                requestComplete();
                continue;
            }
            m_bodyLeft = framing.length;
            m_held = framing.length;
            heldBytes() += m_held;
            m_bodyTimer.start(int(qMin<qint64>(
                INT_MAX, m_limits.bodyTimeoutMs + framing.length * 1000 / RequestLimits::kMinBodyBytesPerSecond)));
        }
    }

    // The request is all in: the HTTP layer answers it now.
    void requestComplete()
    {
        m_bodyTimer.stop();
        release();
        ++m_unanswered;
    }

    void release()
    {
        heldBytes() -= m_held;
        m_held = 0;
    }

    // Between requests, every answer out of the socket: the connection may stay silent only so long.
    void idleIfDone()
    {
        if (m_closing || m_unanswered > 0 || m_bodyLeft > 0 || !m_head.isEmpty() || m_socket->bytesToWrite() > 0)
            return;
        m_idleTimer.start(m_limits.idleTimeoutMs);
    }

    // Ends the connection's life in the HTTP layer: it reads nothing more of it.
    void stopHttpLayer()
    {
        m_closing = true;
        for (QTimer* timer : {&m_headTimer, &m_bodyTimer, &m_idleTimer})
            timer->stop();
        release();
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

    // A request that stopped coming, in its head or its body: logged with what it was, then cut.
    void closeUnfinished(const QString& why)
    {
        const QByteArray head = m_head.isEmpty() ? m_lastHead : m_head;
        stopHttpLayer();
        const RequestLine line = requestLineOf(head);
        logRequest(line.method, m_tls, line.path, why);
        m_socket->abort();
    }

    QTcpSocket* m_socket;
    RequestLimits m_limits;
    bool m_tls = false;
    bool m_closing = false;
    QTimer m_headTimer;
    QTimer m_bodyTimer;
    QTimer m_idleTimer;
    QByteArray m_head;     // the head of the current request so far, at most the limit and 4 bytes
    QByteArray m_lastHead; // the head of the request whose body is coming
    qint64 m_bodyLeft = 0; // bytes of the current request's body still to come
    qint64 m_held = 0;     // what this connection's body adds to heldBytes()
    int m_unanswered = 0;  // complete requests whose answer has not been written yet
};

} // namespace

void guardRequests(QTcpSocket* socket, const RequestLimits& limits) { new RequestGate(socket, limits); }

void answerWritten(QTcpSocket* socket)
{
    if (auto* gate = socket
                         ? socket->findChild<RequestGate*>(QStringLiteral("request gate"), Qt::FindDirectChildrenOnly)
                         : nullptr)
        gate->answerWritten();
}

qint64 heldBodyBytes() { return heldBytes(); }

} // namespace service
