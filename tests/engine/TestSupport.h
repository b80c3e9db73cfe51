#pragma once
// Helpers of the engine tests: waiting on the event loop, a loopback server that records the raw
// requests it gets, the stand-in service started on a free port, and a delegate that writes
// down every callback in order.
#include <QXTwitterEngineDelegate.h>

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QProcess>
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

struct RecordedRequest {
    QByteArray method;
    QByteArray target; // path and query as sent
    QMap<QByteArray, QByteArray> headers; // names in lower case
    QByteArray body;
    QByteArray path() const;
    QByteArray query() const;
};

// A plain-HTTP server on 127.0.0.1 answering every request with `status` and `body`.
class RecordingServer {
public:
    RecordingServer();
    ~RecordingServer();
    quint16 port() const;
    QString host() const; // "127.0.0.1:<port>"
    QList<RecordedRequest> requests;
    int status = 200;
    QByteArray body = "<ok/>";
    bool answer = true; // false: read the request, never reply

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

// The stand-in service on a free loopback port with its own data folder, and a settings file
// pointing the client at it ($CORVANE_SETTINGS).
class StandIn {
public:
    static QString executable();
    static bool available() { return !executable().isEmpty(); }
    StandIn();
    ~StandIn();
    bool isRunning() const { return m_ready; }
    quint16 port() const { return m_port; }
    QString host() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString dataDir() const { return m_data.path(); }
    QString caFile() const { return m_data.path() + "/tls/cert.pem"; }
    QString log() const { return m_output; }
    QString settingsPath() const { return m_config.path() + "/settings.ini"; }

private:
    QTemporaryDir m_data;
    QTemporaryDir m_config;
    QProcess m_process;
    quint16 m_port = 0;
    bool m_ready = false;
    QString m_output;
};

// Writes the client settings for `host` (and the CA file) and points $CORVANE_SETTINGS at them.
void useSettings(const QString& path, const QString& host, const QString& caFile);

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
};

} // namespace enginetest
