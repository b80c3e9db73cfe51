/*
 * Tests the lenient readers for loosely typed records. Wrong or missing values become zero or
 * empty instead of an error, while the check for decimal ids is strict.
 */
#include "Record.h"

#include <gtest/gtest.h>
#include <limits>

TEST(Record, NumbersAreReadAsThePlatformReadThem)
{
    // Leading blanks and a sign are accepted and reading stops at the first character that does
    // not fit, so "3.9" gives 3 and "12 34" gives 12. Numbers too large for 64 bits stop at the
    // limit instead of wrapping round.
    struct Case {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"", 0},
        {"abc", 0},
        {"  42", 42},
        {"\t-17xyz", -17},
        {"+8", 8},
        {"3.9", 3},
        {"12 34", 12},
        {"3513937298765432", 3513937298765432},
        {"99999999999999999999", std::numeric_limits<std::int64_t>::max()},
        {"-99999999999999999999", std::numeric_limits<std::int64_t>::min()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(kit::longLongValue(QString::fromUtf8(c.text)), c.value) << c.text;
    EXPECT_EQ(kit::intValue(QStringLiteral("3513937298765432")), std::numeric_limits<int>::max());
    EXPECT_EQ(kit::intValue(QVariant()), 0);
}

TEST(Record, MissingOrMistypedKeysReadAsEmpty)
{
    QVariantMap r{{"id", "12"}, {"user", QVariantMap{{"screen_name", "x"}}}, {"lists", QVariantList{1}}};
    EXPECT_EQ(kit::str(r, "id"), "12");
    EXPECT_TRUE(kit::str(r, "nope").isEmpty());
    EXPECT_TRUE(kit::str(r, "user").isEmpty());
    EXPECT_EQ(kit::str(kit::rec(r, "user"), "screen_name"), "x");
    // A missing record reads as an empty one, so lookups can be chained without checking each
    // step.
    EXPECT_TRUE(kit::rec(kit::rec(r, "missing"), "deeper").isEmpty());
    EXPECT_EQ(kit::list(r, "lists").size(), 1);
    EXPECT_TRUE(kit::list(r, "id").isEmpty());
}

TEST(Record, DecimalIdsOnly)
{
    EXPECT_TRUE(kit::isDecimalId("1000000001"));
    // The last entry holds full-width digits, which Unicode counts as digits but an id must not
    // contain.
    for (const char* bad : {"", "12a", "../1", "-1", " 1", "1/2", "１２"})
        EXPECT_FALSE(kit::isDecimalId(QString::fromUtf8(bad))) << bad;
}
