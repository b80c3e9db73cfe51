#pragma once
// One request of the service engine: the URL connection plus what the engine needs to finish it
// (its identifier, the body gathered so far, the two types, the HTTP status).
#include <net/UrlConnection.h>

#include <QByteArray>
#include <QString>
#include <QUrl>
#include <memory>

class QXTwitterHTTPURLConnection : public kit::UrlConnection {
public:
    // The connection, already loading, or nullptr when the request cannot be loaded.
    static std::shared_ptr<QXTwitterHTTPURLConnection>
    create(kit::UrlRequest& request, kit::UrlConnectionDelegate* delegate, int requestType, int responseType);

    QXTwitterHTTPURLConnection(kit::UrlRequest& request, kit::UrlConnectionDelegate* delegate, int requestType,
                               int responseType);

    const QString& identifier() const { return _identifier; }
    const QByteArray& data() const { return _data; }
    void appendData(const QByteArray& bytes) { _data.append(bytes); }
    void resetDataLength() { _data.clear(); }
    const QUrl& URL() const { return _URL; }
    int requestType() const { return _requestType; }
    int responseType() const { return _responseType; }

    // HTTP status of the reply, 0 until the response arrived.
    int httpStatus() const { return _httpStatus; }
    void setHttpStatus(int status) { _httpStatus = status; }
    // Writes: a refusal of the service (status >= 400 or an error document) is a failure.
    bool failsOnServiceError() const { return _failsOnServiceError; }
    void setFailsOnServiceError(bool fails) { _failsOnServiceError = fails; }
    // The whole reply has arrived (its callbacks are running).
    bool isComplete() const { return _complete; }
    void setComplete() { _complete = true; }

    // The platform's description with the types and the identifier; no address, nothing secret.
    QString description() const override;

private:
    QByteArray _data;
    int _requestType;
    int _responseType;
    QString _identifier;
    QUrl _URL;
    int _httpStatus = 0;
    bool _failsOnServiceError = false;
    bool _complete = false;
};
