#include "TestSupport.h"

#include <Settings.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QThread>

namespace enginetest {

bool waitUntil(const std::function<bool()>& done, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    return done();
}

void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

QByteArray RecordedRequest::path() const
{
    const int q = target.indexOf('?');
    return q < 0 ? target : target.left(q);
}

QByteArray RecordedRequest::query() const
{
    const int q = target.indexOf('?');
    return q < 0 ? QByteArray() : target.mid(q + 1);
}

// --------------------------------------------------------------------------------------------

struct RecordingServer::Impl {
    QTcpServer server;
};

RecordingServer::RecordingServer() : d(std::make_unique<Impl>())
{
    d->server.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&d->server, &QTcpServer::newConnection, &d->server, [this] {
        while (QTcpSocket* socket = d->server.nextPendingConnection()) {
            auto buffer = std::make_shared<QByteArray>();
            QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
                *buffer += socket->readAll();
                const int end = buffer->indexOf("\r\n\r\n");
                if (end < 0)
                    return;
                RecordedRequest request;
                const QList<QByteArray> lines = buffer->left(end).split('\n');
                const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
                request.method = first.value(0);
                request.target = first.value(1);
                for (int i = 1; i < lines.size(); ++i) {
                    const int colon = lines[i].indexOf(':');
                    if (colon > 0)
                        request.headers[lines[i].left(colon).trimmed().toLower()] = lines[i].mid(colon + 1).trimmed();
                }
                const int length = request.headers.value("content-length", "0").toInt();
                if (buffer->size() < end + 4 + length)
                    return;
                request.body = buffer->mid(end + 4, length);
                buffer->clear();
                requests.append(request);
                if (!answer)
                    return;
                socket->write("HTTP/1.1 " + QByteArray::number(status) + " X\r\nContent-Type: text/xml\r\n"
                              "Connection: close\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n\r\n"
                              + body);
                socket->disconnectFromHost();
            });
        }
    });
}

RecordingServer::~RecordingServer() = default;
quint16 RecordingServer::port() const { return d->server.serverPort(); }
QString RecordingServer::host() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

// --------------------------------------------------------------------------------------------

void useSettings(const QString& path, const QString& host, const QString& caFile)
{
    QFile file(path);
    file.open(QIODevice::WriteOnly | QIODevice::Truncate);
    QByteArray text = "[service]\n";
    text += "apiHost=" + host.toUtf8() + "\n";
    text += "searchHost=" + host.toUtf8() + "\n";
    text += "companionBaseUrl=https://" + host.toUtf8() + "/companion/\n";
    text += "clientHomeUrl=http://" + host.toUtf8() + "/client\n";
    if (!caFile.isEmpty())
        text += "caFile=" + caFile.toUtf8() + "\n";
    file.write(text);
    file.close();
    qputenv("CORVANE_SETTINGS", path.toUtf8());
    kit::Settings::reload();
}

QString StandIn::executable()
{
    const QString path = QStringLiteral(CORVANE_BINARY_DIR) + "/bin/corvane-service";
    return QFileInfo(path).isExecutable() ? path : QString();
}

StandIn::StandIn()
{
    if (!available())
        return;
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        m_port = probe.serverPort();
    }
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(executable(), {"--port", QString::number(m_port), "--data", m_data.path()});
    if (!m_process.waitForStarted(10000))
        return;
    // Ready once it answers on its port and its certificate is written.
    m_ready = waitUntil([this] {
        m_output += QString::fromUtf8(m_process.readAll());
        if (m_process.state() != QProcess::Running || !QFileInfo::exists(caFile()))
            return false;
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, m_port);
        return socket.waitForConnected(200);
    }, 20000);
    if (m_ready)
        useSettings(settingsPath(), host(), caFile());
}

StandIn::~StandIn()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.terminate();
        if (!m_process.waitForFinished(5000)) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
}

// --------------------------------------------------------------------------------------------

bool RecordingDelegate::answers(Callback callback) const
{
    return !onlyThese || onlyThese->contains(callback);
}

void RecordingDelegate::add(const QString& line)
{
    events.append(line);
    if (onEvent)
        onEvent(line);
}

void RecordingDelegate::connectionStarted(const QString& id) { add("connectionStarted " + id); }
void RecordingDelegate::requestSucceeded(const QString& id) { add("requestSucceeded " + id); }
void RecordingDelegate::statusesReceived(const QVariantList& statuses, int type)
{
    received.append(statuses);
    add(QStringLiteral("statuses %1 n=%2").arg(type).arg(statuses.size()));
}
void RecordingDelegate::usersInfoReceived(const QVariantList& users, const QString& id)
{
    received.append(users);
    add("usersInfo " + id);
}
void RecordingDelegate::userInfoReceived(const QVariantList& users, const QString& id)
{
    received.append(users);
    add("userInfo " + id);
}
void RecordingDelegate::directMessagesReceived(const QVariantList& messages, const QString& id)
{
    received.append(messages);
    add("directMessages " + id);
}
void RecordingDelegate::miscInfoReceived(const QVariantList& info, const QString& id)
{
    received.append(info);
    add("miscInfo " + id);
}
void RecordingDelegate::imageReceived(const QByteArray&, const QString& id) { add("image " + id); }
void RecordingDelegate::accessTokenReceived(const kit::OAuthToken& token, const QString& id)
{
    tokens.append(token);
    add("accessToken " + id);
}
void RecordingDelegate::userListsReceived(const QVariantList& lists, const QString& id)
{
    received.append(lists);
    add("userLists " + id);
}
void RecordingDelegate::friendShipReceived(const QVariantList& friendship, const QString& id)
{
    received.append(friendship);
    add("friendShip " + id);
}
void RecordingDelegate::rtCommentNumbersReceived(const QVariantList& counts, const QString& id)
{
    received.append(counts);
    add("rtCommentNumbers " + id);
}
void RecordingDelegate::requestFailed(const QString& id, const kit::NetError& error)
{
    errors.append(error);
    add("requestFailed " + id);
}
void RecordingDelegate::connectionFinished(const QString& id) { add("connectionFinished " + id); }

QStringList RecordingDelegate::namesFor(const QString& identifier) const
{
    QStringList names;
    for (const QString& line : events) {
        if (line.endsWith(" " + identifier))
            names.append(line.left(line.size() - identifier.size() - 1));
        else if (line.startsWith("statuses "))
            names.append(line);
    }
    return names;
}

} // namespace enginetest
