#include "QXTwitterSearchUsersLibXMLParser.h"

std::unique_ptr<QXTwitterSearchUsersLibXMLParser>
QXTwitterSearchUsersLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                                const QString& identifier, int requestType, int responseType,
                                                const QUrl& URL)
{
    std::unique_ptr<QXTwitterSearchUsersLibXMLParser> parser(
        new QXTwitterSearchUsersLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterSearchUsersLibXMLParser::parse()
{
    // Each level is spelled out, so a user found elsewhere in the reply, such as inside a status,
    // is left out.
    parseNodesMatching("/searchResult/users/user", [this](xmlNode* node) { return _userDictionaryForNode(node); });
}
