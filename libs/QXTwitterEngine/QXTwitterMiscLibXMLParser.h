#pragma once
// Small answers such as a bare "true": the flat rule on the document node, so the one record
// holds the root element's name with its trimmed text.
#include "QXTwitterLibXMLParser.h"

class QXTwitterMiscLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterMiscLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                    QXTwitterParserDelegate* delegate,
                                                                    const QString& identifier, int requestType,
                                                                    int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
