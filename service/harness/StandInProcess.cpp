#include "StandInProcess.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QSslCertificate>
#include <QTimer>
#include <QUrlQuery>

#include <csignal>
#include <sys/prctl.h>

namespace servicetest {

void ensureCoreApplication()
{
    if (QCoreApplication::instance())
        return;
    // QCoreApplication keeps references to argc and argv, so they are static and outlive this
    // call.
    static int argc = 1;
    static char name[] = "corvane-test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv); // lives as long as the test program
}

QString StandInProcess::executable() { return QStringLiteral(CORVANE_SERVICE_EXECUTABLE); }

StandInProcess::StandInProcess() { ensureCoreApplication(); }

StandInProcess::~StandInProcess() { stop(); }

bool StandInProcess::start(const QStringList& extraArguments)
{
    if (!m_dir)
        m_dir = std::make_unique<QTemporaryDir>();
    m_output.clear();
    m_process = std::make_unique<QProcess>();
    m_process->setProgram(executable());
    // A test program that crashes takes its service down with it.
    m_process->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    m_process->setArguments(
        QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir()} +
        extraArguments);
    m_process->start();
    if (!m_process->waitForStarted(10000)) {
        m_error = QStringLiteral("cannot start %1: %2").arg(executable(), m_process->errorString());
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        m_output += m_process->readAllStandardOutput();
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(m_output));
        if (m.hasMatch()) {
            m_port = quint16(m.captured(1).toUInt());
            return true;
        }
        if (m_process->state() != QProcess::Running) {
            m_error =
                QStringLiteral("corvane-service ended: %1").arg(QString::fromUtf8(m_process->readAllStandardError()));
            return false;
        }
        m_process->waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 500))));
    }
    m_error = QStringLiteral("corvane-service did not start listening in time");
    return false;
}

// A process that was never started or has already ended gives false, so a crash during the test
// does not pass for an orderly stop.
bool StandInProcess::stop()
{
    if (!m_process || m_process->state() == QProcess::NotRunning)
        return false;
    m_process->terminate(); // SIGTERM
    if (!m_process->waitForFinished(15000)) {
        // After 15 seconds without an exit the child is killed, and the result is false even
        // though it is gone.
        m_process->kill();
        m_process->waitForFinished(5000);
        return false;
    }
    // Fetches what was printed while closing down, such as the final "stopped" line, for output().
    m_output += m_process->readAllStandardOutput();
    return m_process->exitStatus() == QProcess::NormalExit && m_process->exitCode() == 0;
}

bool StandInProcess::isRunning() const { return m_process && m_process->state() == QProcess::Running; }

QString StandInProcess::dataDir() const { return m_dir ? m_dir->filePath(QStringLiteral("data")) : QString(); }

QString StandInProcess::caFile() const { return dataDir() + QStringLiteral("/tls/cert.pem"); }

QString StandInProcess::apiHost() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

QString StandInProcess::httpBase() const { return QStringLiteral("http://") + apiHost(); }

QString StandInProcess::httpsBase() const { return QStringLiteral("https://") + apiHost(); }

QString StandInProcess::companionBaseUrl() const { return httpsBase() + QStringLiteral("/companion/"); }

// Reads the certificate file at each call. If it cannot be opened, just the default authorities
// remain, and https requests to the service fail their certificate check.
QSslConfiguration StandInProcess::sslConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QFile file(caFile());
    if (file.open(QIODevice::ReadOnly))
        configuration.addCaCertificates(QSslCertificate::fromData(file.readAll(), QSsl::Pem));
    return configuration;
}

// Const for callers although it drains the pipe, which is why m_output is mutable.
QByteArray StandInProcess::output() const
{
    if (m_process)
        m_output += m_process->readAllStandardOutput();
    return m_output;
}

bool StandInProcess::control(const QByteArray& path, const QList<QPair<QString, QString>>& fields)
{
    QUrlQuery form;
    for (const auto& [key, value] : fields)
        form.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(key)),
                          QString::fromUtf8(QUrl::toPercentEncoding(value)));
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(httpBase() + QStringLiteral("/control/") + QString::fromLatin1(path)));
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/x-www-form-urlencoded"));
    QNetworkReply* reply = manager.post(request, form.query(QUrl::FullyEncoded).toUtf8());
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    QTimer::singleShot(15000, &loop, &QEventLoop::quit);
    loop.exec();
    const bool ok = reply->isFinished() && reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() == 200;
    if (!ok)
        m_error = QString::fromUtf8(reply->readAll());
    reply->abort();
    reply->deleteLater();
    return ok;
}

// The field names are those of the --fault option. All five are sent for each kind: a call with
// count 2 and nothing further also sends status=500 and delay_ms=2000 from the declared defaults.
bool StandInProcess::addFault(const QString& path, const QString& kind, int count, int status, int delayMs)
{
    return control("faults", {{QStringLiteral("path"), path},
                              {QStringLiteral("kind"), kind},
                              {QStringLiteral("count"), QString::number(count)},
                              {QStringLiteral("status"), QString::number(status)},
                              {QStringLiteral("delay_ms"), QString::number(delayMs)}});
}

bool StandInProcess::clearFaults() { return control("faults/clear", {}); }

bool StandInProcess::setAppInfo(const QList<QPair<QString, QString>>& entries) { return control("app-info", entries); }

} // namespace servicetest
