// corvane-service: the local stand-in for the microblog service and the companion service.
// One loopback port serves http and https; data, certificate and key live in the data folder.
#include "DualSchemeServer.h"
#include "FaultPlan.h"
#include "SampleData.h"
#include "SampleFollowers.h"
#include "ServiceRouter.h"
#include "StandInServer.h"
#include "Store.h"
#include "TlsIdentity.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QSocketNotifier>
#include <QStandardPaths>
#include <QTextStream>

#include <csignal>
#include <memory>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The handler writes to [1] and the event loop watches [0]. Both are -1 until quitOnTermination
// makes the pair.
int gSignalPipe[2] = {-1, -1};

// May call just async-signal-safe functions, which write() is and Qt's are not. It therefore
// leaves a byte, and the real work happens in the event loop.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
}

// SIGTERM and SIGINT end the event loop, so the store is closed properly.
void quitOnTermination(QCoreApplication& app)
{
    // Made before the handlers are installed, since they write to it. If it fails, the signals
    // keep their default action and end the process directly.
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, gSignalPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [&app] {
        char byte;
        // Takes the byte out, or the notifier would fire again and again.
        [[maybe_unused]] const ssize_t got = ::read(gSignalPipe[0], &byte, 1);
        app.quit();
    });
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    // Lets system calls that a signal interrupts carry on where the system supports it, instead of
    // failing with EINTR.
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

