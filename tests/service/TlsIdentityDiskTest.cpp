// The stand-in's certificate files on a real full disk: the start fails with the reason, and the
// key that was there stays as it was.
#include "SmallDisk.h"
#include "TempHome.h"
#include "TlsIdentity.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

TEST(StandInFiles, OnAFullDiskTheOldKeyStaysAndTheStartSaysWhy)
{
    if (!testsupport::inPrivateMounts())
        return testsupport::rerunInPrivateMounts();
    const QString data = testsupport::tempHome().filePath(QStringLiteral("stand-in"));
    testsupport::SmallDisk disk(data);
    if (!disk.isMounted())
        return;
    // A key without its certificate: both are made again at the start.
    QDir().mkpath(data + QStringLiteral("/tls"));
    const QString key = data + QStringLiteral("/tls/key.pem");
    const QByteArray oldKey = "-----BEGIN PRIVATE KEY-----\nold\n-----END PRIVATE KEY-----\n";
    {
        QFile file(key);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(oldKey);
    }
    disk.fill();

    QString error;
    EXPECT_FALSE(service::loadOrCreateTlsIdentity(data, &error).has_value());
    EXPECT_TRUE(error.contains(QStringLiteral("cannot write"))) << error.toStdString();
    QFile file(key);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), oldKey);
    EXPECT_FALSE(QFile::exists(data + QStringLiteral("/tls/cert.pem")));

    // With room the identity is made.
    disk.unfill();
    EXPECT_TRUE(service::loadOrCreateTlsIdentity(data, &error).has_value()) << error.toStdString();
}
