#include "CredentialStore.h"
#include "NotificationCenter.h"
#include "TempHome.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QThread>
#include <QUuid>
#include <gtest/gtest.h>

TESTSUPPORT_TEMP_HOME;

namespace {
bool expectKeyring()
{
    return qEnvironmentVariableIsSet("CORVANE_REQUIRE_KEYRING") &&
           !qEnvironmentVariableIsSet("CORVANE_EXPECT_NO_KEYRING");
}
} // namespace

TEST(CredentialStore, AddReadReplaceDelete)
{
    const QString name = "test-item-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString secret = "s3cret-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    EXPECT_FALSE(kit::CredentialStore::item(name).has_value());
    ASSERT_TRUE(kit::CredentialStore::setItem(name, secret));
    EXPECT_EQ(kit::CredentialStore::item(name).value_or(QString()), secret);
    ASSERT_TRUE(kit::CredentialStore::setItem(name, secret + "2"));
    EXPECT_EQ(kit::CredentialStore::item(name).value_or(QString()), secret + "2");
    EXPECT_TRUE(kit::CredentialStore::removeItem(name));
    EXPECT_FALSE(kit::CredentialStore::item(name).has_value());
    EXPECT_TRUE(kit::CredentialStore::removeItem(name)); // removing what is not there is fine

    if (qEnvironmentVariableIsSet("CORVANE_EXPECT_NO_KEYRING")) {
        EXPECT_FALSE(kit::CredentialStore::usesKeyring());
    } else if (expectKeyring()) {
        EXPECT_TRUE(kit::CredentialStore::usesKeyring()) << "the test session's keyring did not answer";
    }
}

TEST(CredentialStore, SecretsNeverReachAFile)
{
    const QString secret = "never-on-disk-" + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ASSERT_TRUE(kit::CredentialStore::setItem("disk-check", secret));
    // Searched while the item is still stored; after the removal a written copy might already be
    // gone and the check would prove less.
    EXPECT_FALSE(testsupport::allFileBytes().contains(secret.toUtf8()));
    kit::CredentialStore::removeItem("disk-check");
}

namespace {
// A session bus of its own that starts nothing on demand, so a keyring that went stays gone.
const char* const kOwnBusVariable = "CORVANE_TEST_OWN_KEYRING";
const char* const kBusConfig = R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <policy context="default"><allow send_destination="*" eavesdrop="true"/><allow eavesdrop="true"/><allow own="*"/></policy>
</busconfig>
)";

bool secretServiceAnswers()
{
    QProcess ask;
    ask.start(QStringLiteral("dbus-send"),
              {"--session", "--print-reply", "--dest=org.freedesktop.DBus", "/org/freedesktop/DBus",
               "org.freedesktop.DBus.NameHasOwner", "string:org.freedesktop.secrets"});
    return ask.waitForFinished(5000) && ask.readAllStandardOutput().contains("true");
}
} // namespace

TEST(CredentialStore, AKeyringLostDuringTheRunIsToldOnceAndItemsStayForTheRun)
{
    if (!qEnvironmentVariableIsSet(kOwnBusVariable)) {
        const QString run = QStandardPaths::findExecutable(QStringLiteral("dbus-run-session"));
        if (run.isEmpty() || QStandardPaths::findExecutable(QStringLiteral("gnome-keyring-daemon")).isEmpty())
            GTEST_SKIP() << "needs dbus-run-session and gnome-keyring-daemon";
        const QString config = testsupport::tempHome().filePath(QStringLiteral("bus.conf"));
        QFile file(config);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kBusConfig);
        file.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kOwnBusVariable), QStringLiteral("1"));
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(
            run,
            {QStringLiteral("--config-file=") + config, QStringLiteral("--"),
             QFileInfo(QStringLiteral("/proc/self/exe")).symLinkTarget(),
             QStringLiteral("--gtest_filter=CredentialStore.AKeyringLostDuringTheRunIsToldOnceAndItemsStayForTheRun")});
        ASSERT_TRUE(child.waitForFinished(120000));
        const QString output = QString::fromUtf8(child.readAll());
        if (output.contains(QStringLiteral("no keyring could be started")))
            GTEST_SKIP() << output.toStdString();
        EXPECT_EQ(child.exitCode(), 0) << output.toStdString();
        return;
    }

    const QString password = testsupport::tempHome().filePath(QStringLiteral("keyring-password"));
    QFile passwordFile(password);
    ASSERT_TRUE(passwordFile.open(QIODevice::WriteOnly));
    passwordFile.write("throwaway");
    passwordFile.close();
    QProcess keyring;
    keyring.setStandardInputFile(password);
    keyring.start(QStringLiteral("gnome-keyring-daemon"),
                  {QStringLiteral("--foreground"), QStringLiteral("--unlock"), QStringLiteral("--components=secrets")});
    ASSERT_TRUE(keyring.waitForStarted());
    bool answers = false;
    for (int i = 0; i < 100 && !(answers = secretServiceAnswers()); ++i)
        QThread::msleep(100);
    if (!answers)
        GTEST_SKIP() << "no keyring could be started";

    int told = 0;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(kit::CredentialStore::kKeyringLostNotification,
                                                                         [&](const QVariant&) { ++told; });
    ASSERT_TRUE(kit::CredentialStore::setItem(QStringLiteral("accessTokenKey"), QStringLiteral("before")));
    ASSERT_TRUE(kit::CredentialStore::usesKeyring());
    EXPECT_EQ(told, 0);

    keyring.kill(); // the keyring goes away while the application runs
    keyring.waitForFinished();
    EXPECT_TRUE(kit::CredentialStore::setItem(QStringLiteral("accessTokenKey"), QStringLiteral("during")));
    EXPECT_FALSE(kit::CredentialStore::usesKeyring());
    EXPECT_EQ(told, 1);
    EXPECT_EQ(kit::CredentialStore::item(QStringLiteral("accessTokenKey")), std::optional<QString>("during"));
    kit::CredentialStore::setItem(QStringLiteral("accessTokenSecret"), QStringLiteral("s"));
    kit::CredentialStore::removeItem(QStringLiteral("accessTokenSecret"));
    EXPECT_EQ(told, 1) << "said more than once";
}
