#pragma once
// Friends with remark names, as user records.
#include "QXTwitterLibXMLParser.h"

class QXTwitterRemarkNameLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterRemarkNameLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                          QXTwitterParserDelegate* delegate,
                                                                          const QString& identifier, int requestType,
                                                                          int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
};
