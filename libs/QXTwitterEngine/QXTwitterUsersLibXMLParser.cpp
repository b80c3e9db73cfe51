#include "QXTwitterUsersLibXMLParser.h"

std::unique_ptr<QXTwitterUsersLibXMLParser>
QXTwitterUsersLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                          const QString& identifier, int requestType, int responseType, const QUrl& URL)
{
    std::unique_ptr<QXTwitterUsersLibXMLParser> parser(
        new QXTwitterUsersLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterUsersLibXMLParser::parse()
{
    // The users element may stand at any depth, but a user with another parent, such as a status,
    // is not matched.
    parseNodesMatching("//users/user", [this](xmlNode* node) { return _userDictionaryForNode(node); });
}
