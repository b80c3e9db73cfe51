#pragma once
// The stand-in's TLS identity: a self-signed leaf certificate (no authority) for 127.0.0.1 and
// localhost with its private key, made at first start in <data>/tls/ and reused afterwards; one
// that is an authority (made by earlier versions) is replaced together with its key. The client
// trusts the certificate through its CA-file setting, so certificate checks stay on everywhere.
#include <QSslConfiguration>
#include <QString>

#include <optional>

namespace service {

struct TlsIdentity {
    QString certificatePath; // <data>/tls/cert.pem
    QString keyPath;         // <data>/tls/key.pem, readable by its owner only
    QSslConfiguration configuration;
};

// Loads the identity from `dataDir`, making it first when it is missing. On failure returns
// none and says why in `error`.
std::optional<TlsIdentity> loadOrCreateTlsIdentity(const QString& dataDir, QString* error);

} // namespace service
