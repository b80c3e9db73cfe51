#pragma once
// Signed, synchronous requests to a running stand-in, for tests. Signs with the OAuth library
// the client uses (QOAuth1Signature), so a test of the stand-in is also a test of the two
// implementations against each other.
#include "StandInProcess.h"

#include <QByteArray>
#include <QList>
#include <QNetworkReply>
#include <QPair>
#include <QString>

#include <optional>

namespace servicetest {

using Params = QList<QPair<QString, QString>>;

struct Reply {
    int status = 0; // HTTP status, 0 when no reply came
    QByteArray body;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QString errorText;
};

struct TokenPair {
    QString key;
    QString secret;
};

// Changes to the signature, for tests that check refusals.
struct Tampering {
    std::optional<qint64> timestamp; // instead of now
    std::optional<QByteArray> nonce; // instead of a fresh one
    bool wrongSignature = false;     // flips the signature
    bool noAuthorization = false;    // sends no Authorization header at all
};

class StandInClient {
public:
    explicit StandInClient(const StandInProcess& service);
    ~StandInClient();

    void setToken(const TokenPair& token) { m_token = token; }
    void setTampering(const Tampering& tampering) { m_tampering = tampering; }

    // Signed requests to the API; `path` has no leading "/", e.g. "statuses/home_timeline.xml".
    Reply get(const QString& path, const Params& query = {});
    Reply post(const QString& path, const Params& form = {});
    Reply postMultipart(const QString& path, const Params& fields, const QByteArray& picture);
    // The xAuth token request over https, signed by the consumer alone.
    Reply requestToken(const QString& login, const QString& password);
    // requestToken, then the token read from the reply; none for a refusal.
    std::optional<TokenPair> login(const QString& login, const QString& password);
    // A plain GET of a full address (pictures, companion), no signature.
    Reply fetch(const QString& url);

private:
    Reply send(const QByteArray& method, const QString& url, const Params& query, const Params& form,
               const QByteArray* multipartBody, bool withToken);

    const StandInProcess& m_service;
    class QNetworkAccessManager* m_manager;
    TokenPair m_token;
    Tampering m_tampering;
};

} // namespace servicetest
