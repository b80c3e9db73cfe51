#include "TlsIdentity.h"

#include "OpenSslHandles.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSslCertificate>
#include <QSslKey>

#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509v3.h>

namespace service {

namespace {

using namespace ssl;

// 10 * 365 days are 315,360,000 seconds, which still fits a 32-bit long (up to 2,147,483,647).
// Leap days are not counted, so the end falls a few days short of ten calendar years.
constexpr long kValiditySeconds = 10L * 365 * 24 * 3600;

bool addExtension(X509* cert, int nid, const char* value)
{
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    // Issuer and subject are the same certificate here, as it signs itself. The "hash" value of
    // the subject key identifier is computed from this subject's public key, so the key must be
    // set before this function is called for it.
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext)
        return false;
    const bool ok = X509_add_ext(cert, ext, -1) == 1;
    // X509_add_ext stores a copy, so the extension is freed here whether or not adding it worked.
    X509_EXTENSION_free(ext);
    return ok;
}

// A P-256 key and a self-signed leaf certificate for the loopback names. It is no authority: a
// client that trusts it accepts this one certificate, never one that its key signed.
bool makeIdentity(QByteArray* certificatePem, QByteArray* keyPem)
{
    KeyPtr key(EVP_EC_gen("P-256"));
    CertPtr cert(X509_new());
    if (!key || !cert)
        return false;
    X509_set_version(cert.get(), 2);
    unsigned char serial[16];
    RAND_bytes(serial, sizeof serial);
    serial[0] &= 0x7f; // a positive serial number
    BIGNUM* bn = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(bn, X509_get_serialNumber(cert.get()));
    BN_free(bn);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), kValiditySeconds);
    X509_set_pubkey(cert.get(), key.get());
    X509_NAME* name = X509_get_subject_name(cert.get());
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>("Corvane HD stand-in service"), -1, -1, 0);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1,
                               0);
    X509_set_issuer_name(cert.get(), name);
    if (!addExtension(cert.get(), NID_basic_constraints, "critical,CA:FALSE") ||
        !addExtension(cert.get(), NID_key_usage, "critical,digitalSignature") ||
        !addExtension(cert.get(), NID_ext_key_usage, "serverAuth") ||
        !addExtension(cert.get(), NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost") ||
        !addExtension(cert.get(), NID_subject_key_identifier, "hash"))
        return false;
    if (X509_sign(cert.get(), key.get(), EVP_sha256()) <= 0)
        return false;

    BioPtr certBio(BIO_new(BIO_s_mem()));
    BioPtr keyBio(BIO_new(BIO_s_mem()));
    if (PEM_write_bio_X509(certBio.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyBio.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return false;
    *certificatePem = bioBytes(certBio.get());
    *keyPem = bioBytes(keyBio.get());
    return true;
}

bool writeFile(const QString& path, const QByteArray& bytes, QFileDevice::Permissions permissions)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(permissions);
    // commit() renames the temporary over the file even when its last flush failed (no space
    // left): flush first and look at the device's error, so the old file stays on any failure.
    if (file.write(bytes) != bytes.size() || !file.flush() || file.error() != QFileDevice::NoError) {
        file.cancelWriting();
        return false;
    }
    return file.commit() && QFile::setPermissions(path, permissions);
}

// A file that cannot be opened gives empty bytes, the same as an empty file. Callers notice it
// when the PEM parser finds nothing.
QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Earlier versions made their certificate an authority; such a one is made anew.
bool isAuthority(const QByteArray& certificatePem)
{
    const BioPtr bio = memoryBio(certificatePem);
    CertPtr cert(bio ? PEM_read_bio_X509(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // Bytes that do not parse count as no authority. A damaged certificate is therefore kept and
    // reported by loadOrCreateTlsIdentity, not silently replaced.
    return cert && X509_check_ca(cert.get()) != 0;
}

} // namespace

std::optional<TlsIdentity> loadOrCreateTlsIdentity(const QString& dataDir, QString* error)
{
    const QString folder = QDir(dataDir).filePath(QStringLiteral("tls"));
    TlsIdentity identity;
    identity.certificatePath = QDir(folder).filePath(QStringLiteral("cert.pem"));
    identity.keyPath = QDir(folder).filePath(QStringLiteral("key.pem"));

    if (!QFile::exists(identity.certificatePath) || !QFile::exists(identity.keyPath) ||
        isAuthority(readFile(identity.certificatePath))) {
        if (!QDir().mkpath(folder) ||
            !QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner)) {
            *error = QStringLiteral("cannot make the folder %1").arg(folder);
            return std::nullopt;
        }
        QByteArray certificatePem;
        QByteArray keyPem;
        if (!makeIdentity(&certificatePem, &keyPem)) {
            *error = QStringLiteral("cannot make a certificate");
            return std::nullopt;
        }
        // The key first: a certificate without its key would look complete at the next start.
        if (!writeFile(identity.keyPath, keyPem, QFileDevice::ReadOwner | QFileDevice::WriteOwner) ||
            !writeFile(identity.certificatePath, certificatePem,
                       QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::ReadOther)) {
            *error = QStringLiteral("cannot write the certificate into %1").arg(folder);
            return std::nullopt;
        }
    }

    const QSslCertificate certificate(readFile(identity.certificatePath), QSsl::Pem);
    const QSslKey key(readFile(identity.keyPath), QSsl::Ec, QSsl::Pem);
    if (certificate.isNull() || key.isNull()) {
        *error =
            QStringLiteral("the certificate or key in %1 cannot be read; remove both to make new ones").arg(folder);
        return std::nullopt;
    }
    identity.configuration = QSslConfiguration::defaultConfiguration();
    identity.configuration.setLocalCertificate(certificate);
    identity.configuration.setPrivateKey(key);
    identity.configuration.setPeerVerifyMode(QSslSocket::VerifyNone); // no client certificates
    identity.configuration.setProtocol(QSsl::TlsV1_2OrLater);
    return identity;
}

} // namespace service
