// The service's date reader on hostile text. A date it reads, written back in the service's own
// form, reads as the same instant.
#include "FuzzCheck.h"

#include <Dates.h>

#include <QTimeZone>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const std::optional<QDateTime> date = kit::parseServiceDate(text);
    if (!date)
        return 0;
    FUZZ_CHECK(date->isValid());
    const QDateTime utc = date->toUTC();
    // The writer below counts every year in the Gregorian calendar; the reader's calendar (ICU's)
    // counts the years before the 1582 reform as Julian ones. Four-digit years only: the
    // service's form has none other.
    if (utc.date().year() < 1600 || utc.date().year() > 9998)
        return 0;
    const QString again = QLocale(QLocale::English, QLocale::UnitedStates)
                              .toString(utc, QStringLiteral("ddd MMM dd HH:mm:ss +0000 yyyy"));
    const std::optional<QDateTime> reread = kit::parseServiceDate(again);
    FUZZ_CHECK(reread.has_value());
    FUZZ_CHECK(*reread == *date);
    return 0;
}
