/*
 * Makes random UUIDs with QUuid, upper-cased because Qt writes lower-case hexadecimal.
 */
#include "Uuid.h"

#include <QUuid>

namespace kit {
QString newUuidString() { return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper(); }
} // namespace kit
