#include "QXTwitterCommentsLibXMLParser.h"

#include <libxml/tree.h>

std::unique_ptr<QXTwitterCommentsLibXMLParser>
QXTwitterCommentsLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                             const QString& identifier, int requestType, int responseType,
                                             const QUrl& URL)
{
    std::unique_ptr<QXTwitterCommentsLibXMLParser> parser(
        new QXTwitterCommentsLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterCommentsLibXMLParser::parse()
{
    parseNodesMatching("/comments/comment", [this](xmlNode* node) { return _commentDictionaryForNodeWithName(node); });
}

QVariantMap QXTwitterCommentsLibXMLParser::_commentDictionaryForNodeWithName(xmlNode* node)
{
    Fields record;
    // Children that have structure of their own go through a matching reader and are stored under
    // their element name; any other child is passed to storeFlat. A comment with a user and a text
    // child thus gets a nested user record beside whatever storeFlat makes of the text.
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        if (isNamed(child, "user"))
            set(record, nameOf(child), _userDictionaryForNode(child));
        else if (isNamed(child, "status"))
            set(record, nameOf(child), _statusDictionaryForNode(child));
        else if (isNamed(child, "source"))
            set(record, nameOf(child), _sourceForNode(child));
        else
            storeFlat(record, child);
    }
    return QVariantMap(std::move(record));
}
