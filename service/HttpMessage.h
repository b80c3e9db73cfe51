#pragma once
// What the stand-in reads from a request and what it answers, independent of the HTTP server
// class that carries them.
#include "OAuthSignature.h"

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QPair>
#include <QString>

#include <optional>

namespace service {

struct MultipartPart {
    QString name;
    QString fileName;       // empty for a plain field
    QByteArray contentType; // empty when the part names none
    QByteArray data;
};

struct ServiceRequest {
    QByteArray method; // upper case
    bool tls = false;
    QString host;           // the Host header
    QByteArray encodedPath; // as sent, with its leading "/"
    QString path;           // decoded, without leading "/", runs of "/" made one
    QByteArray contentType;
    QByteArray authorization;
    QByteArray body;
    oauth::Parameters query;
    oauth::Parameters form;         // form-encoded body parameters
    QList<MultipartPart> multipart; // parts of a multipart body
    QHostAddress peer;

    // The first value of a parameter, looked up in the query, the form body and the text
    // fields of a multipart body.
    std::optional<QString> find(const QString& name) const;
    QString param(const QString& name) const; // empty when absent
    bool has(const QString& name) const;
    const MultipartPart* part(const QString& name) const;
};

struct HttpReply {
    int status = 200;
    QByteArray contentType = "text/xml; charset=utf-8";
    QByteArray body;
};

// The reason phrase of a status code for the status line.
QByteArray reasonPhrase(int status);

// What a reply looks like on the wire; `declaredLength` may promise more than `body` holds.
QByteArray wireBytes(const HttpReply& reply, const QByteArray& body, qsizetype declaredLength, bool close);

// A decoded request path as the stand-in routes it: no leading "/", runs of "/" made one.
QString normalizedPath(const QString& decoded);

// The one log line of a request: method, scheme, path and outcome; never query, headers or body.
void logRequest(const QByteArray& method, bool tls, const QString& path, const QString& outcome);

// Splits a multipart/form-data body by the boundary named in `contentType`. Text fields arrive
// percent-encoded from the client (it escapes every value it puts into a form), so their values
// are decoded; file parts keep their bytes. Returns false for a body that cannot be read.
bool parseMultipart(const QByteArray& contentType, const QByteArray& body, QList<MultipartPart>* parts);

} // namespace service
