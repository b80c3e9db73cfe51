#pragma once
// Counts at any depth: the single count of the unread reply, or one count per status (id, rt,
// comments) of the counts reply; both as flat records.
#include "QXTwitterLibXMLParser.h"

class QXTwitterCommentNumberLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterCommentNumberLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                             QXTwitterParserDelegate* delegate,
                                                                             const QString& identifier, int requestType,
                                                                             int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
    QVariantMap _commentDictionaryForNodeWithName(xmlNode* node);
};
