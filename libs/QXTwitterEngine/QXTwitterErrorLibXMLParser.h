#pragma once
// The service's error document: a flat record of the hash element.
#include "QXTwitterLibXMLParser.h"

class QXTwitterErrorLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterErrorLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                     QXTwitterParserDelegate* delegate,
                                                                     const QString& identifier, int requestType,
                                                                     int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
    QVariantMap _errorDictionaryForNodeWithName(xmlNode* node);
};
