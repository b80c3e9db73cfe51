// The device time zone and locale are pinned before any test runs, so that ICU and the C
// library read these values the first time they look (both cache what they read).
#include <unicode/locid.h>

#include <cstdlib>
#include <ctime>

namespace {
const bool pinned = [] {
    setenv("TZ", "Asia/Shanghai", 1);
    tzset();
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
    return true;
}();
} // namespace
