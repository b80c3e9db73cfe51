#pragma once
// Certificates for tests of certificate trust: what an attacker holding the stand-in's key could
// present, and the kind of certificate older stand-ins made.
#include <QByteArray>

#include <optional>

namespace servicetest {

struct PemPair {
    QByteArray certificate;
    QByteArray key;
};

// A server certificate (no authority) for `names`, e.g. "DNS:other.test" or "IP:127.0.0.1", with
// a fresh key, issued in the name of `issuerCertificate` and signed with `issuerKey` (PEM).
std::optional<PemPair> issueCertificate(const QByteArray& issuerCertificate, const QByteArray& issuerKey,
                                        const char* names);

// A self-signed server certificate (no authority) for `names` with a fresh key, valid from
// `notBefore` to `notAfter` seconds from now: what the stand-in makes, or an expired or
// not-yet-valid one.
std::optional<PemPair> makeServerCertificate(const char* names, long notBefore = -3600, long notAfter = 24 * 3600);

// A self-signed authority (CA:TRUE, may sign certificates) for 127.0.0.1 and localhost.
std::optional<PemPair> makeLoopbackAuthority();

} // namespace servicetest
