#include "QXTwitterUserTrendsLibXMLParser.h"

#include <libxml/tree.h>

std::unique_ptr<QXTwitterUserTrendsLibXMLParser>
QXTwitterUserTrendsLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                               const QString& identifier, int requestType, int responseType,
                                               const QUrl& URL)
{
    std::unique_ptr<QXTwitterUserTrendsLibXMLParser> parser(
        new QXTwitterUserTrendsLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterUserTrendsLibXMLParser::parse()
{
    parseNodesMatching("//trend", [this](xmlNode* node) { return _commentDictionaryForNodeWithName(node); });
}

QVariantMap QXTwitterUserTrendsLibXMLParser::_commentDictionaryForNodeWithName(xmlNode* node)
{
    // Adds nothing to the shared flat rule: a child of the trend contributes its own direct text,
    // and elements nested below that child are not descended into.
    return _normalDictionaryForNodeWithName(node);
}
