#include "QXTwitterUserLibXMLParser.h"

std::unique_ptr<QXTwitterUserLibXMLParser>
QXTwitterUserLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                         const QString& identifier, int requestType, int responseType, const QUrl& URL)
{
    std::unique_ptr<QXTwitterUserLibXMLParser> parser(
        new QXTwitterUserLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterUserLibXMLParser::parse()
{
    // A document has one root element, so this gives one record, or none when the root has another
    // name.
    parseNodesMatching("/user", [this](xmlNode* node) { return _userDictionaryForNode(node); });
}
