#include "QXTwitterFriendShipLibXMLParser.h"

#include <libxml/tree.h>

std::unique_ptr<QXTwitterFriendShipLibXMLParser>
QXTwitterFriendShipLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                               const QString& identifier, int requestType, int responseType,
                                               const QUrl& URL)
{
    std::unique_ptr<QXTwitterFriendShipLibXMLParser> parser(
        new QXTwitterFriendShipLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterFriendShipLibXMLParser::parse()
{
    parseNodesMatching("/relationship", [this](xmlNode* node) { return _commentDictionaryForNodeWithName(node); });
}

QVariantMap QXTwitterFriendShipLibXMLParser::_commentDictionaryForNodeWithName(xmlNode* node)
{
    Fields record;
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        // storeFlat keeps only the text directly inside a child, so the fields nested in these two
        // would be lost. A target element holding an id element with text 7 becomes a map under
        // "target" whose "id" is the string "7".
        if (isNamed(child, "source") || isNamed(child, "target"))
            set(record, nameOf(child), _normalDictionaryForNodeWithName(child));
        else
            storeFlat(record, child);
    }
    return QVariantMap(std::move(record));
}
