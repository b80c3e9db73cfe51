#include "OAuthSignature.h"

#include <QMessageAuthenticationCode>

#include <algorithm>

namespace service::oauth {

QByteArray percentEncode(const QString& text)
{
    // QByteArray::toPercentEncoding keeps exactly the RFC 3986 unreserved set.
    return text.toUtf8().toPercentEncoding();
}

namespace {

// '+' must become a blank before percent-decoding, or an encoded plus would be lost: "a+b%2Bc"
// gives "a b+c".
QString decodeComponent(QByteArray part)
{
    part.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(part));
}

int defaultPort(const QString& scheme) { return scheme == QLatin1String("https") ? 443 : 80; }

} // namespace

Parameters parseFormEncoded(const QByteArray& text)
{
    Parameters result;
    for (const QByteArray& pair : text.split('&')) {
        if (pair.isEmpty())
            continue;
        // Splits at the first '=' only, so "a=b=c" is the name "a" with the value "b=c". Repeated
        // names are kept, in order.
        const qsizetype eq = pair.indexOf('=');
        if (eq < 0)
            result.append({decodeComponent(pair), QString()});
        else
            result.append({decodeComponent(pair.left(eq)), decodeComponent(pair.mid(eq + 1))});
    }
    return result;
}

QByteArray baseStringUri(const QString& scheme, const QString& hostHeader, const QByteArray& encodedPath)
{
    const QString lowerScheme = scheme.toLower();
    QString host = hostHeader.toLower();
    // "host:port" (an IPv6 literal keeps its brackets): drop the port when it is the default one.
    const qsizetype colon = host.lastIndexOf(QLatin1Char(':'));
    // A colon before the closing bracket belongs to an IPv6 address: "[::1]" has no port,
    // "[::1]:80" has one.
    if (colon > 0 && colon > host.lastIndexOf(QLatin1Char(']'))) {
        bool ok = false;
        const int port = host.mid(colon + 1).toInt(&ok);
        // With http, "Localhost:80" becomes "localhost", while "localhost:8080" keeps its port.
        if (ok && port == defaultPort(lowerScheme))
            host.truncate(colon);
    }
    // The path as it travelled: the client's paths hold only unreserved characters and "/".
    const QByteArray path = encodedPath.isEmpty() ? QByteArray("/") : encodedPath;
    return lowerScheme.toUtf8() + "://" + host.toUtf8() + path;
}

// Takes the parameters as given, so the caller must leave oauth_signature out.
QByteArray normalizedParameters(const Parameters& parameters)
{
    QList<QPair<QByteArray, QByteArray>> encoded;
    encoded.reserve(parameters.size());
    for (const Parameter& p : parameters)
        encoded.append({percentEncode(p.first), percentEncode(p.second)});
    // Sorts after encoding, by name and then value, as bytes: b=1, a=2, a=1 becomes "a=1&a=2&b=1".
    std::sort(encoded.begin(), encoded.end());
    QByteArray joined;
    for (const auto& [name, value] : encoded) {
        if (!joined.isEmpty())
            joined += '&';
        joined += name + '=' + value;
    }
    return joined;
}

QByteArray signatureBaseString(const QByteArray& method, const QByteArray& baseUri, const Parameters& parameters)
{
    return method.toUpper() + '&' + percentEncode(QString::fromUtf8(baseUri)) + '&' +
           percentEncode(QString::fromUtf8(normalizedParameters(parameters)));
}

QByteArray hmacSha1Signature(const QByteArray& baseString, const QString& consumerSecret, const QString& tokenSecret)
{
    const QByteArray key = percentEncode(consumerSecret) + '&' + percentEncode(tokenSecret);
    return QMessageAuthenticationCode::hash(baseString, key, QCryptographicHash::Sha1).toBase64();
}

bool parseAuthorizationHeader(const QByteArray& header, Parameters* parameters)
{
    const QByteArray trimmed = header.trimmed();
    // The scheme name may be in any case but needs a blank and something after it.
    if (trimmed.size() < 6 || trimmed.left(5).toLower() != "oauth" || trimmed.at(5) != ' ')
        return false;
    Parameters result;
    const QByteArray rest = trimmed.mid(6);
    qsizetype i = 0;
    const qsizetype n = rest.size();
    while (i < n) {
        while (i < n && (rest[i] == ' ' || rest[i] == ',' || rest[i] == '\t' || rest[i] == '\r' || rest[i] == '\n'))
            ++i;
        if (i >= n)
            break;
        const qsizetype eq = rest.indexOf('=', i);
        if (eq < 0)
            return false;
        const QByteArray name = rest.mid(i, eq - i).trimmed();
        i = eq + 1;
        QByteArray value;
        if (i < n && rest[i] == '"') {
            const qsizetype close = rest.indexOf('"', i + 1);
            if (close < 0)
                return false;
            // Quoted values may contain commas; unquoted ones end at the next comma.
            value = rest.mid(i + 1, close - i - 1);
            i = close + 1;
        } else {
            const qsizetype comma = rest.indexOf(',', i);
            const qsizetype end = comma < 0 ? n : comma;
            value = rest.mid(i, end - i).trimmed();
            i = end;
        }
        if (name.isEmpty())
            return false;
        // Here '+' stays a plus, unlike in decodeComponent().
        result.append({QString::fromUtf8(QByteArray::fromPercentEncoding(name)),
                       QString::fromUtf8(QByteArray::fromPercentEncoding(value))});
    }
    *parameters = result;
    // The output is assigned only on success; a failed parse leaves it untouched.
    return true;
}

} // namespace service::oauth
