#include "Dates.h"

#include "Log.h"

#include <unicode/gregocal.h>
#include <unicode/locid.h>
#include <unicode/smpdtfmt.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

namespace kit {

namespace {

icu::UnicodeString toIcu(const QString& text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), int32_t(text.size()));
}

QString fromIcu(const icu::UnicodeString& text)
{
    // ICU's buffer need not be null-terminated, so the length has to be passed along.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

UDate toUDate(const QDateTime& date) { return UDate(date.toMSecsSinceEpoch()); }

bool onlyBlanksFrom(const icu::UnicodeString& text, int32_t index)
{
    for (int32_t i = index; i < text.length(); ++i) {
        if (!u_isUWhiteSpace(text.charAt(i)))
            return false;
    }
    return true;
}

// The service writes English names whatever the device's locale is.
std::optional<UDate> parseWith(const char* pattern, const icu::UnicodeString& text)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(icu::UnicodeString(pattern, -1, US_INV), icu::Locale("en_US_POSIX"), status);
    if (U_FAILURE(status))
        return std::nullopt;
    // ICU's strict mode still ignores case, extra blanks and the weekday's consistency; it only
    // refuses field values out of range (a "Dec 40" is not rolled into January).
    format.setLenient(false);
    icu::ParsePosition position(0);
    const UDate date = format.parse(text, position);
    // ICU stops quietly at the first character it cannot use, so the rest is checked here: "2026
    // x" at the end fails on the "x", while trailing blanks pass.
    if (position.getErrorIndex() >= 0 || position.getIndex() == 0 || !onlyBlanksFrom(text, position.getIndex()))
        return std::nullopt;
    return date;
}

icu::Locale gregorianLocale(const QString& localeName)
{
    icu::Locale locale =
        localeName.isEmpty() ? icu::Locale::getDefault() : icu::Locale(localeName.toUtf8().constData());
    UErrorCode status = U_ZERO_ERROR;
    locale.setKeywordValue("calendar", "gregorian", status);
    return locale;
}

} // namespace

std::optional<QDateTime> parseServiceDate(const QString& text)
{
    const icu::UnicodeString source = toIcu(text.trimmed());
    if (source.isEmpty())
        return std::nullopt;
    // The form with a weekday is tried first and the one without it second. "Tue Dec 18 10:32:05
    // +0800 2026" matches the first and comes back as 02:32:05 UTC, eight hours earlier.
    std::optional<UDate> date = parseWith("EEE MMM dd HH:mm:ss Z yyyy", source);
    if (!date)
        date = parseWith("MMM dd HH:mm:ss Z yyyy", source);
    if (!date)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(*date), Qt::UTC);
}

QString formatDate(const QDateTime& date, const QString& pattern, const QString& localeName)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::SimpleDateFormat format(toIcu(pattern), gregorianLocale(localeName), status);
    // A pattern ICU rejects is logged and gives a null string, so callers cannot tell it from an
    // empty result by text alone.
    if (U_FAILURE(status)) {
        log(QStringLiteral("date pattern not usable: ") + pattern);
        return QString();
    }
    icu::UnicodeString out;
    format.format(toUDate(date), out);
    return fromIcu(out);
}

CalendarDay calendarDay(const QDateTime& date)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::GregorianCalendar calendar(status);
    if (U_FAILURE(status))
        return {};
    calendar.setTime(toUDate(date), status);
    CalendarDay day;
    day.year = calendar.get(UCAL_EXTENDED_YEAR, status);
    // ICU counts months from 0, so December arrives as 11 and leaves as 12.
    day.month = calendar.get(UCAL_MONTH, status) + 1;
    day.day = calendar.get(UCAL_DATE, status);
    // ICU calls do nothing once the status holds a failure, so this one check covers the steps
    // above; a failure gives the all-zero day.
    return U_SUCCESS(status) ? day : CalendarDay{};
}

QDateTime referenceDate() { return QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC); }

} // namespace kit
