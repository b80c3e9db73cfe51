#include "QXTwitterAddressInfoLibXMLParser.h"

std::unique_ptr<QXTwitterAddressInfoLibXMLParser>
QXTwitterAddressInfoLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                                const QString& identifier, int requestType, int responseType,
                                                const QUrl& URL)
{
    std::unique_ptr<QXTwitterAddressInfoLibXMLParser> parser(
        new QXTwitterAddressInfoLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterAddressInfoLibXMLParser::parse()
{
    parseNodesMatching("/geoSearchResult/address", [this](xmlNode* node) { return _userDictionaryForNode(node); });
}
