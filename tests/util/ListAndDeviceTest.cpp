#include "AppUtil.h"
#include "util.h"

#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

QVariantMap withId(const QVariant& id) { return {{"id", id}}; }

TEST(GetItemsLastId, ReadsTheLastRecordsIdAsTheServiceNumber)
{
    EXPECT_EQ(getItemsLastId({}), 0);
    EXPECT_EQ(getItemsLastId({withId("1"), withId("3550148352744291")}), 3550148352744291);
    EXPECT_EQ(getItemsLastId({withId("  -42abc")}), -42);
    EXPECT_EQ(getItemsLastId({withId("x12")}), 0);
    EXPECT_EQ(getItemsLastId({withId("5"), QVariantMap{{"text", "no id"}}}), 0);
    EXPECT_EQ(getItemsLastId({withId("5"), QVariant("not a record")}), 0);
}

TEST(AppUtil, NewUuidStringsHaveThePlatformFormAndDiffer)
{
    static const QRegularExpression form("^[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}$");
    const QString a = AppUtil::stringWithNewUUID();
    EXPECT_TRUE(form.match(a).hasMatch()) << a.toStdString();
    EXPECT_NE(a, AppUtil::stringWithNewUUID());
}

TEST(AppUtil, DevicePlatformIsTheMachinesHardwareName)
{
    const QString machine = AppUtil::devicePlatform();
    EXPECT_FALSE(machine.isEmpty());
    EXPECT_FALSE(machine.contains(QChar(0)));
}

} // namespace
