#include "FaultPlan.h"

#include <QStringList>

namespace service {

namespace {

std::optional<FaultKind> kindNamed(const QString& name)
{
    for (const FaultKind kind :
         {FaultKind::Slow, FaultKind::Drop, FaultKind::Cut, FaultKind::Garble, FaultKind::Error, FaultKind::Reset})
        if (faultKindName(kind) == name)
            return kind;
    return std::nullopt;
}

// Writes to out only on success, so a refused value leaves the previous number in place.
bool readInt(const QString& text, int low, int high, int* out)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || value < low || value > high)
        return false;
    *out = value;
    return true;
}

} // namespace

QString faultKindName(FaultKind kind)
{
    switch (kind) {
    case FaultKind::Slow: return QStringLiteral("slow");
    case FaultKind::Drop: return QStringLiteral("drop");
    case FaultKind::Cut: return QStringLiteral("cut");
    case FaultKind::Garble: return QStringLiteral("garble");
    case FaultKind::Error: return QStringLiteral("error");
    case FaultKind::Reset: return QStringLiteral("reset");
    }
    return QString();
}

// Only the kind is required; other missing fields keep the defaults of Fault, so without a path
// the fault matches every request. When a name is repeated, the last value wins.
std::optional<Fault> FaultPlan::fromFields(const oauth::Parameters& fields, QString* error)
{
    Fault fault;
    bool haveKind = false;
    for (const auto& [name, value] : fields) {
        if (name == QLatin1String("path")) {
            fault.pathPrefix = value;
            // Prefixes are compared with paths that have no leading slash, so "//statuses/a" is
            // stored as "statuses/a".
            while (fault.pathPrefix.startsWith(QLatin1Char('/')))
                fault.pathPrefix.remove(0, 1);
        } else if (name == QLatin1String("kind")) {
            const std::optional<FaultKind> kind = kindNamed(value);
            if (!kind) {
                *error = QStringLiteral("unknown fault kind \"%1\"").arg(value);
                return std::nullopt;
            }
            fault.kind = *kind;
            haveKind = true;
        } else if (name == QLatin1String("count")) {
            if (!readInt(value, 1, 1000000, &fault.remaining)) {
                *error = QStringLiteral("count must be a number from 1");
                return std::nullopt;
            }
        } else if (name == QLatin1String("status")) {
            if (!readInt(value, 100, 599, &fault.status)) {
                *error = QStringLiteral("status must be an HTTP status from 100 to 599");
                return std::nullopt;
            }
        } else if (name == QLatin1String("delay_ms")) {
            if (!readInt(value, 0, 600000, &fault.delayMs)) {
                *error = QStringLiteral("delay_ms must be from 0 to 600000");
                return std::nullopt;
            }
        } else {
            *error = QStringLiteral("unknown fault field \"%1\"").arg(name);
            return std::nullopt;
        }
    }
    // A flag is needed because fault.kind already starts as Error and cannot show whether a kind
    // was given.
    if (!haveKind) {
        *error = QStringLiteral("a fault needs a kind");
        return std::nullopt;
    }
    return fault;
}

std::optional<Fault> FaultPlan::fromText(const QString& text, QString* error)
{
    oauth::Parameters fields;
    // Doubled or trailing commas are ignored. Empty text yields no fields and is then refused by
    // fromFields for lack of a kind.
    for (const QString& item : text.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = item.indexOf(QLatin1Char('='));
        // Refuses both "drop" and "=drop". Only the first equals sign separates, so "path=a=b"
        // gives the value "a=b".
        if (eq <= 0) {
            *error = QStringLiteral("fault field \"%1\" is not name=value").arg(item);
            return std::nullopt;
        }
        fields.append({item.left(eq).trimmed(), item.mid(eq + 1).trimmed()});
    }
    return fromFields(fields, error);
}

void FaultPlan::add(const Fault& fault) { m_faults.append(fault); }

void FaultPlan::clear() { m_faults.clear(); }

// The earliest matching fault wins. With counts 2 and then 1 on the same prefix, the first serves
// two replies and the second the third. The prefix "statuses/home" also matches
// "statuses/home_timeline.xml".
std::optional<Fault> FaultPlan::take(const QString& path)
{
    for (qsizetype i = 0; i < m_faults.size(); ++i) {
        Fault& f = m_faults[i];
        if (!path.startsWith(f.pathPrefix))
            continue;
        // Copied first, because removeAt invalidates the reference f. The copy shows the count
        // before this use: a fault with 2 left is returned with 2 and stays queued with 1.
        const Fault taken = f;
        if (--f.remaining <= 0)
            m_faults.removeAt(i);
        return taken;
    }
    return std::nullopt;
}

QString FaultPlan::describe() const
{
    QStringList lines;
    for (const Fault& f : m_faults)
        lines.append(QStringLiteral("path=%1 kind=%2 remaining=%3 status=%4 delay_ms=%5")
                         .arg(f.pathPrefix, faultKindName(f.kind))
                         .arg(f.remaining)
                         .arg(f.status)
                         .arg(f.delayMs));
    return lines.join(QLatin1Char('\n'));
}

void FaultPlan::rememberReset(const QByteArray& fingerprint, qint64 nowMs)
{
    // Drops expired entries on each new reset, which keeps the table from growing without end.
    // Erasing returns the next iterator, so the loop must not advance it again.
    for (auto it = m_resets.begin(); it != m_resets.end();)
        it = nowMs - it.value() > kResendWindowMs ? m_resets.erase(it) : std::next(it);
    // A fingerprint already present gets the new time, which restarts its window.
    m_resets.insert(fingerprint, nowMs);
}

bool FaultPlan::isResetAgain(const QByteArray& fingerprint, qint64 nowMs)
{
    const auto it = m_resets.constFind(fingerprint);
    // At exactly 10000 ms the request still counts as resent, at 10001 ms it does not. Asking does
    // not extend the window, and both calls need times from the same clock.
    return it != m_resets.constEnd() && nowMs - it.value() <= kResendWindowMs;
}

} // namespace service
