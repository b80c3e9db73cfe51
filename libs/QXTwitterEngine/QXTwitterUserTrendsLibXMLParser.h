#pragma once
// Trends at any depth, as flat records.
#include "QXTwitterLibXMLParser.h"

class QXTwitterUserTrendsLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterUserTrendsLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                          QXTwitterParserDelegate* delegate,
                                                                          const QString& identifier, int requestType,
                                                                          int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
    QVariantMap _commentDictionaryForNodeWithName(xmlNode* node);
};
