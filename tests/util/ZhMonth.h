#pragma once
// The zh_CN month name as ICU's locale data has it (the tests take it from there rather than
// guessing which form a given data version uses).
#include <QString>
#include <unicode/dtfmtsym.h>

inline QString zhMonthName(int month)
{
    UErrorCode status = U_ZERO_ERROR;
    icu::DateFormatSymbols symbols(icu::Locale("zh_CN"), status);
    int32_t count = 0;
    const icu::UnicodeString* names =
        symbols.getMonths(count, icu::DateFormatSymbols::FORMAT, icu::DateFormatSymbols::WIDE);
    if (U_FAILURE(status) || month < 1 || month > count)
        return QString();
    const icu::UnicodeString& name = names[month - 1];
    return QString(reinterpret_cast<const QChar*>(name.getBuffer()), name.length());
}
