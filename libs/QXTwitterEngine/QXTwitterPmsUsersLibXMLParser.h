#pragma once
// The private-message correspondents: one user record per user.
#include "QXTwitterLibXMLParser.h"

class QXTwitterPmsUsersLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterPmsUsersLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                        QXTwitterParserDelegate* delegate,
                                                                        const QString& identifier, int requestType,
                                                                        int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
