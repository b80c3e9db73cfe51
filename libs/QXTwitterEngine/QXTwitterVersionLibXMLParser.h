#pragma once
// A version feed, as one flat record of its root.
#include "QXTwitterLibXMLParser.h"

class QXTwitterVersionLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterVersionLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                       QXTwitterParserDelegate* delegate,
                                                                       const QString& identifier, int requestType,
                                                                       int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
