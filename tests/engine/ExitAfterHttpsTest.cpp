// A program that loaded over https ends quietly: the network managers go while the application
// object still exists, so closing their pooled TLS connections warns of nothing.
#include "StandInProcess.h"

#include <net/TlsTrust.h>
#include <net/UrlConnection.h>
#include <net/UrlRequest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

QStringList& warnings()
{
    static QStringList seen;
    return seen;
}

void keepWarnings(QtMsgType type, const QMessageLogContext&, const QString& message)
{
    if (type != QtDebugMsg && type != QtInfoMsg)
        warnings().append(message);
}

struct Load : kit::UrlConnectionDelegate {
    bool ended = false;
    void connectionDidFinishLoading(kit::UrlConnection*) override { ended = true; }
    void didFailWithError(kit::UrlConnection*, const kit::NetError&) override { ended = true; }
};

} // namespace

TEST(NetworkAtExit, TheApplicationObjectGoesWithoutAWarningAfterHttps)
{
    static int argc = 1;
    static char name[] = "engine_exit_after_https";
    static char* argv[] = {name, nullptr};
    {
        QCoreApplication app(argc, argv);
        servicetest::StandInProcess service;
        ASSERT_TRUE(service.start()) << service.errorText().toStdString();
        kit::setExtraTrustedCaFile(service.caFile());
        Load load;
        kit::UrlRequest request(QUrl(service.httpsBase() + QStringLiteral("/companion/")));
        kit::UrlConnection connection(request, &load);
        QElapsedTimer clock;
        clock.start();
        while (!load.ended && clock.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        ASSERT_TRUE(load.ended);
        qInstallMessageHandler(keepWarnings);
    }
    qInstallMessageHandler(nullptr);
    EXPECT_TRUE(warnings().isEmpty()) << warnings().join(QLatin1Char('\n')).toStdString();
}
