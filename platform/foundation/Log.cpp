/*
 * Writes UTF-8 lines to stderr, flushing after each; a static set of keys holds back repeats in
 * logOnce().
 */
#include "Log.h"

#include <QSet>
#include <cstdio>

namespace kit {

void log(const QString& line)
{
    const QByteArray bytes = line.toUtf8();
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

void logOnce(const QString& key, const QString& line)
{
    static QSet<QString> seen;
    if (seen.contains(key))
        return;
    seen.insert(key);
    log(line);
}

} // namespace kit
