#include "TestCertificates.h"

#include "OpenSslHandles.h"

#include <openssl/pem.h>
#include <openssl/x509v3.h>

#include <utility>

namespace servicetest {

namespace {

using namespace service::ssl;

// A certificate for `key` with the given subject and extensions, signed by `issuerKey` in the
// name of `issuer` (itself when null), as PEM together with `key`.
std::optional<PemPair> sign(EVP_PKEY* key, const char* commonName, X509* issuer, EVP_PKEY* issuerKey,
                            std::initializer_list<std::pair<int, const char*>> extensions, long notBefore = -3600,
                            long notAfter = 24 * 3600)
{
    CertPtr cert(X509_new());
    if (!cert)
        return std::nullopt;
    X509_set_version(cert.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(cert.get()), 4242);
    X509_gmtime_adj(X509_getm_notBefore(cert.get()), notBefore);
    X509_gmtime_adj(X509_getm_notAfter(cert.get()), notAfter);
    X509_set_pubkey(cert.get(), key);
    X509_NAME_add_entry_by_txt(X509_get_subject_name(cert.get()), "CN", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    X509_set_issuer_name(cert.get(), X509_get_subject_name(issuer ? issuer : cert.get()));
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer ? issuer : cert.get(), cert.get(), nullptr, nullptr, 0);
    for (const auto& [nid, value] : extensions) {
        X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
        if (!ext)
            return std::nullopt;
        const bool added = X509_add_ext(cert.get(), ext, -1) == 1;
        X509_EXTENSION_free(ext);
        if (!added)
            return std::nullopt;
    }
    if (X509_sign(cert.get(), issuerKey, EVP_sha256()) <= 0)
        return std::nullopt;
    BioPtr certOut(BIO_new(BIO_s_mem()));
    BioPtr keyOut(BIO_new(BIO_s_mem()));
    if (PEM_write_bio_X509(certOut.get(), cert.get()) != 1 ||
        PEM_write_bio_PrivateKey(keyOut.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        return std::nullopt;
    return PemPair{bioBytes(certOut.get()), bioBytes(keyOut.get())};
}

} // namespace

std::optional<PemPair> issueCertificate(const QByteArray& issuerCertificate, const QByteArray& issuerKey,
                                        const char* names)
{
    // The temporary BIO lives until the end of the full statement, long enough for the parser to
    // read it. PEM text that does not parse gives null, which is caught below.
    CertPtr issuer(PEM_read_bio_X509(memoryBio(issuerCertificate).get(), nullptr, nullptr, nullptr));
    KeyPtr signer(PEM_read_bio_PrivateKey(memoryBio(issuerKey).get(), nullptr, nullptr, nullptr));
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!issuer || !signer || !key)
        return std::nullopt;
    // Signing does not ask whether the issuer may sign. A certificate can thus be issued under a
    // CA:FALSE issuer, and it is left to the verifying side to refuse it.
    return sign(key.get(), "forged", issuer.get(), signer.get(),
                {{NID_basic_constraints, "critical,CA:FALSE"},
                 {NID_ext_key_usage, "serverAuth"},
                 {NID_subject_alt_name, names}});
}

std::optional<PemPair> makeServerCertificate(const char* names, long notBefore, long notAfter)
{
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        return std::nullopt;
    return sign(key.get(), "server", nullptr, key.get(),
                {{NID_basic_constraints, "critical,CA:FALSE"},
                 {NID_ext_key_usage, "serverAuth"},
                 {NID_subject_alt_name, names}},
                notBefore, notAfter);
}

// Has the same names as the service's own certificate but CA:TRUE and keyCertSign, so isAuthority
// in TlsIdentity.cpp is true for it. Placed as cert.pem in the data folder, it makes the next
// start create a new pair.
std::optional<PemPair> makeLoopbackAuthority()
{
    KeyPtr key(EVP_EC_gen("P-256"));
    if (!key)
        return std::nullopt;
    return sign(key.get(), "127.0.0.1", nullptr, key.get(),
                {{NID_basic_constraints, "critical,CA:TRUE"},
                 {NID_key_usage, "critical,digitalSignature,keyCertSign"},
                 {NID_ext_key_usage, "serverAuth"},
                 {NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost"},
                 {NID_subject_key_identifier, "hash"}});
}

} // namespace servicetest
