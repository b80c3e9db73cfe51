#include "CredentialStore.h"
#include "Folders.h"
#include "PropertyList.h"
#include "SmallDisk.h"
#include "TempHome.h"
#include "core/CacheManager.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace {
// The id appears twice, at the top level and inside info, because the list is searched by the
// first while the second travels with the user record.
QVariantMap account(const QString& id, const QString& name, const QString& key, const QString& secret)
{
    return QVariantMap{{"id", id},
                       {"info", QVariantMap{{"id", id}, {"screen_name", name}}},
                       {"accessTokenKey", key},
                       {"accessTokenSecret", secret}};
}

// Stands in for a new program run within the same process: the list in memory is dropped and the
// next getManager() call has to build it again.
CacheManager* restarted()
{
    CacheManager::resetForTesting();
    return CacheManager::getManager("WEIBO_ACCOUNTS");
}

QStringList ids(const QVariantList& items)
{
    QStringList out;
    for (const QVariant& i : items)
        out << i.toMap().value("id").toString();
    return out;
}

class AccountsList : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary home must exist before the manager is asked for its file path, or the path
        // could point into the user's real folders.
        testsupport::tempHome();
        CacheManager::resetForTesting();
        QFile::remove(CacheManager::getManager("WEIBO_ACCOUNTS")->filePath());
        // Token pairs live outside the list file, so deleting the file does not remove them. An id
        // that a new test stores with tokens belongs in this list too, or its pair could leak into
        // later tests.
        for (const char* id : {"1000000002", "1000000003", "1000000004"})
            kit::CredentialStore::removeItem(QStringLiteral("account:WEIBO_ACCOUNTS:") + id);
        // Asking for the file path above created a manager, possibly from the previous test's
        // file; this second reset makes the test start with one built after the clean-up.
        CacheManager::resetForTesting();
    }
};
} // namespace

TEST_F(AccountsList, NewestFirstAndBackAfterARestartWithTokenPairs)
{
    CacheManager* m = CacheManager::getManager("WEIBO_ACCOUNTS");
    EXPECT_TRUE(m->getItems().isEmpty());
    EXPECT_FALSE(QFile::exists(m->filePath())) << "no file before the first save";
    m->addItem(account("1000000002", QStringLiteral("演示用户"), "k2", "s2"));
    m->addItem(account("1000000003", "friend", "k3", "s3"));
    EXPECT_EQ(ids(m->getItems()), (QStringList{"1000000003", "1000000002"}));
    EXPECT_EQ(CacheManager::getManager("OTHER_ID"), m) << "later calls return the one list whatever the id";

    m = restarted();
    ASSERT_EQ(ids(m->getItems()), (QStringList{"1000000003", "1000000002"}));
    // Index 1 is the account added first, since new ones go to the front.
    const QVariantMap second = m->getItems().at(1).toMap();
    EXPECT_EQ(second.value("accessTokenKey").toString(), "k2");
    EXPECT_EQ(second.value("accessTokenSecret").toString(), "s2");
    EXPECT_EQ(second.value("info").toMap().value("screen_name").toString(), QStringLiteral("演示用户"));

    QFile f(m->filePath());
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // Looks for the values rather than the key names, so a token stored under some other name
    // would also be caught.
    EXPECT_FALSE(bytes.contains("k2") || bytes.contains("s2") || bytes.contains("s3"))
        << "token pairs belong in the credential store, not in the file";
}

TEST_F(AccountsList, LoggingInAgainRefreshesTheTokenPairInPlace)
{
    CacheManager* m = CacheManager::getManager("WEIBO_ACCOUNTS");
    m->addItem(account("1000000002", "old name", "old-key", "old-secret"));
    m->addItem(account("1000000003", "friend", "k3", "s3"));
    // A known id is updated where it stands: 1000000002 stays second behind 1000000003 instead of
    // moving to the front or appearing twice.
    m->addItem(account("1000000002", "new name", "new-key", "new-secret"));
    EXPECT_EQ(ids(m->getItems()), (QStringList{"1000000003", "1000000002"}));

    m = restarted();
    const QVariantMap again = m->getItems().at(1).toMap();
    EXPECT_EQ(again.value("accessTokenKey").toString(), "new-key");
    EXPECT_EQ(again.value("accessTokenSecret").toString(), "new-secret");
    EXPECT_EQ(again.value("info").toMap().value("screen_name").toString(), "new name");
}

