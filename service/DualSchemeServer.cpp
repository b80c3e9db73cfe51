#include "DualSchemeServer.h"

#include <QPointer>
#include <QSocketNotifier>
#include <QSslSocket>
#include <QTimer>

#include <cerrno>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace service {

namespace {
constexpr char kTlsHandshakeRecord = 0x16;
}

DualSchemeServer::DualSchemeServer(const QSslConfiguration& tls, const RequestLimits& limits, QObject* parent)
    : QTcpServer(parent), m_tls(tls), m_limits(limits)
{
}

void DualSchemeServer::incomingConnection(qintptr descriptor)
{
    // Wait for the first byte without taking it out of the kernel's buffer, so that whichever
    // socket object reads the connection later still gets every byte.
    auto* notifier = new QSocketNotifier(descriptor, QSocketNotifier::Read, this);
    auto* timeout = new QTimer(notifier);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, notifier, [notifier, descriptor] {
        delete notifier;
        ::close(int(descriptor));
    });
    connect(notifier, &QSocketNotifier::activated, this, [this, notifier, descriptor] {
        char first = 0;
        const ssize_t n = ::recv(int(descriptor), &first, 1, MSG_PEEK | MSG_DONTWAIT);
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            return;
        delete notifier; // one notifier per descriptor: the socket below makes its own
        if (n <= 0) {
            ::close(int(descriptor));
            return;
        }
        auto* socket = new QSslSocket(this);
        if (!socket->setSocketDescriptor(descriptor)) {
            delete socket;
            ::close(int(descriptor));
            return;
        }
        if (first == kTlsHandshakeRecord)
            startTls(socket);
        else
            handOver(socket);
    });
    timeout->start(kGreetingTimeoutMs);
}

void DualSchemeServer::startTls(QSslSocket* socket)
{
    socket->setSslConfiguration(m_tls);
    auto* timeout = new QTimer(socket);
    timeout->setSingleShot(true);
    connect(timeout, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    // A failed handshake (for instance a client that does not trust the certificate) ends here;
    // once handed over, the HTTP layer owns the socket and its errors.
    auto failed = std::make_shared<QMetaObject::Connection>();
    *failed = connect(socket, &QAbstractSocket::errorOccurred, this, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QSslSocket::encrypted, this, [this, socket, timeout, failed] {
        disconnect(*failed);
        timeout->stop();
        timeout->deleteLater();
        handOver(socket);
    });
    timeout->start(kGreetingTimeoutMs);
    socket->startServerEncryption();
}

void DualSchemeServer::handOver(QTcpSocket* socket)
{
    socket->setParent(nullptr);
    guardRequests(socket, m_limits);
    addPendingConnection(socket);
    emit newConnection();
}

} // namespace service
