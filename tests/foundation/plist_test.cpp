#include "PropertyList.h"
#include "TempHome.h"
#include "UserDefaults.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTimeZone>
#include <gtest/gtest.h>

TESTSUPPORT_TEMP_HOME;

namespace {
// Brings together what is easily lost on the way: text outside ASCII, characters that XML has to
// escape, an empty string, nesting in both directions, a negative number and a boolean.
QVariantMap sampleRecord()
{
    return QVariantMap{{"id", "1000000002"},
                       {"screen_name", QStringLiteral("演示用户 <&> \"q\"")},
                       {"user", QVariantMap{{"location", QStringLiteral("北京")}, {"empty", ""}}},
                       {"lists", QVariantList{QStringLiteral("a"), QVariantMap{{"k", "v"}}}},
                       {"n", qlonglong(-42)},
                       {"flag", true}};
}
} // namespace

TEST(PropertyList, RoundTripsRecordsThroughAFile)
{
    const QString path = testsupport::tempHome().path() + "/round.plist";
    ASSERT_TRUE(kit::PropertyList::writeFile(path, sampleRecord()));
    EXPECT_EQ(kit::PropertyList::readFile(path), QVariant(sampleRecord()));
}

TEST(PropertyList, DatesWithoutAFourDigitYearAreRefusedAndTheOldFileStays)
{
    const QString path = testsupport::tempHome().path() + "/dates.plist";
    const QVariantList fine{QDateTime(QDate(2026, 12, 18), QTime(2, 32, 5), Qt::UTC)};
    ASSERT_TRUE(kit::PropertyList::writeFile(path, fine));
    EXPECT_EQ(kit::PropertyList::readFile(path), QVariant(fine));
    // Year one east of UTC is year zero in UTC, the form the file keeps.
    for (const QDateTime& bad : {QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone(8 * 3600)),
                                 QDateTime(QDate(10000, 1, 1), QTime(0, 0), Qt::UTC), QDateTime()}) {
        EXPECT_TRUE(kit::PropertyList::toXml(QVariantList{bad}).isNull()) << bad.toString().toStdString();
        // The good date stands first in the list, so this also shows that one bad entry refuses
        // the whole write and leaves no half-written file.
        EXPECT_FALSE(kit::PropertyList::writeFile(path, fine + QVariantList{bad}));
    }
    EXPECT_EQ(kit::PropertyList::readFile(path), QVariant(fine));
}

TEST(PropertyList, BrokenInputReadsAsNothing)
{
    const QByteArray whole = kit::PropertyList::toXml(sampleRecord());
    const char* bad[] = {
        "",
        "not xml at all \x01\x02",
        "<plist version=\"1.0\"><dict><key>a</key></dict></plist>",       // key without value
        "<plist version=\"1.0\"><dict><string>a</string></dict></plist>", // value without key
        "<plist version=\"1.0\"><integer>12x</integer></plist>",
        "<html><body>hi</body></html>",
        "<plist version=\"1.0\"><array><string>a</string></array><array/></plist>",
    };
    for (const char* b : bad)
        EXPECT_FALSE(kit::PropertyList::fromXml(b).isValid()) << b;
    for (int cut : {10, int(whole.size()) / 2, int(whole.size()) - 3})
        EXPECT_FALSE(kit::PropertyList::fromXml(whole.left(cut)).isValid()) << "cut at " << cut;
    QByteArray deep = "<plist version=\"1.0\">";
    for (int i = 0; i < 100000; ++i)
        deep += "<array>";
    EXPECT_FALSE(kit::PropertyList::fromXml(deep).isValid());
    EXPECT_FALSE(kit::PropertyList::readFile(testsupport::tempHome().path() + "/missing.plist").isValid());
}

