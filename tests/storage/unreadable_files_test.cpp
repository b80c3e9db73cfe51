// A stored file that cannot be read is moved aside, kept with its bytes and never overwritten;
// its reader starts from the defaults (or the prepared database), and the application is told
// once per file.
#include "core/CacheManager.h"
#include "core/WeiboData.h"

#include "Folders.h"
#include "NotificationCenter.h"
#include "Settings.h"
#include "StoredFiles.h"
#include "TempHome.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

namespace {

// The prepared at-user database comes from the build's resources folder.
const bool kBuiltResources = (qunsetenv("CORVANE_RESOURCES"), qunsetenv("CORVANE_SETTINGS"), true);

void put(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The files kept aside for `path`, oldest name first.
QStringList keptAside(const QString& path)
{
    const QFileInfo info(path);
    QStringList kept;
    for (const QString& name :
         QDir(info.absolutePath()).entryList({info.fileName() + ".unreadable-*"}, QDir::Files, QDir::Name))
        kept << info.absolutePath() + "/" + name;
    return kept;
}

struct Store {
    const char* name;
    std::function<QString()> path;
    QByteArray unreadable;
    // Reads the file as a start would and uses it; true when it works from its defaults.
    std::function<bool()> startAndUse;
};

} // namespace

TEST(UnreadableFiles, AreKeptAsideAndTheStoreStartsAgainSaidOncePerFile)
{
    testsupport::tempHome();
    const QString userId = QStringLiteral("1000000002");
    const Store stores[] = {
        {"user defaults (the login info)", [] { return kit::UserDefaults::standard().filePath(); },
         "<plist version=\"1.0\"><dict><key>appUserLoginInfo</key><dict><key>id</key>",
         [] {
             auto& defaults = kit::UserDefaults::standard();
             defaults.reload();
             if (defaults.objectForKey(QStringLiteral("appUserLoginInfo")).isValid())
                 return false;
             defaults.setObject(QStringLiteral("1"), QStringLiteral("app_last_alert_time"));
             return defaults.synchronize();
         }},
        {"user defaults emptied by a full disk", [] { return kit::UserDefaults::standard().filePath(); }, "",
         [] {
             kit::UserDefaults::standard().reload();
             return kit::UserDefaults::standard().synchronize();
         }},
        // A list of its own: the accounts list's tests in this program set theirs aside already.
        {"accounts list", [] { return kit::Folders::documents() + QStringLiteral("/cache_UNREADABLE_TEST"); },
         "<plist version=\"1.0\"><array><dict><key>id</key>",
         [] {
             CacheManager::resetForTesting();
             CacheManager* list = CacheManager::getManager(QStringLiteral("UNREADABLE_TEST"));
             const bool started = list->getItems().isEmpty() && list->addItem(QVariantMap{{"id", "1000000003"}});
             CacheManager::resetForTesting();
             return started;
         }},
        {"settings file", [] { return kit::Settings::filePath(); },
         "[service]\napiHost=10.9.9.9:1\n\x01\x7f not a line of settings\n",
         [] {
             kit::Settings::reload();
             return kit::Settings::text(QStringLiteral("service/apiHost"), QStringLiteral("default")) ==
                    QStringLiteral("default");
         }},
        {"at-user store", [&] { return kit::Folders::documents() + QStringLiteral("/data1.0_%1.xml").arg(userId); },
         QByteArray("SQLite format 3\0", 16) + QByteArray(2000, '\x5a'),
         [&] {
             WeiboData store(userId);
             store.insertUser2AtCache({{"id", "1000000003"}, {"screen_name", QStringLiteral("小伙伴阿明")}});
             const QVariantList users = store.getAtCacheUsers();
             return users.size() == 1 && users.first().toMap().value("nick").toString() == QStringLiteral("小伙伴阿明");
         }},
    };

    QMap<QString, int> told;
    auto observer = kit::NotificationCenter::defaultCenter().addObserver(
        kit::StoredFiles::kSetAsideNotification,
        [&](const QVariant& object) { ++told[object.toMap().value("path").toString()]; });

    for (const Store& store : stores) {
        SCOPED_TRACE(store.name);
        const QString path = store.path();
        const QStringList before = keptAside(path);
        put(path, store.unreadable);
        EXPECT_TRUE(store.startAndUse()) << "the store did not start again from its defaults";
        const QStringList after = keptAside(path);
        EXPECT_EQ(after.size(), before.size() + 1) << "the unreadable file was not kept aside";
        if (after.size() == before.size() + 1) {
            EXPECT_EQ(bytesOf(after.last()), store.unreadable);
        }
        // Earlier files kept aside stay as they were.
        for (const QString& earlier : before)
            EXPECT_TRUE(QFile::exists(earlier));
        EXPECT_EQ(told.value(path), 1);
    }
}
