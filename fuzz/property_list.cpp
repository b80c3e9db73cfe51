// The property-list reader on hostile bytes, and the writer on whatever the reader accepted:
// reading what was written gives the same value back.
#include "FuzzCheck.h"

#include <PropertyList.h>

#include <QDateTime>
#include <QVariantList>
#include <QVariantMap>
#include <cmath>

namespace {

// QVariant's own comparison, except that a real that is not a number equals itself.
bool same(const QVariant& a, const QVariant& b)
{
    if (a.typeId() != b.typeId())
        return false;
    switch (a.typeId()) {
    case QMetaType::QVariantMap: {
        const QVariantMap x = a.toMap(), y = b.toMap();
        if (x.size() != y.size())
            return false;
        for (auto i = x.begin(), j = y.begin(); i != x.end(); ++i, ++j)
            if (i.key() != j.key() || !same(i.value(), j.value()))
                return false;
        return true;
    }
    case QMetaType::QVariantList: {
        const QVariantList x = a.toList(), y = b.toList();
        if (x.size() != y.size())
            return false;
        for (qsizetype i = 0; i < x.size(); ++i)
            if (!same(x[i], y[i]))
                return false;
        return true;
    }
    case QMetaType::Double:
        return (std::isnan(a.toDouble()) && std::isnan(b.toDouble())) || a.toDouble() == b.toDouble();
    default: return a == b;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QVariant read = kit::PropertyList::fromXml(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    if (!read.isValid())
        return 0;
    // The writer may refuse a value (a date it cannot put in the ISO form); what it writes, the
    // reader takes back whole.
    const QByteArray written = kit::PropertyList::toXml(read);
    if (!written.isNull())
        FUZZ_CHECK(same(kit::PropertyList::fromXml(written), read));
    return 0;
}
