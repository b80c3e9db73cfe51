#include "Dates.h"
#include "ZhMonth.h"

#include <gtest/gtest.h>

namespace {

// 2026-12-18 10:32:05 +0800.
constexpr qint64 kInstant = 1797561125;

struct ReadCase {
    const char* text;
    qint64 seconds;
};

TEST(ServiceDate, ReadsTheServiceFormLenientlyAndHonoursTheOffset)
{
    // The last two rows name the same instant in other offsets: 21:02:05 at -0530 is 02:32:05 UTC
    // on the following day, which is 10:32:05 at +0800.
    const ReadCase cases[] = {
        // clang-format off
        {"Fri Dec 18 10:32:05 +0800 2026", kInstant},
        {"Tue Dec 18 10:32:05 +0800 2026", kInstant},      // weekday that does not match
        {"fri dec 18 10:32:05 +0800 2026", kInstant},      // letter case
        {"  Fri  Dec 18 10:32:05 +0800 2026 ", kInstant},  // blanks
        {"Dec 18 10:32:05 +0800 2026", kInstant},          // no weekday
        {"Fri Dec 18 10:32:05 +08:00 2026", kInstant},
        {"Fri Dec 18 10:32:05 GMT+08:00 2026", kInstant},
        {"Fri Dec 18 02:32:05 +0000 2026", kInstant},
        {"Thu Dec 17 21:02:05 -0530 2026", kInstant},
        // clang-format on
    };
    for (const ReadCase& c : cases) {
        const auto date = kit::parseServiceDate(QString::fromUtf8(c.text));
        // Stops the test here, because the next line dereferences the optional.
        ASSERT_TRUE(date.has_value()) << c.text;
        EXPECT_EQ(date->toSecsSinceEpoch(), c.seconds) << c.text;
    }
}

TEST(ServiceDate, UnreadableTextGivesNoDate)
{
    // clang-format off
    for (const char* text : {"", "   ", "garbage", "Fri Dec 40 10:32:05 +0800 2026",
                             "Fri Dec 18 25:32:05 +0800 2026", "Fri Dec 18 10:32:05 +0800 2026 tail",
                             "2026-12-18 10:32:05"}) {
        // clang-format on
        EXPECT_FALSE(kit::parseServiceDate(QString::fromUtf8(text)).has_value()) << text;
    }
}

TEST(DateFormat, FormatsInTheDeviceTimeZoneWithTheLocaleAsked)
{
    // Held as 02:32:05 UTC, so the expected 10:32 appears only if the formatter converts to the
    // device zone.
    const QDateTime date = QDateTime::fromSecsSinceEpoch(kInstant, Qt::UTC);
    EXPECT_EQ(kit::formatDate(date, "yyyy-MM-dd HH:mm", "zh_CN"), "2026-12-18 10:32");
    EXPECT_EQ(kit::formatDate(date, QString::fromUtf8("'今天'HH:mm")), QString::fromUtf8("今天10:32"));
    EXPECT_EQ(kit::formatDate(date, QString::fromUtf8("MMMMd'日 'HH:mm"), "zh_CN"),
              zhMonthName(12) + QString::fromUtf8("18日 10:32"));
    // A locale whose own calendar is not Gregorian still gets Gregorian years.
    EXPECT_EQ(kit::formatDate(date, "yyyy", "th_TH"), "2026");
}

TEST(DateFormat, CalendarDayIsTheDeviceZones)
{
    // 16:30 UTC on 31 December is already New Year's Day in the pinned zone (+0800).
    const QDateTime date(QDate(2025, 12, 31), QTime(16, 30), Qt::UTC);
    // 16:30 plus 8 hours is 00:30 on the next day, which moves day, month and year at once.
    EXPECT_EQ(kit::calendarDay(date), (kit::CalendarDay{2026, 1, 1}));
    EXPECT_EQ(kit::formatDate(kit::referenceDate(), "yyyy-MM-dd HH:mm"), "2001-01-01 08:00");
}

} // namespace
