#include "QXTwitterErrorLibXMLParser.h"

#include <libxml/tree.h>

std::unique_ptr<QXTwitterErrorLibXMLParser>
QXTwitterErrorLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                          const QString& identifier, int requestType, int responseType, const QUrl& URL)
{
    std::unique_ptr<QXTwitterErrorLibXMLParser> parser(
        new QXTwitterErrorLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterErrorLibXMLParser::parse()
{
    parseNodesMatching("/hash", [this](xmlNode* node) { return _errorDictionaryForNodeWithName(node); });
}

QVariantMap QXTwitterErrorLibXMLParser::_errorDictionaryForNodeWithName(xmlNode* node)
{
    return _normalDictionaryForNodeWithName(node);
}
