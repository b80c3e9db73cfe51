#pragma once
// Addresses of a place search, read with the user rule.
#include "QXTwitterLibXMLParser.h"

class QXTwitterAddressInfoLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterAddressInfoLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                           QXTwitterParserDelegate* delegate,
                                                                           const QString& identifier, int requestType,
                                                                           int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
