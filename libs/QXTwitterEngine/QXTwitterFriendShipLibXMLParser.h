#pragma once
// The relationship reply: source and target as nested flat records, every other child flat.
#include "QXTwitterLibXMLParser.h"

class QXTwitterFriendShipLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterFriendShipLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                          QXTwitterParserDelegate* delegate,
                                                                          const QString& identifier, int requestType,
                                                                          int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
    QVariantMap _commentDictionaryForNodeWithName(xmlNode* node);
};
