#include "Folders.h"
#include "TempHome.h"
#include "core/AppVars.h"
#include "core/WeiboData.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <sqlite3.h>

TESTSUPPORT_TEMP_HOME;

namespace {

// The prepared database comes from the build's resources folder.
const bool kBuiltResources = (qunsetenv("CORVANE_RESOURCES"), true);

QString storeFile(const QString& userId) { return kit::Folders::documents() + "/data1.0_" + userId + ".xml"; }

// The keys are the ones the store reads: id comes back as uid, screen_name as nick and
// profile_image_url as portrait.
QVariantMap user(const QString& id, const QString& name, const QString& portrait = QString())
{
    return {{"id", id}, {"screen_name", name}, {"profile_image_url", portrait}};
}

void logIn(const QString& id) { AppVars::standardVars()->setUserInfo({{"id", id}, {"screen_name", "me"}}); }

// Every path under the temporary home, to prove a refused id wrote nothing anywhere.
QStringList filesUnderTempHome()
{
    QStringList files;
    // Hidden entries are included because a stray dot file would otherwise escape the
    // before-and-after comparison.
    QDirIterator it(testsupport::tempHome().path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        files << it.next();
    // QDirIterator promises no order, and the snapshots are compared as lists.
    files.sort();
    return files;
}

// Each test works on a store of its own id, so tests do not see each other's rows.
class AtUserStore : public ::testing::Test {
protected:
    static QString freshId()
    {
        // The counter is shared by the whole process, so the first id is 1001 and none repeats
        // within a run. Plain digits also pass the store's check for a decimal number.
        static int next = 1000;
        return QString::number(++next);
    }
};

TEST_F(AtUserStore, PreparedDatabaseIsBuiltAsAResource)
{
    EXPECT_FALSE(kit::Folders::pathForResource("weibo", "xml").isEmpty());
}

TEST_F(AtUserStore, StoresAUserOnceAndNeverUpdatesIt)
{
    WeiboData store(freshId());
    ASSERT_NE(store.db(), nullptr);

    store.insertUser2AtCache(user("42", "小明", "http://pic/1"));
    store.insertUser2AtCache(user("42", "Renamed", "http://pic/2"));

    EXPECT_EQ(store.getRepeatUidAtUsers("42"), 1);
    const QVariantList users = store.getAtCacheUsers();
    ASSERT_EQ(users.size(), 1);
    // clang-format off
    const QVariantMap expected{{"uid", "42"}, {"nick", "小明"}, {"portrait", "http://pic/1"}, {"vip", "0"},
                               {"FirstLetter", "x"}, {"pinyinFirstLetters", "xm"}};
    // clang-format on
    EXPECT_EQ(users.first().toMap(), expected);
}

TEST_F(AtUserStore, ListOfUsersIsStoredFromTheLastToTheFirst)
{
    WeiboData store(freshId());
    // Walking from the back stores Other, then Last; First then meets an existing uid 7 and is
    // dropped. Reading sorts by first letter, so L comes before O although Other was stored first.
    store.insertUsers2AtCache({user("7", "First"), user("7", "Last"), user("8", "Other")});

    const QVariantList users = store.getAtCacheUsers();
    ASSERT_EQ(users.size(), 2);
    EXPECT_EQ(users[0].toMap().value("nick"), "Last");
    EXPECT_EQ(users[1].toMap().value("nick"), "Other");
}

TEST_F(AtUserStore, UserWithoutScreenNameIsNotStored)
{
    WeiboData store(freshId());
    store.insertUser2AtCache(user("9", ""));
    // A missing screen_name key must count the same as an empty one.
    store.insertUser2AtCache({{"id", "10"}});

    EXPECT_EQ(store.getRepeatUidAtUsers("9"), 0);
    EXPECT_TRUE(store.getAtCacheUsers().isEmpty());
}

TEST_F(AtUserStore, FirstLettersKeepEverythingButTheTablesCharacters)
{
    // U+4DFF and U+9FA6 lie just outside the letter table, which runs from U+4E00 to U+9FA5. For
    // such characters the store keeps the character itself, not the '#' that pinyinFirstLetter
    // returns.
    const struct {
        QString name;
        QString firstLetter;
        QString pinyinFirstLetters;
    } cases[] = {
        {"Tom", "T", "Tom"},
        {"7days", "7", "7days"},
        {QString::fromUtf16(u"\u9FA6x"), QString::fromUtf16(u"\u9FA6"), QString::fromUtf16(u"\u9FA6x")},
        {QString::fromUtf16(u"\u4DFF一"), QString::fromUtf16(u"\u4DFF"), QString::fromUtf16(u"\u4DFFy")},
        {"小明Tom", "x", "xmTom"},
        {"一龥", "y", "yy"},
        {"😀小", "😀", "😀x"}, // a first character beyond 16 bits stays whole
    };
    WeiboData store(freshId());
    int id = 0;
    for (const auto& c : cases)
        store.insertUser2AtCache(user(QString::number(++id), c.name));

    // Rows come back sorted by first letter, not in the order of the cases, so each is looked up
    // by its name.
    QMap<QString, QVariantMap> byNick;
    for (const QVariant& row : store.getAtCacheUsers())
        byNick.insert(row.toMap().value("nick").toString(), row.toMap());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        ASSERT_TRUE(byNick.contains(c.name));
        EXPECT_EQ(byNick[c.name].value("FirstLetter").toString(), c.firstLetter);
        EXPECT_EQ(byNick[c.name].value("pinyinFirstLetters").toString(), c.pinyinFirstLetters);
    }
}

TEST_F(AtUserStore, ListHoldsTheFirst300ByFirstLetter)
{
    WeiboData store(freshId());
    ASSERT_NE(store.db(), nullptr);
    // One transaction around the 301 inserts spares SQLite a separate commit for each.
    sqlite3_exec(store.db(), "begin", nullptr, nullptr, nullptr);
    store.insertUser2AtCache(user("1", "小王")); // x: sorts last, so it falls outside the 300
    for (int i = 0; i < 300; ++i)
        store.insertUser2AtCache(user(QString::number(100 + i), QString("b%1").arg(i)));
    sqlite3_exec(store.db(), "commit", nullptr, nullptr, nullptr);

    const QVariantList users = store.getAtCacheUsers();
    ASSERT_EQ(users.size(), 300);
    for (const QVariant& row : users)
        EXPECT_EQ(row.toMap().value("FirstLetter"), "b");
    // The 301st row is cut from the list only; it is still in the table.
    EXPECT_EQ(store.getRepeatUidAtUsers("1"), 1);
}

TEST_F(AtUserStore, RowsSurviveReopeningTheFile)
{
    const QString id = freshId();
    // The temporary is destroyed at the end of the statement, so the next line reads the file
    // through a new object.
    WeiboData(id).insertUser2AtCache(user("5", "Ann"));
    EXPECT_EQ(WeiboData(id).getAtCacheUsers().size(), 1);
}

TEST_F(AtUserStore, FirstLoginCreatesTheAccountsFileFromTheResource)
{
    const QString id = freshId();
    ASSERT_FALSE(QFileInfo::exists(storeFile(id)));
    logIn(id);
    WeiboData::standardInstance();
    WeiboData::assureUserName(id); // reopens when an earlier test left another account's store

    WeiboData* store = WeiboData::standardInstance();
    EXPECT_EQ(store->userName(), id);
    EXPECT_TRUE(QFileInfo(storeFile(id)).isFile());
    store->insertUser2AtCache(user("3", "Bo"));
    EXPECT_EQ(store->getRepeatUidAtUsers("3"), 1);
}

TEST_F(AtUserStore, AssureUserNameKeepsTheStoreOfTheSameAccountAndReopensForAnother)
{
    const QString first = freshId();
    logIn(first);
    WeiboData::standardInstance();
    WeiboData::assureUserName(first);
    WeiboData* store = WeiboData::standardInstance();
    ASSERT_EQ(store->userName(), first);

    // An open transaction would not survive a reopening of the database.
    sqlite3_exec(store->db(), "begin", nullptr, nullptr, nullptr);
    store->insertUser2AtCache(user("11", "Kept"));
    WeiboData::assureUserName(first);
    ASSERT_EQ(WeiboData::standardInstance(), store);
    // Autocommit is 0 while a transaction is open. The equal pointer alone would not show that the
    // connection was kept, since the same object could have reopened its database.
    EXPECT_EQ(sqlite3_get_autocommit(store->db()), 0);
    sqlite3_exec(store->db(), "commit", nullptr, nullptr, nullptr);

    const QString second = freshId();
    logIn(second);
    WeiboData::assureUserName(second);
    // Fetched again because the switch may have replaced the instance.
    store = WeiboData::standardInstance();
    EXPECT_EQ(store->userName(), second);
    EXPECT_EQ(store->getRepeatUidAtUsers("11"), 0);
    EXPECT_TRUE(QFileInfo::exists(storeFile(second)));
}

TEST_F(AtUserStore, NonDecimalIdOpensNoStoreAndWritesNothing)
{
    WeiboData::standardInstance(); // the documents folder exists before the snapshot
    const QStringList before = filesUnderTempHome();
    // The full-width １２ are digits to Unicode and to QChar::isDigit, so the check has to accept
    // ASCII digits only.
    for (const QString& id : {QString(), QString("12a"), QString("../1"), QString("1/../../2"), QString("-5"),
                              QString(" 12"), QString::fromUtf16(u"１２"), QString("1%2F..")}) {
        SCOPED_TRACE(id.toStdString());
        ::testing::internal::CaptureStderr();
        WeiboData store(id);
        // The copy step is also called directly, as it must refuse the id by itself and not rely
        // on the constructor.
        store.createEditableCopyOfDatabaseIfNeededForUser(id);
        store.insertUser2AtCache(user("1", "Tom"));
        const std::string log = ::testing::internal::GetCapturedStderr();

        EXPECT_EQ(store.db(), nullptr);
        EXPECT_EQ(store.userName(), id);
        EXPECT_TRUE(store.getAtCacheUsers().isEmpty());
        EXPECT_EQ(store.getRepeatUidAtUsers("1"), 0);
        EXPECT_NE(log.find(id.isEmpty() ? "no user id" : "not a decimal number"), std::string::npos) << log;
    }
    EXPECT_EQ(filesUnderTempHome(), before);
}

TEST_F(AtUserStore, MissingResourceLeavesNoFileSoALaterStartStillCopiesIt)
{
    QTemporaryDir emptyResources;
    const QString id = freshId();
    // The variable redirects the resource lookup to an empty folder, so there is nothing to copy.
    qputenv("CORVANE_RESOURCES", emptyResources.path().toUtf8());
    {
        WeiboData store(id);
        // EXPECT rather than ASSERT matters here: an early return would leave the variable set for
        // later tests.
        EXPECT_EQ(store.db(), nullptr);
        store.insertUser2AtCache(user("1", "Tom"));
        EXPECT_TRUE(store.getAtCacheUsers().isEmpty());
    }
    qunsetenv("CORVANE_RESOURCES");
    EXPECT_FALSE(QFileInfo::exists(storeFile(id)));

    // Same id as before: a file left by the failed start would have been taken for the account's
    // store, and the copy skipped.
    WeiboData store(id);
    store.insertUser2AtCache(user("1", "Tom"));
    EXPECT_EQ(store.getAtCacheUsers().size(), 1);
}

} // namespace
