#include "PasswordHash.h"

#include <QByteArray>
#include <QStringList>

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

namespace service {

namespace {

constexpr int kIterations = 60000;
constexpr int kDigestBytes = 32;

QByteArray derive(const QString& password, const QByteArray& salt, int iterations)
{
    const QByteArray utf8 = password.toUtf8();
    QByteArray digest(kDigestBytes, Qt::Uninitialized);
    if (PKCS5_PBKDF2_HMAC(utf8.constData(), int(utf8.size()), reinterpret_cast<const unsigned char*>(salt.constData()),
                          int(salt.size()), iterations, EVP_sha256(), kDigestBytes,
                          reinterpret_cast<unsigned char*>(digest.data())) != 1)
        return QByteArray();
    return digest;
}

} // namespace

QString hashPassword(const QString& password)
{
    QByteArray salt(16, Qt::Uninitialized);
    RAND_bytes(reinterpret_cast<unsigned char*>(salt.data()), int(salt.size()));
    return QStringLiteral("pbkdf2-sha256$%1$%2$%3")
        .arg(kIterations)
        .arg(QString::fromLatin1(salt.toHex()), QString::fromLatin1(derive(password, salt, kIterations).toHex()));
}

bool verifyPassword(const QString& password, const QString& stored)
{
    const QStringList parts = stored.split(QLatin1Char('$'));
    const bool readable = parts.size() == 4 && parts[0] == QLatin1String("pbkdf2-sha256");
    const int iterations = readable ? parts[1].toInt() : kIterations;
    const QByteArray salt = readable ? QByteArray::fromHex(parts[2].toLatin1()) : QByteArray(16, '\0');
    const QByteArray expected = readable ? QByteArray::fromHex(parts[3].toLatin1()) : QByteArray();
    const QByteArray actual = derive(password, salt, iterations > 0 ? iterations : kIterations);
    return readable && iterations > 0 && expected.size() == kDigestBytes && actual.size() == kDigestBytes &&
           CRYPTO_memcmp(expected.constData(), actual.constData(), kDigestBytes) == 0;
}

} // namespace service
