#pragma once
// Watches the bytes of one connection before the HTTP layer buffers them, request by request:
// a head (request line and headers, ended by an empty line, CR LF or bare LF) longer than the
// limit gets 431, a body announced larger than the largest upload gets 413, a chunked body 411,
// and a body that would take what all open requests may hold together past its bound gets 503,
// each answered right after the head and before any of the body is kept; the connection then
// closes. A request that has begun (sent its first byte) but not finished its head within the
// head time-out is closed, and so is one whose body stops arriving (it gets the body time-out
// and a second for every kMinBodyBytesPerSecond). A connection that stays silent between
// requests, once every answer has gone out, is closed after the idle time-out. Requests inside
// the limits pass on untouched.
#include "Pictures.h"

#include <QtGlobal>

class QTcpSocket;

namespace service {

struct RequestLimits {
    static constexpr qint64 kMaxHeadBytes = 64 * 1024;
    // The largest picture upload and room for the form fields and multipart framing around it.
    static constexpr qint64 kMaxBodyBytes = kLargestUpload + 1024 * 1024;
    // Four of the largest bodies at once; a fifth waits for one of them to end.
    static constexpr qint64 kMaxHeldBodyBytes = 4 * kMaxBodyBytes;
    static constexpr int kHeadTimeoutMs = 10000;
    static constexpr int kBodyTimeoutMs = 10000;
    static constexpr qint64 kMinBodyBytesPerSecond = 256 * 1024;
    static constexpr int kIdleTimeoutMs = 30000;

    qint64 maxHeadBytes = kMaxHeadBytes;
    qint64 maxBodyBytes = kMaxBodyBytes;
    qint64 maxHeldBodyBytes = kMaxHeldBodyBytes;
    int headTimeoutMs = kHeadTimeoutMs;
    int bodyTimeoutMs = kBodyTimeoutMs;
    int idleTimeoutMs = kIdleTimeoutMs;
};

// Guards `socket` from now on. Call it before the HTTP layer connects to the socket, so the gate
// sees every chunk before the HTTP layer reads it.
void guardRequests(QTcpSocket* socket, const RequestLimits& limits);
// Tells the gate of `socket` that the answer to one of its requests has been handed to the
// socket: once all are out and written, the connection counts as idle.
void answerWritten(QTcpSocket* socket);
// The body bytes that open requests have announced and not finished, over all connections.
qint64 heldBodyBytes();

} // namespace service