TEST(PropertyList, TextXmlCannotCarryIsRefusedAndTheOldFileStays)
{
    const QString path = testsupport::tempHome().path() + "/guarded.plist";
    ASSERT_TRUE(kit::PropertyList::writeFile(path, sampleRecord()));
    // These are the two halves of one UTF-16 pair. High then low they form U+1F600, which the
    // accepted text below contains; alone or swapped they stand for no character.
    const QString highAlone(QChar(0xd83d));
    const QString lowAlone(QChar(0xde00));
    struct Case {
        const char* what;
        QVariant value;
    };
    // XML 1.0 leaves out surrogates, U+FFFF and the control characters below U+0020 other than
    // tab, line feed and carriage return. The last two cases place such text in a key and several
    // levels down, so the check has to cover the whole tree.
    const Case refused[] = {
        {"a lone high surrogate", QVariantMap{{"text", "a" + highAlone}}},
        {"a lone low surrogate", QVariantMap{{"text", lowAlone + "b"}}},
        {"a swapped pair", QVariantMap{{"text", lowAlone + highAlone}}},
        {"NUL", QVariantMap{{"text", QString(QChar(0))}}},
        {"a C0 control character", QVariantMap{{"text", QStringLiteral("x\x01y")}}},
        {"escape", QVariantMap{{"text", QStringLiteral("\x1b[0m")}}},
        {"U+FFFF", QVariantMap{{"text", QString(QChar(0xffff))}}},
        {"in a key", QVariantMap{{QStringLiteral("k\x02"), "v"}}},
        {"deep in a list", QVariantMap{{"l", QVariantList{QVariantMap{{"t", QStringList{"ok", highAlone}}}}}}},
    };
    for (const Case& c : refused) {
        EXPECT_TRUE(kit::PropertyList::toXml(c.value).isEmpty()) << c.what;
        EXPECT_FALSE(kit::PropertyList::writeFile(path, c.value)) << c.what;
        // Read again after each refusal, so a write that damaged the file is pinned to the case
        // that caused it.
        EXPECT_EQ(kit::PropertyList::readFile(path), QVariant(sampleRecord())) << c.what << ": the old file stays";
    }
    // What XML text does carry goes through unchanged.
    const QVariantMap carried{{"text", QStringLiteral("tab\tline\nreturn\r emoji \U0001F600 end \uFFFD")}};
    // The carriage return is the delicate one: an XML parser turns a literal one into a line feed,
    // so it survives only if it is written as a character reference.
    ASSERT_TRUE(kit::PropertyList::writeFile(path, carried));
    EXPECT_EQ(kit::PropertyList::readFile(path), QVariant(carried));
}

TEST(PropertyList, FilesAreReadableByAnIndependentPlistReader)
{
    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty())
        GTEST_SKIP() << "python3 not installed";
    const QString path = testsupport::tempHome().path() + "/independent.plist";
    ASSERT_TRUE(kit::PropertyList::writeFile(path, sampleRecord()));
    QProcess p;
    p.start(python, {"-c",
                     "import plistlib,sys,json;"
                     "d=plistlib.load(open(sys.argv[1],'rb'));"
                     "print(json.dumps([d['screen_name'],d['user']['location'],d['lists'][1]['k'],d['n'],d['flag']],"
                     "ensure_ascii=False))",
                     path});
    ASSERT_TRUE(p.waitForFinished(20000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    // Compared as text, so types count as well: the number must come without quotes and the flag
    // as true, not 1.
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardOutput()).trimmed(),
              QStringLiteral("[\"演示用户 <&> \\\"q\\\"\", \"北京\", \"v\", -42, true]"));
}

TEST(UserDefaults, NilRemovesAndValuesSurviveAReload)
{
    auto& d = kit::UserDefaults::standard();
    d.setObject(sampleRecord(), "appUserLoginInfo");
    d.setObject(QStringLiteral("1700000000"), "app_last_alert_time");
    d.setObject(QStringLiteral("x"), "gone");
    // An invalid QVariant plays the part of nil: it removes the value set just before.
    d.setObject(QVariant(), "gone");
    ASSERT_TRUE(d.synchronize());
    // Reads the file again, so the checks below see what was saved and not what was still in
    // memory.
    d.reload();
    EXPECT_EQ(d.objectForKey("appUserLoginInfo"), QVariant(sampleRecord()));
    EXPECT_EQ(d.stringForKey("app_last_alert_time"), "1700000000");
    EXPECT_FALSE(d.objectForKey("gone").isValid());

    // A damaged file reads as empty defaults, not as a crash.
    QFile f(d.filePath());
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The key has no value and the dictionary is never closed.
    f.write("<plist version=\"1.0\"><dict><key>a</key>");
    f.close();
    d.reload();
    EXPECT_FALSE(d.objectForKey("appUserLoginInfo").isValid());
}