// Returns the exit code, so a caller can print and leave with one return statement. The test
// harness shows this text when the service ends before it listens.
int fail(const QString& message)
{
    QTextStream(stderr) << "corvane-service: " << message << Qt::endl;
    return 1;
}

} // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("corvane-service"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral(
        "Local stand-in for the microblog service and the companion service (http and https on one loopback port)."));
    parser.addHelpOption();
    const QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."),
                                        QStringLiteral("N"), QStringLiteral("18080"));
    const QCommandLineOption dataOption(
        QStringLiteral("data"), QStringLiteral("Data folder (database, certificate, key)."), QStringLiteral("DIR"),
        QDir(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation))
            .filePath(QStringLiteral("corvane-service")));
    const QCommandLineOption faultOption(
        QStringLiteral("fault"),
        QStringLiteral("A fault for the next replies of a path, e.g. path=statuses/home_timeline.xml,kind=drop,count=2 "
                       "(kinds: slow, drop, cut, garble, error, reset; fields: status, delay_ms). Repeatable."),
        QStringLiteral("FAULT"));
    const QCommandLineOption appInfoOption(
        QStringLiteral("app-info"),
        QStringLiteral("Sets a key of the companion configuration (KEY=VALUE, an empty value removes the key, "
                       "_reset=empty starts from nothing). Repeatable."),
        QStringLiteral("KEY=VALUE"));
    const QCommandLineOption headTimeoutOption(
        QStringLiteral("head-timeout-ms"),
        QStringLiteral(
            "How long a request may take to send its request line and headers before its connection closes."),
        QStringLiteral("MS"), QString::number(service::RequestLimits::kHeadTimeoutMs));
    const QCommandLineOption bodyTimeoutOption(
        QStringLiteral("body-timeout-ms"),
        QStringLiteral("How long a request body may take after its headers, besides a second for every %1 KiB, "
                       "before its connection closes.")
            .arg(service::RequestLimits::kMinBodyBytesPerSecond / 1024),
        QStringLiteral("MS"), QString::number(service::RequestLimits::kBodyTimeoutMs));
    const QCommandLineOption idleTimeoutOption(
        QStringLiteral("idle-timeout-ms"),
        QStringLiteral("How long a connection may stay silent between requests before it closes."),
        QStringLiteral("MS"), QString::number(service::RequestLimits::kIdleTimeoutMs));
    const QCommandLineOption archiveOption(
        QStringLiteral("archive-posts"),
        QStringLiteral("At first start, this many older posts by the main accounts besides the sample data "
                       "(for long paging runs; default 0)."),
        QStringLiteral("N"), QStringLiteral("0"));
    const QCommandLineOption channelsOption(
        QStringLiteral("channels"),
        QStringLiteral("How many curated channels the companion lists (default 4, the sample's; more are added "
                       "to the data as needed)."),
        QStringLiteral("N"), QStringLiteral("4"));
    parser.addOptions({portOption, dataOption, faultOption, appInfoOption, headTimeoutOption, archiveOption});
    parser.addOption(channelsOption);
    parser.addOptions({bodyTimeoutOption, idleTimeoutOption});
    const QCommandLineOption sampleFollowersOption(
        QStringLiteral("sample-followers"),
        QStringLiteral("Gives the demo account at least this many followers, adding accounts that follow it "
                       "(for long paging runs of the user lists; default: the sample's own)."),
        QStringLiteral("N"), QStringLiteral("0"));
    parser.addOption(sampleFollowersOption);
    parser.process(app);

    bool portOk = false;
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535)
        return fail(QStringLiteral("--port wants a number from 0 to 65535"));
    bool archiveOk = false;
    const int archivePosts = parser.value(archiveOption).toInt(&archiveOk);
    if (!archiveOk || archivePosts < 0 || archivePosts > 100000)
        return fail(QStringLiteral("--archive-posts wants a number from 0 to 100000"));
    bool channelsOk = false;
    const int channelCount = parser.value(channelsOption).toInt(&channelsOk);
    if (!channelsOk || channelCount < 0 || channelCount > 1000)
        return fail(QStringLiteral("--channels wants a number from 0 to 1000"));
    bool followersOk = false;
    const int sampleFollowers = parser.value(sampleFollowersOption).toInt(&followersOk);
    if (!followersOk || sampleFollowers < 0 || sampleFollowers > 100000)
        return fail(QStringLiteral("--sample-followers wants a number from 0 to 100000"));
    const QString dataDir = QDir(parser.value(dataOption)).absolutePath();
    if (!QDir().mkpath(dataDir))
        return fail(QStringLiteral("cannot make the data folder %1").arg(dataDir));
    QFile::setPermissions(dataDir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);

    service::RequestLimits limits;
    bool timeoutOk = false;
    limits.headTimeoutMs = parser.value(headTimeoutOption).toInt(&timeoutOk);
    if (!timeoutOk || limits.headTimeoutMs <= 0)
        return fail(QStringLiteral("--head-timeout-ms wants a positive number"));
    limits.bodyTimeoutMs = parser.value(bodyTimeoutOption).toInt(&timeoutOk);
    if (!timeoutOk || limits.bodyTimeoutMs <= 0)
        return fail(QStringLiteral("--body-timeout-ms wants a positive number"));
    limits.idleTimeoutMs = parser.value(idleTimeoutOption).toInt(&timeoutOk);
    if (!timeoutOk || limits.idleTimeoutMs <= 0)
        return fail(QStringLiteral("--idle-timeout-ms wants a positive number"));

    QList<service::Fault> faults;
    for (const QString& faultText : parser.values(faultOption)) {
        QString error;
        const std::optional<service::Fault> fault = service::FaultPlan::fromText(faultText, &error);
        if (!fault)
            return fail(QStringLiteral("--fault %1: %2").arg(faultText, error));
        faults.append(*fault);
    }

    QString error;
    const std::optional<service::TlsIdentity> tls = service::loadOrCreateTlsIdentity(dataDir, &error);
    if (!tls)
        return fail(error);

    // The HTTP server takes the listener over (it becomes its parent) once bound.
    auto listener = std::make_unique<service::DualSchemeServer>(tls->configuration, limits);
    if (!listener->listen(QHostAddress::LocalHost, quint16(port)))
        return fail(QStringLiteral("cannot listen on 127.0.0.1:%1: %2").arg(port).arg(listener->errorString()));
    const quint16 actualPort = listener->serverPort();

    service::ServiceConfig config;
    config.baseUrl = QStringLiteral("http://127.0.0.1:%1").arg(actualPort);
    config.channelCount = channelCount;
    try {
        service::Store store(QDir(dataDir).filePath(QStringLiteral("service.sqlite")));
        if (!store.isSeeded())
            service::seedSampleData(store, config.baseUrl, QDateTime::currentSecsSinceEpoch(), archivePosts);
        service::ensureSampleChannels(store, channelCount);
        service::addSampleFollowers(store, service::kDemoAccountId, sampleFollowers,
                                    QDateTime::currentSecsSinceEpoch());

        service::ServiceRouter router(store, config);
        for (const service::Fault& fault : faults)
            router.faults().add(fault);
        for (const QString& entry : parser.values(appInfoOption)) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            if (eq <= 0)
                return fail(QStringLiteral("--app-info wants KEY=VALUE, not %1").arg(entry));
            const QString key = entry.left(eq);
            const QString value = entry.mid(eq + 1);
            if (key == QLatin1String("_reset") && value == QLatin1String("empty"))
                router.appConfiguration().clear();
            else if (key == QLatin1String("_reset"))
                router.appConfiguration().restoreDefaults();
            else if (!router.appConfiguration().set(key, value))
                return fail(QStringLiteral("--app-info: \"%1\" cannot be an element name").arg(key));
        }

        service::StandInServer server(router);
        server.bind(listener.release());
        quitOnTermination(app);

        QTextStream out(stdout);
        out << "corvane-service listening on 127.0.0.1:" << actualPort << " (http and https)" << Qt::endl;
        out << "data folder: " << dataDir << Qt::endl;
        out << "certificate: " << tls->certificatePath << Qt::endl;
        const int code = app.exec();
        out << "corvane-service stopped" << Qt::endl;
        return code;
    } catch (const service::DatabaseError& e) {
        return fail(QString::fromUtf8(e.what()));
    }
}
