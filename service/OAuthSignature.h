#pragma once
// OAuth 1.0 signatures as RFC 5849 defines them (section 3.4): the signature base string and
// HMAC-SHA1. Written here on purpose rather than taken from the library the client signs with,
// so that the two implementations check each other.
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace service::oauth {

using Parameter = QPair<QString, QString>;
using Parameters = QList<Parameter>;

// RFC 3986 percent-encoding of the UTF-8 bytes: only ALPHA, DIGIT, "-", ".", "_" and "~" stay.
QByteArray percentEncode(const QString& text);

// Decodes an application/x-www-form-urlencoded text (a query or a form body): "&" separates
// pairs, "=" a name from its value, "+" stands for a space, %XX for a byte.
Parameters parseFormEncoded(const QByteArray& text);

// The base string URI (section 3.4.1.2): lower-case scheme and host, the port only when it is not
// the scheme's default, and the path as sent (percent-encoded); no query, no fragment.
// `hostHeader` is "host[:port]".
QByteArray baseStringUri(const QString& scheme, const QString& hostHeader, const QByteArray& encodedPath);

// The normalised parameters (section 3.4.1.3.2): each name and value encoded, sorted by name
// and then by value, joined as name=value pairs by "&".
QByteArray normalizedParameters(const Parameters& parameters);

// The signature base string (section 3.4.1.1). `parameters` holds the query, the form-body and
// the protocol parameters, without "oauth_signature" and "realm".
QByteArray signatureBaseString(const QByteArray& method, const QByteArray& baseUri, const Parameters& parameters);

// HMAC-SHA1 of the base string with the key "consumer secret & token secret", base64 encoded
// (section 3.4.2).
QByteArray hmacSha1Signature(const QByteArray& baseString, const QString& consumerSecret, const QString& tokenSecret);

// The parameters of an "Authorization: OAuth ..." header (section 3.5.1), values decoded.
// Returns false when the header is not an OAuth header or cannot be read.
bool parseAuthorizationHeader(const QByteArray& header, Parameters* parameters);

} // namespace service::oauth
