#include "Clock.h"
#include "Localization.h"
#include "ZhMonth.h"
#include "core/util.h"

#include <gtest/gtest.h>

namespace {

// "Now" in these tests: Fri 2026-12-18 10:32:05 in the pinned zone (+0800).
constexpr double kNow = 1797561125.0;

QString timeText(const char* createdAt, double now = kNow)
{
    kit::ScopedManualClock clock(now);
    return convertToTime(QString::fromUtf8(createdAt));
}

struct TimeCase {
    const char* createdAt;
    const char* shown;
};

TEST(ConvertToTime, MinutesWithinTheLastHourTodayOtherwiseTodaysTime)
{
    const TimeCase cases[] = {
        {"Fri Dec 18 10:32:04 +0800 2026", "1分钟前"},   // 1 s ago
        {"Fri Dec 18 10:31:35 +0800 2026", "1分钟前"},   // 30 s
        {"Fri Dec 18 10:31:05 +0800 2026", "1分钟前"},   // 60 s
        {"Fri Dec 18 10:30:06 +0800 2026", "1分钟前"},   // 119 s
        {"Fri Dec 18 10:30:05 +0800 2026", "2分钟前"},   // 120 s
        {"Fri Dec 18 09:32:06 +0800 2026", "59分钟前"},  // 3599 s
        {"Fri Dec 18 09:32:05 +0800 2026", "今天09:32"}, // 3600 s
        {"Fri Dec 18 10:32:05 +0800 2026", "今天10:32"}, // now
        {"Fri Dec 18 23:59:59 +0800 2026", "今天23:59"}, // later today
        {"Fri Dec 18 02:02:05 +0000 2026", "30分钟前"},  // another offset, same instant rules
        {"Thu Dec 17 16:00:00 +0000 2026", "今天00:00"}, // yesterday in UTC, today here
    };
    for (const TimeCase& c : cases)
        EXPECT_EQ(timeText(c.createdAt), QString::fromUtf8(c.shown)) << c.createdAt;
}

TEST(ConvertToTime, SecondsAreCutTowardsZero)
{
    // Half a second ago is "now", not a minute ago.
    EXPECT_EQ(timeText("Fri Dec 18 10:32:05 +0800 2026", kNow + 0.5), QString::fromUtf8("今天10:32"));
    // 3599.5 s ago counts as 3599 s.
    EXPECT_EQ(timeText("Fri Dec 18 09:32:06 +0800 2026", kNow + 0.5), QString::fromUtf8("59分钟前"));
}

TEST(ConvertToTime, OtherDaysShowMonthAndDayThisYearAndTheFullDateBefore)
{
    EXPECT_EQ(timeText("Thu Dec 17 23:59:59 +0800 2026"), zhMonthName(12) + QString::fromUtf8("17日 23:59"));
    EXPECT_EQ(timeText("Wed Dec 31 23:59:00 +0800 2025"), QString::fromUtf8("2025-12-31 23:59"));
    // In UTC still last year, here already this year.
    EXPECT_EQ(timeText("Wed Dec 31 16:30:00 +0000 2025"), zhMonthName(1) + QString::fromUtf8("1日 00:30"));
    // Twenty minutes before a midnight that turned the year: last year's date, not minutes.
    const double newYear = 1798733400.0; // 2027-01-01 00:10 here
    EXPECT_EQ(timeText("Thu Dec 31 23:50:00 +0800 2026", newYear), QString::fromUtf8("2026-12-31 23:50"));
}

TEST(ConvertToTime, UnreadableTextShowsTheReferenceDate)
{
    // 2001-01-01 00:00 UTC, in the pinned zone.
    EXPECT_EQ(timeText("not a date"), QString::fromUtf8("2001-01-01 08:00"));
    EXPECT_EQ(timeText(""), QString::fromUtf8("2001-01-01 08:00"));
}

TEST(ConvertToTime, FormatsPassThroughTheLocalisationTable)
{
    // clang-format off
    kit::setLocalizationTable({{QString::fromUtf8("%d分钟前"), "%d min ago"},
                               {QString::fromUtf8("'今天'HH:mm"), "'today' HH:mm"}});
    // clang-format on
    const QString minutes = timeText("Fri Dec 18 10:30:05 +0800 2026");
    const QString today = timeText("Fri Dec 18 09:00:00 +0800 2026");
    const QString lastYear = timeText("Wed Dec 31 23:59:00 +0800 2025");
    kit::setLocalizationTable({});
    EXPECT_EQ(minutes, "2 min ago");
    EXPECT_EQ(today, "today 09:00");
    EXPECT_EQ(lastYear, "2025-12-31 23:59"); // no entry: the pattern itself
}

} // namespace
