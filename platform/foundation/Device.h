#pragma once
#include <QString>

namespace kit {
// The machine's hardware name as the kernel reports it (uname's machine field, e.g. "x86_64");
// empty when it cannot be read.
QString hardwareModel();
} // namespace kit
