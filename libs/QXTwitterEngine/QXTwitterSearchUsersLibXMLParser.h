#pragma once
// Users of a search result, as user records.
#include "QXTwitterLibXMLParser.h"

class QXTwitterSearchUsersLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterSearchUsersLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                           QXTwitterParserDelegate* delegate,
                                                                           const QString& identifier, int requestType,
                                                                           int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
