#pragma once
// A failed load, as a value: which layer reported it (domain), its code and a short text.
// The text never holds the request's address, headers or body.
#include <QString>

namespace kit {

struct NetError {
    // Transfer failures of the URL loading (code: QNetworkReply::NetworkError, or one below).
    static constexpr const char* transportDomain = "kit.url";
    // The reply's body grew past the request's limit; the load was stopped.
    static constexpr int replyTooLargeCode = 10000;

    QString domain;
    int code = 0;
    QString description;
    // HTTP status of the reply when one arrived, else 0.
    int httpStatus = 0;
    // The service's own error code and text, when the reply carried them.
    QString serviceCode;
    QString serviceText;
    // A transfer failure after the request's body had gone out whole: the server may have acted
    // on it (a write may have been stored) although no complete reply came.
    bool requestSent = false;

    bool isNull() const { return domain.isEmpty(); }
};

} // namespace kit
