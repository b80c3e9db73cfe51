#include "TestSupport.h"

#include <AppConfig.h>
#include <Settings.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

namespace enginetest {

// If the condition already holds, no event is processed at all. Otherwise it is looked at again
// after each slice of about 20 ms, so a single slow event handler can carry the wait past the
// limit.
bool waitUntil(const std::function<bool()>& done, int limitMs)
{
    QDeadlineTimer deadline(limitMs);
    while (!done() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
    // Asked once more after the loop, so a condition that came true in the very last slice still
    // counts as success.
    return done();
}

void spin(int ms)
{
    QDeadlineTimer deadline(ms);
    while (!deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 10);
}

// --------------------------------------------------------------------------------------------

struct RecordingServer::Impl {
    // The handler keeps a reference to the owner and reads its fields at each request, so a test
    // may change status, body or the reply mode between two requests. The request is recorded
    // before any reply is written, and with `answer` false nothing is written here.
    explicit Impl(RecordingServer& owner)
        : server([&owner](QTcpSocket* socket, const RecordedRequest& request) {
              owner.requests.append(request);
              if (owner.answer && owner.announceLength) {
                  testsupport::LoopbackHttpServer::reply(socket, QByteArray::number(owner.status) + " X", "text/xml",
                                                         owner.body);
              } else if (owner.answer) {
                  // Without a Content-Length the client can only find the end of the body by the
                  // connection closing, which makes the disconnect below part of the reply. Qt
                  // sends the bytes still waiting to be written before it closes.
                  socket->write("HTTP/1.1 " + QByteArray::number(owner.status) +
                                " X\r\nContent-Type: text/xml\r\nConnection: close\r\n\r\n" + owner.body);
                  socket->disconnectFromHost();
              }
          })
    {
    }
    testsupport::LoopbackHttpServer server;
};

RecordingServer::RecordingServer() : d(std::make_unique<Impl>(*this)) {}

// Defined here because Impl is incomplete in the header and the unique_ptr needs the full type to
// delete it.
RecordingServer::~RecordingServer() = default;
quint16 RecordingServer::port() const { return d->server.port(); }
QString RecordingServer::host() const { return QStringLiteral("127.0.0.1:%1").arg(port()); }

RecordedRequest RecordingServer::takeOnlyRequest()
{
    // EXPECT lets the function go on and return a value. With no request, value(0) gives a
    // default-made one instead of reading out of range; with several, the first is returned and
    // the rest are dropped too.
    EXPECT_EQ(requests.size(), 1);
    const RecordedRequest request = requests.value(0);
    requests.clear();
    return request;
}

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
    // The order matters: the file is closed and the variable set before the reload reads them, and
    // the CA file is applied last, once the new settings are loaded.
    qputenv("CORVANE_SETTINGS", path.toUtf8());
    kit::Settings::reload();
    AppConfig::applyTrustedCaFile();
}

void useSettingsWithPlainCompanion(const QString& path, const QString& host)
{
    useSettings(path, host, QString());
    QFile file(path);
    file.open(QIODevice::Append);
    // The key was already written with an https address, so this relies on the later entry taking
    // effect. The second reload is needed because useSettings() has loaded the file before this
    // line was added.
    file.write("companionBaseUrl=http://" + host.toUtf8() + "/companion/\n");
    file.close();
    kit::Settings::reload();
}

bool StandIn::available() { return QFileInfo(servicetest::StandInProcess::executable()).isExecutable(); }

StandIn::StandIn()
{
    // Without the executable the object stays not running and the current settings are left alone.
    // The settings are written only after a successful start, when the service's host and CA file
    // can be asked for.
    if (!available())
        return;
    m_ready = m_service.start();
    if (m_ready)
        useSettings(settingsPath(), host(), caFile());
}

// --------------------------------------------------------------------------------------------

bool RecordingDelegate::answers(Callback callback) const { return !onlyThese || onlyThese->contains(callback); }

void RecordingDelegate::add(const QString& line)
{
    // Written down before the hook runs, so the hook finds its own line already in `events`.
    events.append(line);
    if (onEvent)
        onEvent(line);
}

void RecordingDelegate::keep(const QVariantList& records, const QString& line)
{
    // Each callback adds one entry, even when it brought no records, and does so before the hook
    // can run.
    received.append(records);
    add(line);
}

void RecordingDelegate::connectionStarted(const QString& id) { add("connectionStarted " + id); }
void RecordingDelegate::requestSucceeded(const QString& id) { add("requestSucceeded " + id); }
void RecordingDelegate::statusesReceived(const QVariantList& statuses, int type)
{
    keep(statuses, QStringLiteral("statuses %1 n=%2").arg(type).arg(statuses.size()));
}
void RecordingDelegate::usersInfoReceived(const QVariantList& users, const QString& id)
{
    keep(users, "usersInfo " + id);
}
void RecordingDelegate::userInfoReceived(const QVariantList& users, const QString& id)
{
    keep(users, "userInfo " + id);
}
void RecordingDelegate::directMessagesReceived(const QVariantList& messages, const QString& id)
{
    keep(messages, "directMessages " + id);
}
void RecordingDelegate::miscInfoReceived(const QVariantList& info, const QString& id) { keep(info, "miscInfo " + id); }
void RecordingDelegate::imageReceived(const QByteArray&, const QString& id) { add("image " + id); }
void RecordingDelegate::accessTokenReceived(const kit::OAuthToken& token, const QString& id)
{
    tokens.append(token);
    add("accessToken " + id);
}
void RecordingDelegate::userListsReceived(const QVariantList& lists, const QString& id)
{
    keep(lists, "userLists " + id);
}
void RecordingDelegate::friendShipReceived(const QVariantList& friendship, const QString& id)
{
    keep(friendship, "friendShip " + id);
}
void RecordingDelegate::rtCommentNumbersReceived(const QVariantList& counts, const QString& id)
{
    keep(counts, "rtCommentNumbers " + id);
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
        // The space in front keeps identifier "12" from matching a line that ends in "ab12". For
        // "requestSucceeded ab12" the cut leaves 21 - 4 - 1 = 16 characters, "requestSucceeded".
        // Statuses lines carry no identifier, so those of other requests are returned as well.
        if (line.endsWith(" " + identifier))
            names.append(line.left(line.size() - identifier.size() - 1));
        else if (line.startsWith("statuses "))
            names.append(line);
    }
    return names;
}

// --------------------------------------------------------------------------------------------

void CompanionRecorder::onItemsReceived(const std::optional<QVariantList>& i)
{
    events << "items";
    items = i;
}
void CompanionRecorder::onRetCodeReceived(const std::optional<QVariantMap>& i)
{
    events << "retCode";
    // The three dictionary callbacks share `info`, so a later one overwrites it; `events` tells
    // which of them came, and also tells a callback without a value from no callback.
    info = i;
}
void CompanionRecorder::onUserInfoReceived(const std::optional<QVariantMap>& i)
{
    events << "userInfo";
    info = i;
}
void CompanionRecorder::onAppInfoReceived(const std::optional<QVariantMap>& i)
{
    events << "appInfo";
    info = i;
}
void CompanionRecorder::onRequestFailed(const kit::NetError& error) { events << "failed " + error.description; }

} // namespace enginetest
