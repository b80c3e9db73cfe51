#include "QXTwitterMiscLibXMLParser.h"

std::unique_ptr<QXTwitterMiscLibXMLParser>
QXTwitterMiscLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                         const QString& identifier, int requestType, int responseType, const QUrl& URL)
{
    std::unique_ptr<QXTwitterMiscLibXMLParser> parser(
        new QXTwitterMiscLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterMiscLibXMLParser::parse()
{
    // "/" selects the document node, not the root element, so <ok>true</ok> gives the entry ok =
    // "true".
    parseNodesMatching("/", [this](xmlNode* node) { return _normalDictionaryForNodeWithName(node); });
}
