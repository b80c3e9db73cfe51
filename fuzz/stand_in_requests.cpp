// The stand-in's reading of a signed request on hostile bytes: the Authorization header, the
// query and form texts, a multipart body and the signature check over all of them.
//
// Input: four pieces separated by newlines (header, query, content type, body). The request as
// given is checked (it must not crash; it may pass only if the input carries a valid signature).
// Then the same parameters are signed properly, with every other header parameter carried along:
// that request must pass, and the same request with one parameter more must not.
#include "FuzzCheck.h"

#include "ErrorCodes.h"
#include "HttpMessage.h"
#include "OAuthSignature.h"
#include "OAuthVerifier.h"

namespace {

using namespace service;

const QString kConsumerKey = QStringLiteral("fuzz-consumer");
const QString kConsumerSecret = QStringLiteral("fuzz consumer secret");
const QString kToken = QStringLiteral("fuzz-token");
const QString kTokenSecret = QStringLiteral("fuzz&token secret");
constexpr qint64 kNow = 1766000000;

OAuthVerifier verifier()
{
    return OAuthVerifier(
        kConsumerKey, kConsumerSecret,
        [](const QString& token) -> std::optional<QString> {
            if (token == kToken)
                return kTokenSecret;
            return std::nullopt;
        },
        [] { return kNow; });
}

QByteArray piece(const QByteArray& input, qsizetype* from, bool last)
{
    const qsizetype end = last ? -1 : input.indexOf('\n', *from);
    const QByteArray text = end < 0 ? input.mid(*from) : input.mid(*from, end - *from);
    *from = end < 0 ? input.size() : end + 1;
    return text;
}

bool isSetBySigner(const QString& name)
{
    static const QStringList names{QStringLiteral("oauth_consumer_key"),     QStringLiteral("oauth_token"),
                                   QStringLiteral("oauth_signature_method"), QStringLiteral("oauth_signature"),
                                   QStringLiteral("oauth_timestamp"),        QStringLiteral("oauth_nonce"),
                                   QStringLiteral("oauth_version"),          QStringLiteral("realm")};
    return names.contains(name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
    qsizetype at = 0;
    const QByteArray header = piece(input, &at, false);
    const QByteArray query = piece(input, &at, false);
    const QByteArray contentType = piece(input, &at, false);
    const QByteArray body = piece(input, &at, true);

    QList<MultipartPart> parts;
    if (parseMultipart(contentType, body, &parts)) {
        for (const MultipartPart& part : parts)
            FUZZ_CHECK(part.data.size() <= body.size());
    }

    SignedRequest request{
        "POST", oauth::baseStringUri(QStringLiteral("http"), QStringLiteral("127.0.0.1:18080"), "/statuses/update.xml"),
        oauth::parseFormEncoded(query), oauth::parseFormEncoded(body), header};
    verifier().verify(request, false);

    oauth::Parameters fromHeader;
    if (!oauth::parseAuthorizationHeader(header, &fromHeader))
        fromHeader.clear();

    // Signed properly: the protocol parameters, then whatever else the header named once.
    oauth::Parameters protocol{{QStringLiteral("oauth_consumer_key"), kConsumerKey},
                               {QStringLiteral("oauth_nonce"), QStringLiteral("n%1").arg(size)},
                               {QStringLiteral("oauth_signature_method"), QStringLiteral("HMAC-SHA1")},
                               {QStringLiteral("oauth_timestamp"), QString::number(kNow)},
                               {QStringLiteral("oauth_token"), kToken},
                               {QStringLiteral("oauth_version"), QStringLiteral("1.0")}};
    QStringList seen;
    for (const auto& [name, value] : fromHeader) {
        if (name.isEmpty() || isSetBySigner(name) || seen.contains(name))
            continue;
        seen << name;
        protocol.append({name, value});
    }
    const QByteArray signature = oauth::hmacSha1Signature(
        oauth::signatureBaseString(request.method, request.baseUri, request.query + request.formBody + protocol),
        kConsumerSecret, kTokenSecret);
    QByteArray signedHeader = "OAuth realm=\"fuzz\"";
    for (const auto& [name, value] : protocol)
        signedHeader += ", " + oauth::percentEncode(name) + "=\"" + oauth::percentEncode(value) + '"';
    signedHeader += ", oauth_signature=\"" + oauth::percentEncode(QString::fromLatin1(signature)) + '"';

    SignedRequest tampered = request;
    tampered.authorization = signedHeader;
    tampered.query.append({QStringLiteral("oauth_extra"), QStringLiteral("1")});
    const OAuthVerdict refused = verifier().verify(tampered, true);
    FUZZ_CHECK(!refused.accepted);
    FUZZ_CHECK(refused.errorCode == errors::SignatureInvalid);

    request.authorization = signedHeader;
    OAuthVerifier once = verifier();
    const OAuthVerdict verdict = once.verify(request, true);
    FUZZ_CHECK(verdict.accepted);
    FUZZ_CHECK(verdict.token == kToken);
    // The same nonce a second time is refused.
    FUZZ_CHECK(!once.verify(request, true).accepted);
    return 0;
}
