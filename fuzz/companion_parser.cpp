// The companion service's reply reader on hostile bytes: both readers on every input; items are
// dictionaries of texts numbered in document order, the general info a dictionary of texts.
#include "FuzzCheck.h"

#include "MyNetEngineParser.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray body(reinterpret_cast<const char*>(data), qsizetype(size));
    if (const auto items = MyNetEngineParser::parseItems(body)) {
        FUZZ_CHECK(!items->isEmpty());
        for (qsizetype i = 0; i < items->size(); ++i) {
            FUZZ_CHECK(items->at(i).typeId() == QMetaType::QVariantMap);
            const QVariantMap item = items->at(i).toMap();
            FUZZ_CHECK(item.contains(QStringLiteral("item_index")));
            for (const QVariant& value : item)
                FUZZ_CHECK(value.canConvert<QString>());
        }
    }
    if (const auto info = MyNetEngineParser::parseGeneralInfo(body)) {
        for (const QVariant& value : *info)
            FUZZ_CHECK(value.typeId() == QMetaType::QString);
    }
    return 0;
}
