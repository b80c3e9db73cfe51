#include "QXTwitterRemarkNameLibXMLParser.h"

std::unique_ptr<QXTwitterRemarkNameLibXMLParser>
QXTwitterRemarkNameLibXMLParser::parserWithXML(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                               const QString& identifier, int requestType, int responseType,
                                               const QUrl& URL)
{
    std::unique_ptr<QXTwitterRemarkNameLibXMLParser> parser(
        new QXTwitterRemarkNameLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

void QXTwitterRemarkNameLibXMLParser::parse()
{
    // The path starts at the top of the document, so a friends element wrapped in another root
    // yields no records.
    parseNodesMatching("/friends/friend", [this](xmlNode* node) { return _userDictionaryForNode(node); });
}
