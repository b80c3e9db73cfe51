#include "QXTwitterCommentNumberLibXMLParser.h"

#include <libxml/tree.h>

std::unique_ptr<QXTwitterCommentNumberLibXMLParser>
QXTwitterCommentNumberLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                                  const QString& identifier, int requestType, int responseType,
                                                  const QUrl& URL)
{
    std::unique_ptr<QXTwitterCommentNumberLibXMLParser> parser(
        new QXTwitterCommentNumberLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterCommentNumberLibXMLParser::parse()
{
    // The double slash finds count both as the root and nested in a list, so one path serves both
    // replies.
    parseNodesMatching("//count", [this](xmlNode* node) { return _commentDictionaryForNodeWithName(node); });
}

QVariantMap QXTwitterCommentNumberLibXMLParser::_commentDictionaryForNodeWithName(xmlNode* node)
{
    return _normalDictionaryForNodeWithName(node);
}
