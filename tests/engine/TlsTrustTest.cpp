// The client's https trust: the stand-in's certificate is trusted only when the CA-file setting
// names it, and only as itself: a certificate its key signed for any name is refused.
#include "TempHome.h"
#include "TestCertificates.h"
#include "TestSupport.h"

#include <AppConfig.h>
#include <net/TlsTrust.h>

#include <QDir>
#include <QFile>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <gtest/gtest.h>

#include <optional>

TESTSUPPORT_TEMP_HOME;

namespace {

using enginetest::StandIn;

// A file that cannot be opened reads as empty bytes, the same as an empty file.
QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

struct Identity {
    QSslCertificate certificate;
    QSslKey key;
};

// What an attacker holding the stand-in's key would present for `names`.
std::optional<Identity> forgeWithStandInKey(const StandIn& service, const char* names)
{
    const auto pem =
        servicetest::issueCertificate(readAll(service.caFile()), readAll(service.dataDir() + "/tls/key.pem"), names);
    if (!pem)
        return std::nullopt;
    // The key type is named because QSslKey has to be told the algorithm of the PEM text; these
    // are elliptic-curve keys.
    return Identity{QSslCertificate(pem->certificate, QSsl::Pem), QSslKey(pem->key, QSsl::Ec, QSsl::Pem)};
}

// A TLS listener on 127.0.0.1 that presents one identity.
class ForgedServer : public QTcpServer {
public:
    // Port 0 lets the system pick a free one, and listening in the constructor means serverPort()
    // can be asked right away.
    explicit ForgedServer(Identity identity) : m_identity(std::move(identity)) { listen(QHostAddress::LocalHost, 0); }

protected:
    void incomingConnection(qintptr descriptor) override
    {
        // As a child of the server, the socket lives until the server is destroyed.
        auto* socket = new QSslSocket(this);
        socket->setSocketDescriptor(descriptor);
        // Certificate and key have to be set before encryption starts, or the handshake would have
        // nothing to present.
        socket->setLocalCertificate(m_identity.certificate);
        socket->setPrivateKey(m_identity.key);
        socket->startServerEncryption();
    }

private:
    Identity m_identity;
};

// Whether the client's trust accepts the server at 127.0.0.1:`port` as `name`.
bool clientAccepts(quint16 port, const QString& name)
{
    QSslSocket socket;
    // Asked for anew on each call, so the answer follows the settings in force at that moment.
    socket.setSslConfiguration(kit::clientSslConfiguration());
    // The connection always goes to the loopback address; this name is what the certificate is
    // checked against, which lets one listener be tried as "localhost" or "other.test".
    socket.setPeerVerifyName(name);
    bool encrypted = false;
    bool failed = false;
    QObject::connect(&socket, &QSslSocket::encrypted, [&] { encrypted = true; });
    QObject::connect(&socket, &QSslSocket::errorOccurred, [&] { failed = true; });
    QObject::connect(&socket, &QSslSocket::sslErrors, [&] { failed = true; });
    socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), port);
    // A handshake that neither completes nor fails within ten seconds leaves both flags false and
    // counts as not accepted.
    enginetest::waitUntil([&] { return encrypted || failed; }, 10000);
    socket.abort();
    return encrypted && !failed;
}

// With no CA-file setting, a stand-in certificate in the stand-in's default data folder must not
// count either.
void useSettingsWithoutCaFile(StandIn& service)
{
    const QString defaultFolder = QDir(qEnvironmentVariable("XDG_DATA_HOME")).filePath("corvane-service/tls");
    QDir().mkpath(defaultFolder);
    // QFile::copy() does not overwrite, so a copy left from before has to go first.
    QFile::remove(defaultFolder + "/cert.pem");
    QFile::copy(service.caFile(), defaultFolder + "/cert.pem");
    enginetest::useSettings(service.settingsPath(), service.host(), QString());
}

TEST(TlsTrust, OnlyTheStandInsOwnCertificateAndOnlyWhenTheSettingNamesIt)
{
    if (!StandIn::available())
        GTEST_SKIP() << "corvane-service not built";
    StandIn service;
    ASSERT_TRUE(service.isRunning()) << service.log().toStdString();
    const auto forgedOther = forgeWithStandInKey(service, "DNS:other.test");
    const auto forgedLoopback = forgeWithStandInKey(service, "IP:127.0.0.1,DNS:localhost");
    ASSERT_TRUE(forgedOther && forgedLoopback);
    ForgedServer otherServer(*forgedOther);
    ForgedServer loopbackServer(*forgedLoopback);

    struct Case {
        const char* what;
        quint16 port;
        const char* name;
        bool acceptedWithSetting;
    };
    const Case cases[] = {
        {"the stand-in itself", service.port(), "127.0.0.1", true},
        {"the stand-in as localhost", service.port(), "localhost", true},
        {"signed by the stand-in's key for another host", otherServer.serverPort(), "other.test", false},
        {"signed by the stand-in's key for 127.0.0.1", loopbackServer.serverPort(), "127.0.0.1", false},
    };
    for (const bool withSetting : {true, false}) {
        if (withSetting)
            enginetest::useSettings(service.settingsPath(), service.host(), service.caFile());
        else
            useSettingsWithoutCaFile(service);
        for (const Case& c : cases)
            EXPECT_EQ(clientAccepts(c.port, QString::fromLatin1(c.name)), withSetting && c.acceptedWithSetting)
                << c.what << (withSetting ? " (with the setting)" : " (without the setting)");
    }
}

} // namespace
