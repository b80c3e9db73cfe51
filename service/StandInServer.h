#pragma once
// The HTTP side of the stand-in: reads each request off the socket (plain or TLS, see
// DualSchemeServer), lets the router decide the answer, and writes it back, or, when a fault
// was asked for, slow, dropped, cut, garbled or as a reset. Logs one line per request, without
// secrets: no query, no headers, no body.
#include "ServiceRouter.h"

#include <QAbstractHttpServer>

namespace service {

class StandInServer : public QAbstractHttpServer {
    Q_OBJECT
public:
    explicit StandInServer(ServiceRouter& router, QObject* parent = nullptr);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    ServiceRouter& m_router;
};

} // namespace service
