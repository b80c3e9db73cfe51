#include "QXTwitterVersionLibXMLParser.h"

std::unique_ptr<QXTwitterVersionLibXMLParser>
QXTwitterVersionLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                            const QString& identifier, int requestType, int responseType,
                                            const QUrl& URL)
{
    std::unique_ptr<QXTwitterVersionLibXMLParser> parser(
        new QXTwitterVersionLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterVersionLibXMLParser::parse()
{
    // The rule walks the root's direct children, so a channel element contributes its own direct
    // text, not the elements inside it.
    parseNodesMatching("/rss", [this](xmlNode* node) { return _normalDictionaryForNodeWithName(node); });
}
