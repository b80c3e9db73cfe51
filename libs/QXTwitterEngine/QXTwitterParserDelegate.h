#pragma once
// What a reply parser reports to the engine that made it. Both calls are required.
#include <QString>
#include <QVariantList>

class QXTwitterParserDelegate {
public:
    virtual ~QXTwitterParserDelegate();

    // The records built from one reply, in document order (possibly none).
    virtual void parsingSucceededForRequest(const QString& identifier, int responseType,
                                            const QVariantList& parsedObjects) = 0;
    // `error` describes what went wrong. The parsers of this library never send it: a reply that
    // is no XML simply yields no records.
    virtual void parsingFailedForRequest(const QString& identifier, int responseType, const QString& error) = 0;
};
