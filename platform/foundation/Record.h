#pragma once
// Records are QVariantMap / QVariantList with QString values, read the way the tablet
// platform read its dictionaries: a missing key is empty, never an error.
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <cstdint>

namespace kit {

using Record = QVariantMap;
using RecordList = QVariantList;

// The text under `key`, empty when missing or not a text.
QString str(const QVariantMap& record, const QString& key);
// The nested record under `key`, empty when missing or not a record.
QVariantMap rec(const QVariantMap& record, const QString& key);
// The list under `key`, empty when missing or not a list.
QVariantList list(const QVariantMap& record, const QString& key);
inline bool has(const QVariantMap& record, const QString& key) { return record.contains(key); }

// Number parsing as the platform read numbers from texts: leading blanks skipped, an optional
// sign, digits up to the first non-digit, 0 when there is none; clamped on overflow.
int intValue(const QString& text);
std::int64_t longLongValue(const QString& text);
// Same, from a record value (text or number); missing is 0.
int intValue(const QVariant& value);
std::int64_t longLongValue(const QVariant& value);

// True when `text` is a non-empty run of ASCII digits only (safe to put into a path or file name).
bool isDecimalId(const QString& text);

} // namespace kit
