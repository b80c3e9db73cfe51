// Stored files are written whole or not at all: on a real full disk the old file stays and the
// writer says it failed; a new file never replaces one that took its name meanwhile.
#include "AtomicFile.h"
#include "PropertyList.h"
#include "SmallDisk.h"
#include "TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <functional>
#include <gtest/gtest.h>

TESTSUPPORT_TEMP_HOME;

namespace {

QByteArray bytesOf(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What the folder holds besides the disk's filler: no temporary may be left behind.
QStringList entries(const QString& folder)
{
    QStringList names = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(QStringLiteral(".filler"));
    return names;
}

} // namespace

TEST(FullDisk, EveryWriterKeepsTheOldFileAndReportsTheFailure)
{
    if (!testsupport::inPrivateMounts())
        return testsupport::rerunInPrivateMounts();
    const QString folder = testsupport::tempHome().filePath(QStringLiteral("small"));
    testsupport::SmallDisk disk(folder);
    if (!disk.isMounted())
        return;

    const QString path = folder + QStringLiteral("/accounts.plist");
    const QVariantList old{QVariantMap{{"id", "1000000002"}, {"info", QVariantMap{{"screen_name", "demo"}}}}};
    ASSERT_TRUE(kit::PropertyList::writeFile(path, old));
    const QByteArray oldBytes = bytesOf(path);
    ASSERT_FALSE(oldBytes.isEmpty());
    disk.fill();

    const QByteArray bigger(3000, 'n');
    const std::pair<const char*, std::function<bool()>> writers[] = {
        {"property list",
         [&] { return kit::PropertyList::writeFile(path, QVariantList{QString::fromLatin1(bigger)}); }},
        {"replace", [&] { return kit::AtomicFile::writeFile(path, bigger) == kit::AtomicFile::Result::Written; }},
        {"one byte", [&] { return kit::AtomicFile::writeFile(path, "x") == kit::AtomicFile::Result::Written; }},
    };
    for (const auto& [name, write] : writers) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(write()) << "a write that found no space reported success";
        EXPECT_EQ(bytesOf(path), oldBytes) << "the old file did not survive";
        EXPECT_EQ(entries(folder), QStringList{QStringLiteral("accounts.plist")});
    }
    QString error;
    EXPECT_EQ(kit::AtomicFile::writeFile(folder + QStringLiteral("/new.jpg"), bigger, kit::AtomicFile::Mode::CreateNew,
                                         &error),
              kit::AtomicFile::Result::Failed);
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/new.jpg")));
    EXPECT_TRUE(error.contains(QStringLiteral("No space left"))) << error.toStdString();

    // With room again the same writer works, so the failures above were the disk's.
    disk.unfill();
    EXPECT_TRUE(kit::PropertyList::writeFile(path, QVariantList{QStringLiteral("new")}));
    EXPECT_EQ(kit::PropertyList::readFile(path), QVariant(QVariantList{QStringLiteral("new")}));
}

TEST(AtomicFile, ANewFileNeverReplacesOneThatTookItsNameBeforeTheCommit)
{
    const QString folder = testsupport::tempHome().filePath(QStringLiteral("race"));
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/20261230-220000.jpg");

    kit::AtomicFile picture(path, kit::AtomicFile::Mode::CreateNew);
    ASSERT_TRUE(picture.open());
    ASSERT_TRUE(picture.write("the saved picture"));
    {
        QFile other(path); // another program, between the name check and the commit
        ASSERT_TRUE(other.open(QIODevice::WriteOnly));
        other.write("somebody else's picture");
    }
    EXPECT_EQ(picture.commit(), kit::AtomicFile::Result::Exists);
    EXPECT_EQ(bytesOf(path), QByteArray("somebody else's picture"));
    EXPECT_EQ(entries(folder), QStringList{QFileInfo(path).fileName()}) << "the temporary was left behind";

    // Replacing is what the stores ask for; the replaced file keeps its permissions.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    EXPECT_EQ(kit::AtomicFile::writeFile(path, "replaced"), kit::AtomicFile::Result::Written);
    EXPECT_EQ(bytesOf(path), QByteArray("replaced"));
    EXPECT_EQ(QFile::permissions(path) & 0x0fff, QFileDevice::ReadUser | QFileDevice::WriteUser);
    // Through a link the file it names is replaced, and the link stays.
    const QString link = folder + QStringLiteral("/linked.plist");
    ASSERT_TRUE(QFile::link(path, link));
    EXPECT_EQ(kit::AtomicFile::writeFile(link, "through the link"), kit::AtomicFile::Result::Written);
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    EXPECT_EQ(bytesOf(path), QByteArray("through the link"));
}
