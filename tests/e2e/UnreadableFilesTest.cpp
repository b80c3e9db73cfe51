// A start with a stored file that cannot be read: the file is kept aside, the application starts
// from the defaults and says so once the window shows; the keyring's loss is said the same way.
#include "AppSession.h"
#include "TestSteps.h"

#include "shell/LoginViewController.h"
#include "shell/StorageNotices.h"

#include "presentation/MessageCenter.h"
#include <CredentialStore.h>
#include <NotificationCenter.h>
#include <UserDefaults.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

using UnreadableFiles = e2e::FreshStart<>;

TEST_F(UnreadableFiles, ACorruptLoginInfoIsKeptAsideAndTheStartSaysSo)
{
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QStringLiteral("demo@corvane.test"), QStringLiteral("demo123")));
    app.quit();

    const QString path = kit::UserDefaults::standard().filePath();
    const QByteArray corrupt = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>appUserLoginInfo</key><di";
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(corrupt);
    }
    app.launch();
    app.advance(0.21);
    const QFileInfo info(path);
    const QStringList kept = QDir(info.absolutePath()).entryList({info.fileName() + ".unreadable-*"}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    const QString keptAs = info.absolutePath() + "/" + kept.first();
    QFile keptFile(keptAs);
    ASSERT_TRUE(keptFile.open(QIODevice::ReadOnly));
    EXPECT_EQ(keptFile.readAll(), corrupt);
    ASSERT_EQ(kit::MessageCenter::defaultCenter().currentMessage(), StorageNotices::setAsideMessage(path, keptAs));
    ASSERT_TRUE(kit::MessageCenter::defaultCenter().messageView());
    EXPECT_TRUE(kit::MessageCenter::defaultCenter().messageView()->window()) << "said before the window showed";
    EXPECT_TRUE(app.panel<LoginViewController>());
    app.advance(0.3);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-unreadable-login-info.png")));

    // A keyring that stops answering is said the same way, once.
    kit::MessageCenter::defaultCenter().reset();
    kit::NotificationCenter::defaultCenter().postNotification(kit::CredentialStore::kKeyringLostNotification);
    EXPECT_EQ(kit::MessageCenter::defaultCenter().currentMessage(), StorageNotices::keyringLostMessage());
}

} // namespace
