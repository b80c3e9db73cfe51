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
    static int argc = 1;
    static char name[] = "corvane-test";
    static char* argv[] = {name, nullptr};
    new QCoreApplication(argc, argv); // lives as long as the test program
}

QString StandInProcess::executable()
{
    return QStringLiteral(CORVANE_SERVICE_EXECUTABLE);
}

StandInProcess::StandInProcess()
{
    ensureCoreApplication();
}

StandInProcess::~StandInProcess()
{
    stop();
}

bool StandInProcess::start(const QStringList& extraArguments)
{
    if (!mDir)
        mDir = std::make_unique<QTemporaryDir>();
    mOutput.clear();
    mProcess = std::make_unique<QProcess>();
    mProcess->setProgram(executable());
    // A test program that crashes takes its service down with it.
    mProcess->setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGTERM); });
    mProcess->setArguments(QStringList{QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--data"), dataDir()}
                           + extraArguments);
    mProcess->start();
    if (!mProcess->waitForStarted(10000)) {
        mError = QStringLiteral("cannot start %1: %2").arg(executable(), mProcess->errorString());
        return false;
    }
    static const QRegularExpression listening(QStringLiteral("listening on 127\\.0\\.0\\.1:(\\d+)"));
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        mOutput += mProcess->readAllStandardOutput();
        const QRegularExpressionMatch m = listening.match(QString::fromUtf8(mOutput));
        if (m.hasMatch()) {
            mPort = quint16(m.captured(1).toUInt());
            return true;
        }
        if (mProcess->state() != QProcess::Running) {
            mError = QStringLiteral("corvane-service ended: %1").arg(QString::fromUtf8(mProcess->readAllStandardError()));
            return false;
        }
        mProcess->waitForReadyRead(int(std::max<qint64>(1, std::min<qint64>(deadline.remainingTime(), 500))));
    }
    mError = QStringLiteral("corvane-service did not start listening in time");
    return false;
}

bool StandInProcess::stop()
{
    if (!mProcess || mProcess->state() == QProcess::NotRunning)
        return false;
    mProcess->terminate(); // SIGTERM
    if (!mProcess->waitForFinished(15000)) {
        mProcess->kill();
        mProcess->waitForFinished(5000);
        return false;
    }
    mOutput += mProcess->readAllStandardOutput();
    return mProcess->exitStatus() == QProcess::NormalExit && mProcess->exitCode() == 0;
}

bool StandInProcess::isRunning() const
{
    return mProcess && mProcess->state() == QProcess::Running;
}

QString StandInProcess::dataDir() const
{
    return mDir ? mDir->filePath(QStringLiteral("data")) : QString();
}

QString StandInProcess::caFile() const
{
    return dataDir() + QStringLiteral("/tls/cert.pem");
}

QString StandInProcess::apiHost() const
{
    return QStringLiteral("127.0.0.1:%1").arg(mPort);
}

QString StandInProcess::httpBase() const
{
    return QStringLiteral("http://") + apiHost();
}

QString StandInProcess::httpsBase() const
{
    return QStringLiteral("https://") + apiHost();
}

QString StandInProcess::companionBaseUrl() const
{
    return httpsBase() + QStringLiteral("/companion/");
}

QSslConfiguration StandInProcess::sslConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    QFile file(caFile());
    if (file.open(QIODevice::ReadOnly))
        configuration.addCaCertificates(QSslCertificate::fromData(file.readAll(), QSsl::Pem));
    return configuration;
}

QByteArray StandInProcess::output() const
{
    if (mProcess)
        mOutput += mProcess->readAllStandardOutput();
    return mOutput;
}

bool StandInProcess::control(const QByteArray& path, const QList<QPair<QString, QString>>& fields)
{
    QUrlQuery form;
    for (const auto& [key, value] : fields)
        form.addQueryItem(QString::fromUtf8(QUrl::toPercentEncoding(key)), QString::fromUtf8(QUrl::toPercentEncoding(value)));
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
        mError = QString::fromUtf8(reply->readAll());
    reply->abort();
    reply->deleteLater();
    return ok;
}

bool StandInProcess::addFault(const QString& path, const QString& kind, int count, int status, int delayMs)
{
    return control("faults", {{QStringLiteral("path"), path},
                              {QStringLiteral("kind"), kind},
                              {QStringLiteral("count"), QString::number(count)},
                              {QStringLiteral("status"), QString::number(status)},
                              {QStringLiteral("delay_ms"), QString::number(delayMs)}});
}

bool StandInProcess::clearFaults()
{
    return control("faults/clear", {});
}

bool StandInProcess::setAppInfo(const QList<QPair<QString, QString>>& entries)
{
    return control("app-info", entries);
}

} // namespace servicetest
