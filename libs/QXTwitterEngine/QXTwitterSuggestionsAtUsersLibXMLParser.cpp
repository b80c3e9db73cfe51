#include "QXTwitterSuggestionsAtUsersLibXMLParser.h"

std::unique_ptr<QXTwitterSuggestionsAtUsersLibXMLParser>
QXTwitterSuggestionsAtUsersLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                                       const QString& identifier, int requestType, int responseType,
                                                       const QUrl& URL)
{
    std::unique_ptr<QXTwitterSuggestionsAtUsersLibXMLParser> parser(
        new QXTwitterSuggestionsAtUsersLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterSuggestionsAtUsersLibXMLParser::parse()
{
    parseNodesMatching("suggestions/suggestion",
                       [this](xmlNode* node) { return _normalDictionaryForNodeWithName(node); });
}
