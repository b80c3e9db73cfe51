#include "QXTwitterPmsUsersLibXMLParser.h"

std::unique_ptr<QXTwitterPmsUsersLibXMLParser>
QXTwitterPmsUsersLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                             const QString& identifier, int requestType, int responseType,
                                             const QUrl& URL)
{
    std::unique_ptr<QXTwitterPmsUsersLibXMLParser> parser(
        new QXTwitterPmsUsersLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterPmsUsersLibXMLParser::parse()
{
    // The path is absolute and names both levels, so a user nested deeper, say inside a message,
    // is not matched.
    parseNodesMatching("/direct_messages/user", [this](xmlNode* node) { return _userDictionaryForNode(node); });
}
