#include "core/AppUtil.h"
#include "core/util.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QVariantMap withId(const QVariant& id) { return {{"id", id}}; }

TEST(GetItemsLastId, ReadsTheLastRecordsIdAsTheServiceNumber)
{
    EXPECT_EQ(getItemsLastId({}), 0);
    // This id needs more than 32 bits, so a narrower type anywhere on the way would change it.
    EXPECT_EQ(getItemsLastId({withId("1"), withId("3550148352744291")}), 3550148352744291);
    // Leading blanks are skipped and reading ends at the first character that is not a digit.
    EXPECT_EQ(getItemsLastId({withId("  -42abc")}), -42);
    EXPECT_EQ(getItemsLastId({withId("x12")}), 0);
    // Only the last record counts: without a usable id the result is 0, not the 5 before it.
    EXPECT_EQ(getItemsLastId({withId("5"), QVariantMap{{"text", "no id"}}}), 0);
    EXPECT_EQ(getItemsLastId({withId("5"), QVariant("not a record")}), 0);
}

TEST(AppUtil, NewUuidStringsHaveThePlatformFormAndDiffer)
{
    static const QRegularExpression form(
        "^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$");
    const QString a = AppUtil::stringWithNewUUID();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, AppUtil::stringWithNewUUID());
}

TEST(AppUtil, DevicePlatformIsTheMachinesHardwareName)
{
    // The kernel keeps the same name (the one "uname -m" prints) in a file of its own.
    QFile arch(QStringLiteral("/proc/sys/kernel/arch"));
    // Without the file there is nothing to compare with, so the test is skipped, not failed.
    if (!arch.open(QIODevice::ReadOnly))
        GTEST_SKIP() << "this kernel does not show its machine name in /proc";
    EXPECT_EQ(AppUtil::devicePlatform(), QString::fromUtf8(arch.readAll().trimmed()));
}

} // namespace
