#pragma once
#include <QString>

namespace kit {
// A new random UUID in the 8-4-4-4-12 text form, upper-case hexadecimal, no braces.
QString newUuidString();
} // namespace kit
