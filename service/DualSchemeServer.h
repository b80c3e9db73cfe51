#pragma once
// A loopback listener that serves plain HTTP and TLS on one port: the first byte a client sends
// tells them apart (a TLS handshake starts with the record type 0x16, an HTTP request with a
// letter). Sockets are handed on only once they are ready: plain ones at once, TLS ones after the
// handshake, so the HTTP layer above never sees the difference; each under a request gate.
#include "RequestGate.h"

#include <QSslConfiguration>
#include <QTcpServer>

namespace service {

class DualSchemeServer : public QTcpServer {
    Q_OBJECT
public:
    DualSchemeServer(const QSslConfiguration& tls, const RequestLimits& limits, QObject* parent = nullptr);

    // How long a connection may stay silent before its first byte, or in its TLS handshake.
    static constexpr int kGreetingTimeoutMs = 30000;

protected:
    void incomingConnection(qintptr descriptor) override;

private:
    void startTls(class QSslSocket* socket);
    void handOver(QTcpSocket* socket);

    QSslConfiguration m_tls;
    RequestLimits m_limits;
};

} // namespace service
