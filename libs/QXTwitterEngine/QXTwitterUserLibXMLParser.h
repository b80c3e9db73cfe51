#pragma once
// A single user reply: the user record.
#include "QXTwitterLibXMLParser.h"

class QXTwitterUserLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterUserLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                    QXTwitterParserDelegate* delegate,
                                                                    const QString& identifier, int requestType,
                                                                    int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
