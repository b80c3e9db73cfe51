#pragma once
// Direct messages at any depth: sender and recipient as user records, every other child flat.
#include "QXTwitterLibXMLParser.h"

class QXTwitterMessagesLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterMessagesLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                        QXTwitterParserDelegate* delegate,
                                                                        const QString& identifier, int requestType,
                                                                        int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
    QVariantMap _directMessageDictionaryForNodeWithName(xmlNode* node);
};