TEST_F(AccountsList, DeletingRemovesTheItemAndItsTokensAndAnUnknownIdChangesNothing)
{
    CacheManager* m = CacheManager::getManager("WEIBO_ACCOUNTS");
    m->addItem(account("1000000002", "a", "k2", "s2"));
    m->addItem(account("1000000003", "b", "k3", "s3"));
    // With the file gone, its return after deleteItem() proves that the call wrote the list, even
    // though 999 matches no account.
    QFile::remove(m->filePath());
    m->deleteItem("999");
    EXPECT_TRUE(QFile::exists(m->filePath())) << "the list is written again even when nothing matched";
    EXPECT_EQ(ids(m->getItems()), (QStringList{"1000000003", "1000000002"}));

    m->deleteItem("1000000003");
    EXPECT_FALSE(m->isItemExisted("1000000003"));
    EXPECT_TRUE(m->isItemExisted("1000000002"));
    // Checked directly in the credential store, because a pair left behind would not show in the
    // list once its item is gone.
    EXPECT_FALSE(kit::CredentialStore::item("account:WEIBO_ACCOUNTS:1000000003").has_value());
    m = restarted();
    EXPECT_EQ(ids(m->getItems()), (QStringList{"1000000002"}));
}

TEST_F(AccountsList, AnUnreadableFileGivesAnEmptyListAndItemsWithoutTokensLoadWithoutThem)
{
    const QString path = CacheManager::getManager("WEIBO_ACCOUNTS")->filePath();
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The plist breaks off after a key, so parsing fails part way through; the expected result is
    // an empty list, not a partial one.
    f.write("<plist version=\"1.0\"><array><dict><key>id</key>");
    f.close();
    EXPECT_TRUE(restarted()->getItems().isEmpty());

    // This item has no pair in the credential store. Its token entries must be absent from the map
    // altogether, not present with empty values.
    ASSERT_TRUE(kit::PropertyList::writeFile(
        path, QVariantList{QVariantMap{{"id", "1000000004"}, {"info", QVariantMap{{"id", "1000000004"}}}}}));
    const QVariantMap item = restarted()->getItems().value(0).toMap();
    EXPECT_EQ(item.value("id").toString(), "1000000004");
    EXPECT_FALSE(item.contains("accessTokenKey"));
    EXPECT_FALSE(item.contains("accessTokenSecret"));
}

TEST_F(AccountsList, TheFileIsAPlistArrayForAnIndependentReader)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    CacheManager* m = CacheManager::getManager("WEIBO_ACCOUNTS");
    m->addItem(account("1000000002", QStringLiteral("演示用户"), "k2", "s2"));
    m->addItem(account("1000000003", "friend", "k3", "s3"));
    QProcess p;
    // Python's plistlib parses the file independently of the project's own reader. Each item
    // prints as id:name:keys, and the sorted keys show that only id and info were written.
    p.start(python, {"-c",
                     "import plistlib,sys;a=plistlib.load(open(sys.argv[1],'rb'));"
                     "print(','.join(i['id']+':'+i['info']['screen_name']+':'+str(sorted(i.keys())) for i in a))",
                     m->filePath()});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
              QStringLiteral("1000000003:friend:['id', 'info'],1000000002:演示用户:['id', 'info']"));
}

TEST_F(AccountsList, ARemovalOnAFullDiskFailsAndTheAccountStaysListedAndStored)
{
    if (!testsupport::inPrivateMounts())
        return testsupport::rerunInPrivateMounts();
    testsupport::SmallDisk disk(kit::Folders::documents());
    if (!disk.isMounted())
        return;
    CacheManager* m = CacheManager::getManager("WEIBO_ACCOUNTS");
    ASSERT_TRUE(m->addItem(account("1000000002", QStringLiteral("演示用户"), "k2", "s2")));
    ASSERT_TRUE(m->addItem(account("1000000003", "friend", "k3", "s3")));
    QFile file(m->filePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    file.close();
    disk.fill();

    EXPECT_FALSE(m->deleteItem("1000000003")) << "a removal the disk refused reported success";
    EXPECT_EQ(ids(m->getItems()), (QStringList{"1000000003", "1000000002"}));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), stored);
    file.close();
    m = restarted();
    ASSERT_EQ(ids(m->getItems()), (QStringList{"1000000003", "1000000002"}));
    EXPECT_EQ(m->getItems().first().toMap().value("accessTokenKey").toString(), "k3")
        << "the token pair went although the account stayed";
}
