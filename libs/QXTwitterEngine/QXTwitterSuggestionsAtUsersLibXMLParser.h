#pragma once
// Name suggestions for mentions, as flat records.
#include "QXTwitterLibXMLParser.h"

class QXTwitterSuggestionsAtUsersLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterSuggestionsAtUsersLibXMLParser>
    parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate, const QString& identifier, int requestType,
                  int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
