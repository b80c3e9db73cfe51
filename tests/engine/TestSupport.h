#pragma once
// Helpers of the engine tests: waiting on the event loop, a loopback server that records the raw
// requests it gets, the stand-in service started on a free port, and delegates of both clients
// that write down every callback in order.
#include <LoopbackHttpServer.h>
#include <MyNetEngineDelegate.h>
#include <QXTwitterEngineDelegate.h>
#include <StandInProcess.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QTcpServer>
#include <QTemporaryDir>
#include <functional>
#include <memory>

namespace enginetest {

// Runs the event loop until `done` holds or `limitMs` passed; returns `done()`.
bool waitUntil(const std::function<bool()>& done, int limitMs = 15000);
// Runs the event loop for a while (to show that nothing more arrives).
void spin(int ms);

using RecordedRequest = testsupport::HttpRequest;

// A plain-HTTP server on 127.0.0.1 answering every request with `status` and `body`.
class RecordingServer {
public:
    RecordingServer();
    ~RecordingServer();
    quint16 port() const;
    QString host() const; // "127.0.0.1:<port>"
    // The one request recorded so far (a test failure when there is not exactly one), then
    // forgets it.
    RecordedRequest takeOnlyRequest();
    QList<RecordedRequest> requests;
    int status = 200;
    QByteArray body = "<ok/>";
    bool answer = true; // false: read the request, never reply
    // false: the reply gives no Content-Length; its end is the end of the connection.
    bool announceLength = true;

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The stand-in service on a free loopback port with its own data folder, and a settings file
// pointing the client at it ($CORVANE_SETTINGS).
class StandIn {
public:
    static bool available();
    StandIn();
    bool isRunning() const { return m_ready; }
    quint16 port() const { return m_service.port(); }
    QString host() const { return m_service.apiHost(); }
    QString dataDir() const { return m_service.dataDir(); }
    QString caFile() const { return m_service.caFile(); }
    QString log() const { return m_service.errorText() + QString::fromUtf8(m_service.output()); }
    QString settingsPath() const { return m_config.path() + "/settings.ini"; }

private:
    servicetest::StandInProcess m_service;
    QTemporaryDir m_config;
    bool m_ready = false;
};

// Writes the client settings for `host` (and the CA file) and points $CORVANE_SETTINGS at them.
void useSettings(const QString& path, const QString& host, const QString& caFile);
// The same, with the companion service on plain HTTP at `host` (a recording server stands in for
// the https companion host).
void useSettingsWithPlainCompanion(const QString& path, const QString& host);

// Records every callback as one line, e.g. "requestSucceeded <id>" or "statuses 0 n=3".
class RecordingDelegate : public QXTwitterEngineDelegate {
public:
    QStringList events;
    QList<QVariantList> received;
    QList<kit::OAuthToken> tokens;
    QList<kit::NetError> errors;
    // When set, answers() says yes to these callbacks only.
    std::optional<QList<Callback>> onlyThese;
    std::function<void(const QString&)> onEvent;

    bool answers(Callback callback) const override;
    void connectionStarted(const QString& identifier) override;
    void requestSucceeded(const QString& identifier) override;
    void statusesReceived(const QVariantList& statuses, int responseType) override;
    void usersInfoReceived(const QVariantList& users, const QString& identifier) override;
    void userInfoReceived(const QVariantList& users, const QString& identifier) override;
    void directMessagesReceived(const QVariantList& messages, const QString& identifier) override;
    void miscInfoReceived(const QVariantList& info, const QString& identifier) override;
    void imageReceived(const QByteArray& image, const QString& identifier) override;
    void accessTokenReceived(const kit::OAuthToken& token, const QString& identifier) override;
    void userListsReceived(const QVariantList& lists, const QString& identifier) override;
    void friendShipReceived(const QVariantList& friendship, const QString& identifier) override;
    void rtCommentNumbersReceived(const QVariantList& counts, const QString& identifier) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;
    void connectionFinished(const QString& identifier) override;

    bool finished(const QString& identifier) const { return events.contains("connectionFinished " + identifier); }
    // The events of one request with the identifier cut off ("statuses" lines kept as they are).
    QStringList namesFor(const QString& identifier) const;

private:
    void add(const QString& line);
    // Keeps the records a callback brought, then writes down its line.
    void keep(const QVariantList& records, const QString& line);
};

// The companion client's callbacks as "items", "retCode", "userInfo", "appInfo" and
// "failed <description>", with the last items and dictionary received.
struct CompanionRecorder : MyNetEngineDelegate {
    QStringList events;
    std::optional<QVariantList> items;
    std::optional<QVariantMap> info;
    void onItemsReceived(const std::optional<QVariantList>& i) override;
    void onRetCodeReceived(const std::optional<QVariantMap>& i) override;
    void onUserInfoReceived(const std::optional<QVariantMap>& i) override;
    void onAppInfoReceived(const std::optional<QVariantMap>& i) override;
    void onRequestFailed(const kit::NetError& error) override;
};

} // namespace enginetest
