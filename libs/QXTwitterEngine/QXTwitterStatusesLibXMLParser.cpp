#include "QXTwitterStatusesLibXMLParser.h"

std::unique_ptr<QXTwitterStatusesLibXMLParser>
QXTwitterStatusesLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                             const QString& identifier, int requestType, int responseType,
                                             const QUrl& URL)
{
    std::unique_ptr<QXTwitterStatusesLibXMLParser> parser(
        new QXTwitterStatusesLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterStatusesLibXMLParser::parse()
{
    // Only direct children of the root match, so a status nested inside another one gives no
    // separate entry in the list.
    parseNodesMatching("/statuses/status", [this](xmlNode* node) { return _statusDictionaryForNode(node); });
}
