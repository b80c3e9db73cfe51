#pragma once
// One running corvane-service for a test: a free port on 127.0.0.1, a fresh temporary data
// folder, stopped with SIGTERM when the object goes away.
//
//   servicetest::StandInProcess service;
//   ASSERT_TRUE(service.start()) << service.errorText();
//   settings: service/apiHost = service.apiHost(), service/caFile = service.caFile(), ...
#include <QByteArray>
#include <QPair>
#include <QProcess>
#include <QSslConfiguration>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

namespace servicetest {

// The values the stand-in and the client share.
inline constexpr const char* kConsumerKey = "2840021517";
inline constexpr const char* kConsumerSecret = "6f1c0b7e9a3d4c52b8e1f0a7d6c5b4a3";
inline constexpr const char* kCompanionAppId = "vevuzudivediz_ez";
inline constexpr const char* kOfficialAccountId = "1000000001";
inline constexpr const char* kDemoLogin = "demo@corvane.test";
inline constexpr const char* kDemoPassword = "demo123";
inline constexpr const char* kDemoAccountId = "1000000002";
inline constexpr const char* kFriendLogin = "friend@corvane.test";
inline constexpr const char* kFriendPassword = "friend123";
inline constexpr const char* kFriendAccountId = "1000000003";

// Makes the QCoreApplication that network classes need, when the test program has none.
void ensureCoreApplication();

class StandInProcess {
public:
    StandInProcess();
    ~StandInProcess();
    StandInProcess(const StandInProcess&) = delete;
    StandInProcess& operator=(const StandInProcess&) = delete;

    // Starts the service and waits (up to 60 s: the first start makes the sample data) until it
    // listens. `extraArguments` are passed on (--fault, --app-info). A start after stop() keeps
    // the data folder (a restart, on a new free port).
    bool start(const QStringList& extraArguments = {});
    // SIGTERM, then waits for the exit; true when it stopped by itself with exit code 0.
    bool stop();
    bool isRunning() const;
    QString errorText() const { return m_error; }

    quint16 port() const { return m_port; }
    QString dataDir() const;
    QString caFile() const;                     // the certificate the client is to trust
    QString apiHost() const;                    // "127.0.0.1:<port>"
    QString httpBase() const;                   // "http://127.0.0.1:<port>"
    QString httpsBase() const;                  // "https://127.0.0.1:<port>"
    QString companionBaseUrl() const;           // "https://127.0.0.1:<port>/companion/"
    QSslConfiguration sslConfiguration() const; // default CAs plus the stand-in's certificate
    QByteArray output() const;                  // what the service printed so far (its request log)

    // The control endpoint. Each waits for the answer and returns whether it was accepted.
    bool addFault(const QString& path, const QString& kind, int count = 1, int status = 500, int delayMs = 2000);
    bool clearFaults();
    bool setAppInfo(const QList<QPair<QString, QString>>& entries); // "_reset"=("defaults"|"empty") allowed

    static QString executable();

private:
    bool control(const QByteArray& path, const QList<QPair<QString, QString>>& fields);

    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<QProcess> m_process;
    mutable QByteArray m_output;
    quint16 m_port = 0;
    QString m_error;
};

} // namespace servicetest
