#pragma once
// The status list replies: one status record per status of the list. A reply that holds a
// single status at its root matches nothing and yields an empty list.
#include "QXTwitterLibXMLParser.h"

class QXTwitterStatusesLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterStatusesLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                        QXTwitterParserDelegate* delegate,
                                                                        const QString& identifier, int requestType,
                                                                        int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
