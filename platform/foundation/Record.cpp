#include "Record.h"

#include <limits>

namespace kit {

QString str(const QVariantMap& record, const QString& key)
{
    auto it = record.constFind(key);
    if (it == record.constEnd())
        return QString();
    const QVariant& v = it.value();
    // Containers give no text, while numbers and booleans are converted to theirs.
    if (v.typeId() == QMetaType::QVariantMap || v.typeId() == QMetaType::QVariantList)
        return QString();
    return v.toString();
}

QVariantMap rec(const QVariantMap& record, const QString& key)
{
    auto it = record.constFind(key);
    if (it == record.constEnd() || it.value().typeId() != QMetaType::QVariantMap)
        return QVariantMap();
    return it.value().toMap();
}

QVariantList list(const QVariantMap& record, const QString& key)
{
    auto it = record.constFind(key);
    // Only an exact QVariantList counts; a QStringList gives an empty list.
    if (it == record.constEnd() || it.value().typeId() != QMetaType::QVariantList)
        return QVariantList();
    return it.value().toList();
}

std::int64_t longLongValue(const QString& text)
{
    int i = 0;
    const int n = int(text.size());
    while (i < n && (text[i] == ' ' || text[i] == '\t' || text[i] == '\n' || text[i] == '\r' || text[i] == '\f' ||
                     text[i] == '\v'))
        ++i;
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so the minimum fits.
    constexpr std::int64_t minValue = std::numeric_limits<std::int64_t>::min();
    std::int64_t value = 0;
    bool overflow = false;
    for (; i < n && text[i] >= '0' && text[i] <= '9'; ++i) {
        const int digit = text[i].unicode() - '0';
        if (value < (minValue + digit) / 10) {
            overflow = true;
            continue;
        }
        value = value * 10 - digit;
    }
    if (overflow)
        return negative ? minValue : std::numeric_limits<std::int64_t>::max();
    if (!negative)
        return value == minValue ? std::numeric_limits<std::int64_t>::max() : -value;
    return value;
}

int intValue(const QString& text)
{
    const std::int64_t v = longLongValue(text);
    // The 64-bit result is narrowed by clamping, so "3000000000" gives 2147483647 and does not
    // wrap.
    if (v > std::numeric_limits<int>::max())
        return std::numeric_limits<int>::max();
    if (v < std::numeric_limits<int>::min())
        return std::numeric_limits<int>::min();
    return int(v);
}

int intValue(const QVariant& value)
{
    if (!value.isValid())
        return 0;
    // Text takes the parser above because QVariant's own conversion gives 0 for "12abc", where
    // this gives 12.
    if (value.typeId() == QMetaType::QString)
        return intValue(value.toString());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return value.toInt();
}

std::int64_t longLongValue(const QVariant& value)
{
    if (!value.isValid())
        return 0;
    if (value.typeId() == QMetaType::QString)
        return longLongValue(value.toString());
    if (value.typeId() == QMetaType::Bool)
        return value.toBool() ? 1 : 0;
    return value.toLongLong();
}

bool isDecimalId(const QString& text)
{
    // The limit of 32 digits exceeds what 64 bits hold, so an accepted id may still be clamped by
    // longLongValue().
    if (text.isEmpty() || text.size() > 32)
        return false;
    for (QChar c : text)
        if (c < '0' || c > '9')
            return false;
    return true;
}

} // namespace kit
