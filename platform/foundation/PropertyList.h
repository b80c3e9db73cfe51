#pragma once
// The XML property-list format (plist): dict/key/string/array/integer/real/true/false/date/data,
// to and from QVariant (QVariantMap, QVariantList, QString, qlonglong, double, bool, QDateTime,
// QByteArray). Files are readable by any plist reader.
#include <QByteArray>
#include <QString>
#include <QVariant>

namespace kit::PropertyList {

// An invalid QVariant when the bytes are not a well-formed plist (missing, truncated, wrong root,
// nested beyond a sane depth); never a crash.
QVariant fromXml(const QByteArray& xml);
QVariant readFile(const QString& path);

// Null when the value holds a type a plist cannot carry, or a text XML cannot carry (a lone
// surrogate, a control character other than tab, line feed and carriage return, U+FFFE, U+FFFF).
QByteArray toXml(const QVariant& value);
// Writes atomically (a temporary file that then takes the file's place). False on failure, and
// for a value toXml() refuses; the file stays as it was.
bool writeFile(const QString& path, const QVariant& value);

} // namespace kit::PropertyList
