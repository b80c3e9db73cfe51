#include "QXTwitterUserListsLibXMLParser.h"

#include <libxml/tree.h>

std::unique_ptr<QXTwitterUserListsLibXMLParser>
QXTwitterUserListsLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                              const QString& identifier, int requestType, int responseType,
                                              const QUrl& URL)
{
    std::unique_ptr<QXTwitterUserListsLibXMLParser> parser(
        new QXTwitterUserListsLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterUserListsLibXMLParser::parse()
{
    parseNodesMatching("/lists_list", [this](xmlNode* node) { return _userListDictionaryForNodeWithName(node); });
}

QVariantMap QXTwitterUserListsLibXMLParser::_userListDictionaryForNodeWithName(xmlNode* node)
{
    Fields record;
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        // A repeated lists child would not be merged: set() keeps the later one.
        if (isNamed(child, "lists"))
            set(record, nameOf(child), _userlistsDictionaryForNode(child));
        else
            storeFlat(record, child);
    }
    return QVariantMap(std::move(record));
}

QVariantList QXTwitterUserListsLibXMLParser::_userlistsDictionaryForNode(xmlNode* node)
{
    // Only list elements: the white space of a pretty-printed reply gives no entry.
    QVariantList lists;
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        // The name alone is not enough, since an entity reference or processing instruction can
        // also be called list.
        if (isElement(child) && isNamed(child, "list"))
            lists.append(_userlistDictionaryForNode(child));
    }
    return lists;
}

QVariantMap QXTwitterUserListsLibXMLParser::_userlistDictionaryForNode(xmlNode* node)
{
    Fields record;
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        // Unlike at the root level, other children keep their white space, so blanks between the
        // elements of a list are stored under "text".
        if (isNamed(child, "user"))
            set(record, nameOf(child), _userDictionaryForNode(child));
        else
            storeUntrimmed(record, child);
    }
    return QVariantMap(std::move(record));
}
