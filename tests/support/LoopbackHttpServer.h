#pragma once
// A bare HTTP/1.1 server on 127.0.0.1 for tests. Each request, once its head and body are in, goes
// to the handler, which answers at once or later with reply() (or never, to stall the client).
#include <QByteArray>
#include <QMap>
#include <QTcpServer>
#include <functional>

class QImage;
class QTcpSocket;

namespace testsupport {

struct HttpRequest {
    QByteArray method;
    QByteArray target;                    // path and query as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QByteArray path() const;
    QByteArray query() const;
};

class LoopbackHttpServer {
public:
    using Handler = std::function<void(QTcpSocket* socket, const HttpRequest& request)>;
    explicit LoopbackHttpServer(Handler handler);
    bool isListening() const { return m_server.isListening(); }
    quint16 port() const { return m_server.serverPort(); }

    // Writes a whole reply ("200 OK", type, body) and closes the connection.
    static void reply(QTcpSocket* socket, const QByteArray& status, const QByteArray& contentType,
                      const QByteArray& body);

private:
    QTcpServer m_server;
    Handler m_handler;
};

// The picture as PNG bytes, for servers that hand out images.
QByteArray pngBytes(const QImage& image);

} // namespace testsupport
