#pragma once
// Dates as the service writes them, and Unicode date patterns as the screens show them.
//
// Calendar fields and formatted texts are Gregorian, in the device time zone (ICU's default
// zone, which follows TZ). Dates travel as QDateTime; only their instant matters.
#include <QDateTime>
#include <QString>
#include <optional>

namespace kit {

// Reads the service's date text, "EEE MMM dd HH:mm:ss Z yyyy" in English
// (e.g. "Tue Dec 18 10:32:05 +0800 2026"), honouring its zone offset. The form is read
// leniently: letter case, extra blanks, a weekday that does not match the date, a missing
// weekday and the "+08:00" / "GMT+08:00" offset forms are accepted. Out-of-range fields or text
// left over after the year make it unreadable: no date.
std::optional<QDateTime> parseServiceDate(const QString& text);

// `date` formatted with a Unicode date pattern (ICU SimpleDateFormat) in the device time zone.
// `localeName` is an ICU locale id such as "zh_CN"; empty means the device's locale. The
// calendar is Gregorian whatever the locale prefers.
QString formatDate(const QDateTime& date, const QString& pattern, const QString& localeName = QString());

// The Gregorian year, month (1-12) and day of `date` in the device time zone.
struct CalendarDay {
    int year = 0;
    int month = 0;
    int day = 0;
    bool operator==(const CalendarDay&) const = default;
};
CalendarDay calendarDay(const QDateTime& date);

// The platform's reference date, 2001-01-01 00:00 UTC: what a date that could not be read
// stands for.
QDateTime referenceDate();

} // namespace kit
