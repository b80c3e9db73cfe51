#include "HttpMessage.h"

#include <QRegularExpression>
#include <QTextStream>

namespace service {

// The first match wins, so a query value hides a form value of the same name. A part with a file
// name is not offered as text; callers reach it through part.
std::optional<QString> ServiceRequest::find(const QString& name) const
{
    for (const auto& [key, value] : query)
        if (key == name)
            return value;
    for (const auto& [key, value] : form)
        if (key == name)
            return value;
    if (const MultipartPart* p = part(name); p && p->fileName.isEmpty())
        return QString::fromUtf8(p->data);
    return std::nullopt;
}

QString ServiceRequest::param(const QString& name) const { return find(name).value_or(QString()); }

bool ServiceRequest::has(const QString& name) const { return find(name).has_value(); }

// The pointer refers into the request's own list and is valid only while that list lives
// unchanged.
const MultipartPart* ServiceRequest::part(const QString& name) const
{
    for (const MultipartPart& p : multipart)
        if (p.name == name)
            return &p;
    return nullptr;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 400: return "Bad Request";
    case 401: return "Unauthorized";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 405: return "Method Not Allowed";
    case 411: return "Length Required";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 502: return "Bad Gateway";
    case 503: return "Service Unavailable";
    // Unlisted codes get a generic phrase: 204 becomes "OK", 418 becomes "Error".
    default: return status < 400 ? "OK" : "Error";
    }
}

// The body sent is the argument, not reply.body, and its length is declared separately. A caller
// can therefore announce 1000 bytes and pass 500, as a dropped transfer requires. The close flag
// only selects the header; closing the connection remains the caller's task.
QByteArray wireBytes(const HttpReply& reply, const QByteArray& body, qsizetype declaredLength, bool close)
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(reply.status) + ' ' + reasonPhrase(reply.status) + "\r\n";
    bytes += "Server: corvane-service\r\n";
    bytes += "Content-Type: " + reply.contentType + "\r\n";
    bytes += "Content-Length: " + QByteArray::number(declaredLength) + "\r\n";
    bytes += "Cache-Control: no-store\r\n";
    bytes += close ? "Connection: close\r\n" : "Connection: keep-alive\r\n";
    bytes += "\r\n";
    bytes += body;
    return bytes;
}

QString normalizedPath(const QString& decoded)
{
    QString path = decoded;
    // The companion's addresses carry "//" after the base URL; one slash means the same here.
    static const QRegularExpression runs(QStringLiteral("/{2,}"));
    // Runs shrink to one slash first and the loop then strips the leading one: "//api//x" becomes
    // "api/x", and "/" becomes empty. A trailing slash stays.
    path.replace(runs, QStringLiteral("/"));
    while (path.startsWith(QLatin1Char('/')))
        path.remove(0, 1);
    return path;
}

void logRequest(const QByteArray& method, bool tls, const QString& path, const QString& outcome)
{
    // Passing all four values in one arg call fills the places in a single pass, so a "%4" inside
    // the path is not taken for a placeholder.
    QString line =
        QStringLiteral("%1 %2 /%3 -> %4")
            .arg(QString::fromLatin1(method), tls ? QStringLiteral("https") : QStringLiteral("http"), path, outcome);
    // A path may carry escaped line breaks; one request stays one line.
    for (QChar& c : line)
        if (c.unicode() < 0x20)
            c = QLatin1Char('?');
    static QTextStream out(stdout);
    // Qt::endl flushes, so each line appears at once even when stdout is a pipe.
    out << line << Qt::endl;
}

namespace {

// The name must stand at the start or after a semicolon, which keeps a search for "name" from
// matching inside "filename=". Latin-1 is used both ways because it maps every byte to one
// character and back, leaving UTF-8 values intact for the caller to decode.
QByteArray headerParameter(const QByteArray& header, const QByteArray& name)
{
    // name=value or name="value", case-insensitive name.
    const QRegularExpression re(QStringLiteral("(?:^|;)\\s*%1\\s*=\\s*(\"([^\"]*)\"|[^;\\s]*)")
                                    .arg(QRegularExpression::escape(QString::fromLatin1(name))),
                                QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(QString::fromLatin1(header));
    if (!m.hasMatch())
        return QByteArray();
    const QString raw = m.captured(1);
    return (raw.startsWith(QLatin1Char('"')) ? m.captured(2) : raw).toLatin1();
}

} // namespace

// Fills parts only when the whole body has been read; on false the caller's list is as it was.
bool parseMultipart(const QByteArray& contentType, const QByteArray& body, QList<MultipartPart>* parts)
{
    const QByteArray boundary = headerParameter(contentType, "boundary");
    if (boundary.isEmpty())
        return false;
    const QByteArray delimiter = "--" + boundary;
    QList<MultipartPart> result;
    // Anything before the first delimiter is skipped.
    qsizetype pos = body.indexOf(delimiter);
    if (pos < 0)
        return false;
    while (true) {
        pos += delimiter.size();
        if (body.mid(pos, 2) == "--")
            break; // closing delimiter
        if (body.mid(pos, 2) != "\r\n")
            return false;
        pos += 2;
        const qsizetype headersEnd = body.indexOf("\r\n\r\n", pos);
        if (headersEnd < 0)
            return false;
        // The line break before a delimiter belongs to the delimiter, so it is part of the search
        // and stays out of the data. A body that ends without a further delimiter is refused as
        // incomplete.
        const qsizetype next = body.indexOf("\r\n" + delimiter, headersEnd + 4);
        if (next < 0)
            return false;
        MultipartPart part;
        for (const QByteArray& line : body.mid(pos, headersEnd - pos).split('\n')) {
            const QByteArray header = line.trimmed();
            const qsizetype colon = header.indexOf(':');
            if (colon < 0)
                continue;
            const QByteArray name = header.left(colon).trimmed().toLower();
            const QByteArray value = header.mid(colon + 1).trimmed();
            if (name == "content-disposition") {
                part.name = QString::fromUtf8(headerParameter(value, "name"));
                part.fileName = QString::fromUtf8(headerParameter(value, "filename"));
            } else if (name == "content-type") {
                part.contentType = value;
            }
        }
        part.data = body.mid(headersEnd + 4, next - headersEnd - 4);
        // Text parts are percent-decoded, so "a%20b" becomes "a b", while file contents keep their
        // exact bytes. This has to follow the header loop, which sets fileName.
        if (part.fileName.isEmpty())
            part.data = QByteArray::fromPercentEncoding(part.data);
        result.append(part);
        // Steps over the line break to the delimiter itself, where the top of the loop expects
        // pos: a match at 100 continues at 102.
        pos = next + 2;
    }
    *parts = result;
    return true;
}

} // namespace service
