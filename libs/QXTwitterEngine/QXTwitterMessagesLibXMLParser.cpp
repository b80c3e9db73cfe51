#include "QXTwitterMessagesLibXMLParser.h"

#include <libxml/tree.h>

std::unique_ptr<QXTwitterMessagesLibXMLParser>
QXTwitterMessagesLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                             const QString& identifier, int requestType, int responseType,
                                             const QUrl& URL)
{
    std::unique_ptr<QXTwitterMessagesLibXMLParser> parser(
        new QXTwitterMessagesLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterMessagesLibXMLParser::parse()
{
    parseNodesMatching("//direct_message",
                       [this](xmlNode* node) { return _directMessageDictionaryForNodeWithName(node); });
}

QVariantMap QXTwitterMessagesLibXMLParser::_directMessageDictionaryForNodeWithName(xmlNode* node)
{
    Fields record;
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        // The two people become nested records; the flat rule would keep only their own direct
        // text and lose their child elements.
        if (isNamed(child, "sender") || isNamed(child, "recipient"))
            set(record, nameOf(child), _userDictionaryForNode(child));
        else
            storeFlat(record, child);
    }
    return QVariantMap(std::move(record));
}
