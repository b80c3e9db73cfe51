#pragma once
// Watches the bytes of one connection before the HTTP layer buffers them, request by request:
// a head (request line and headers) longer than the limit gets 431, a body announced larger than
// the largest upload gets 413 and a chunked body 411, each answered right after the head and
// before any of the body is kept; the connection then closes. A request that has begun (sent its
// first byte) but not finished its head within the head time-out is closed; an idle connection
// is not. Requests inside the limits pass on untouched.
#include "Pictures.h"

#include <QtGlobal>

class QTcpSocket;

namespace service {

struct RequestLimits {
    static constexpr qint64 kMaxHeadBytes = 64 * 1024;
    // The largest picture upload and room for the form fields and multipart framing around it.
    static constexpr qint64 kMaxBodyBytes = kLargestUpload + 1024 * 1024;
    static constexpr int kHeadTimeoutMs = 10000;

    qint64 maxHeadBytes = kMaxHeadBytes;
    qint64 maxBodyBytes = kMaxBodyBytes;
    int headTimeoutMs = kHeadTimeoutMs;
};

// Guards `socket` from now on. Call it before the HTTP layer connects to the socket, so the gate
// sees every chunk before the HTTP layer reads it.
void guardRequests(QTcpSocket* socket, const RequestLimits& limits);

} // namespace service
