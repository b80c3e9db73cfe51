#pragma once
// User lists, wherever the reply nests them: one user record per user.
#include "QXTwitterLibXMLParser.h"

class QXTwitterUsersLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterUsersLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                     QXTwitterParserDelegate* delegate,
                                                                     const QString& identifier, int requestType,
                                                                     int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
