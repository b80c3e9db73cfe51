#pragma once
// Statuses of a search result, as status records.
#include "QXTwitterLibXMLParser.h"

class QXTwitterSearchTrendsLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterSearchTrendsLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                            QXTwitterParserDelegate* delegate,
                                                                            const QString& identifier, int requestType,
                                                                            int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
