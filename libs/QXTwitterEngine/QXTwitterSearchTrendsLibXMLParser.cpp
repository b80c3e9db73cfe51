#include "QXTwitterSearchTrendsLibXMLParser.h"

std::unique_ptr<QXTwitterSearchTrendsLibXMLParser>
QXTwitterSearchTrendsLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                                 const QString& identifier, int requestType, int responseType,
                                                 const QUrl& URL)
{
    std::unique_ptr<QXTwitterSearchTrendsLibXMLParser> parser(
        new QXTwitterSearchTrendsLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterSearchTrendsLibXMLParser::parse()
{
    parseNodesMatching("searchResult/statuses/status",
                       [this](xmlNode* node) { return _statusDictionaryForNode(node); });
}
