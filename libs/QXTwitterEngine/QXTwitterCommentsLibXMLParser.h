#pragma once
// Comment lists: one comment record per comment, with its user, commented status and source.
#include "QXTwitterLibXMLParser.h"

class QXTwitterCommentsLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterCommentsLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                        QXTwitterParserDelegate* delegate,
                                                                        const QString& identifier, int requestType,
                                                                        int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
    QVariantMap _commentDictionaryForNodeWithName(xmlNode* node);
};
