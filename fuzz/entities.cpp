// The entity decoder for post texts on any text: it never fails, and it undoes the escaping
// that produces the four entities the service leaves ("&" first, so that a text holding "&lt;"
// comes back as "&lt;").
#include "FuzzCheck.h"

#include "core/util.h"

namespace {

QString encodeEntities(QString text)
{
    text.replace(QLatin1Char('&'), QLatin1String("&amp;"));
    text.replace(QLatin1Char('<'), QLatin1String("&lt;"));
    text.replace(QLatin1Char('>'), QLatin1String("&gt;"));
    text.replace(QLatin1Char('"'), QLatin1String("&quot;"));
    return text;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    const QString decoded = DecodeEntities(text);
    FUZZ_CHECK(decoded.size() <= text.size());
    FUZZ_CHECK(DecodeEntities(encodeEntities(text)) == text);
    return 0;
}
