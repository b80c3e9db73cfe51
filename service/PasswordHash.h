#pragma once
// Passwords of the sample accounts are kept only as salted PBKDF2-HMAC-SHA256 digests.
#include <QString>

namespace service {

// "pbkdf2-sha256$<iterations>$<salt hex>$<digest hex>" for a fresh random salt.
QString hashPassword(const QString& password);
// Whether `password` gives `stored`; false for an empty or unreadable `stored`.
bool verifyPassword(const QString& password, const QString& stored);

} // namespace service
