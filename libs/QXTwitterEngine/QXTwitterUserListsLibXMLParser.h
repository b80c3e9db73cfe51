#pragma once
// The friend-group reply: one record whose "lists" holds a record per list element; the
// other children (paging cursors) are flat.
#include "QXTwitterLibXMLParser.h"

class QXTwitterUserListsLibXMLParser final : public QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns.
    static std::unique_ptr<QXTwitterUserListsLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                         QXTwitterParserDelegate* delegate,
                                                                         const QString& identifier, int requestType,
                                                                         int responseType, const QUrl& URL);

protected:
    using QXTwitterLibXMLParser::QXTwitterLibXMLParser;
    void parse() override;
    QVariantMap _userListDictionaryForNodeWithName(xmlNode* node);
    QVariantList _userlistsDictionaryForNode(xmlNode* node);
    QVariantMap _userlistDictionaryForNode(xmlNode* node);
};
