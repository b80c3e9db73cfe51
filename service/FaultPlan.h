#pragma once
// Faults on request: the next replies of a path come slow, dropped mid-body, cut off, garbled,
// as an error document of any status, or as a connection reset. Tests of the client's
// reliability set them through the control endpoint or the --fault option.
#include "OAuthSignature.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>

namespace service {

enum class FaultKind {
    Slow,   // the whole reply after a delay
    Drop,   // headers promise the whole body, half of it comes, then the connection closes
    Cut,    // a complete transfer of only the first half of the body
    Garble, // a complete transfer of bytes that are neither XML nor UTF-8
    Error,  // the service's error document with the given status
    Reset,  // the connection is reset right after the first bytes of the status line
};

struct Fault {
    QString pathPrefix; // request path without its leading "/"; empty matches every path
    FaultKind kind = FaultKind::Error;
    int remaining = 1;  // how many replies it still affects
    int status = 500;   // for Error
    int delayMs = 2000; // for Slow
};

class FaultPlan {
public:
    // Reads "path", "kind" (slow, drop, cut, garble, error, reset), "count", "status" and
    // "delay_ms"; a null result and a message in `error` for a bad field.
    static std::optional<Fault> fromFields(const oauth::Parameters& fields, QString* error);
    // The same from the option form "path=statuses/home_timeline.xml,kind=drop,count=2".
    static std::optional<Fault> fromText(const QString& text, QString* error);

    void add(const Fault& fault);
    void clear();
    // The fault that applies to the next reply of `path`, used up by one; none when no fault
    // matches. Faults are taken in the order they were added.
    std::optional<Fault> take(const QString& path);
    QString describe() const;

    // A client may resend a request whose connection was reset before a reply came; the resent
    // copy (byte for byte the same request) meets the same reset for a while.
    void rememberReset(const QByteArray& fingerprint, qint64 nowMs);
    bool isResetAgain(const QByteArray& fingerprint, qint64 nowMs);

private:
    static constexpr qint64 kResendWindowMs = 10000;
    QList<Fault> m_faults;
    QHash<QByteArray, qint64> m_resets; // request fingerprint -> when it was reset
};

QString faultKindName(FaultKind kind);

} // namespace service
