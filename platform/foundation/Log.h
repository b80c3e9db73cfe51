#pragma once
// The console log: plain lines without levels. Never pass a token, secret, password,
// Authorization header or request body here.
#include <QString>

namespace kit {

void log(const QString& line);
// Logs `line` only the first time `key` is seen in this process.
void logOnce(const QString& key, const QString& line);

} // namespace kit
