#pragma once
// Base of the reply parsers: reads one reply body with libxml2, selects nodes with one XPath
// expression and turns every matched node into a record (QVariantMap of QString values, nested
// records and, for group lists, lists of records). Subclasses differ only in the expression and
// the record rule. A parser parses and reports to its delegate inside the call that creates it.
#include <QByteArray>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <map>
#include <memory>

class QXTwitterParserDelegate;
typedef struct _xmlNode xmlNode;

class QXTwitterLibXMLParser {
public:
    // Parses `xml` and reports to `delegate` before it returns; the caller need not keep the
    // parser. The bare base class reports an empty list.
    static std::unique_ptr<QXTwitterLibXMLParser> parserWithXML(const QByteArray& xml,
                                                                QXTwitterParserDelegate* delegate,
                                                                const QString& identifier, int requestType,
                                                                int responseType, const QUrl& URL);
    // Whether `xml` reads as a document with a root element (garbage, or an empty body, does not).
    static bool holdsDocument(const QByteArray& xml);

    virtual ~QXTwitterLibXMLParser();
    QXTwitterLibXMLParser(const QXTwitterLibXMLParser&) = delete;
    QXTwitterLibXMLParser& operator=(const QXTwitterLibXMLParser&) = delete;

    QXTwitterParserDelegate* delegate() const { return m_delegate; }
    const QString& identifier() const { return m_identifier; }
    int requestType() const { return m_requestType; }
    int responseType() const { return m_responseType; }
    const QUrl& URL() const { return m_url; }
    const QByteArray& xml() const { return m_xml; }
    const QVariantList& parsedObjects() const { return m_parsedObjects; }

protected:
    // Keeps the values only. Virtual calls do not reach a subclass from a constructor, so the
    // creating functions call start() once the object is complete.
    QXTwitterLibXMLParser(const QByteArray& xml, QXTwitterParserDelegate* delegate, const QString& identifier,
                          int requestType, int responseType, const QUrl& URL);

    // parse(), then _parsingDidEnd().
    void start();
    // Builds the records into parsedObjects; the base builds none.
    virtual void parse();
    void _parsingDidEnd();
    void _parsingErrorOccurred(const QString& error);

    // Reads the body, evaluates `expression` from the document node and appends build(node)
    // for every matched node in document order. Nothing of the tree outlives the call.
    void parseNodesMatching(const char* expression, const std::function<QVariantMap(xmlNode*)>& build);

    // Record rules shared by the subclasses.
    QVariantMap _normalDictionaryForNodeWithName(xmlNode* node);
    QVariantMap _statusDictionaryForNode(xmlNode* node);
    QVariantMap _userDictionaryForNode(xmlNode* node);
    QVariantMap _sourceForNode(xmlNode* node);
    QString _geoForNode(xmlNode* node);

    // A record being built; becomes a QVariantMap without copying its values.
    using Fields = std::map<QString, QVariant>;
    // A later child of the same name replaces the earlier value.
    static void set(Fields& record, const QString& key, QVariant value)
    {
        record.insert_or_assign(key, std::move(value));
    }

    // Pieces of the rules.
    // The node's name as a record key; empty for nodes without a name (CDATA sections).
    QString nameOf(xmlNode* node);
    // The same without a copy; valid only until the next keyOf() or nameOf() call, so never
    // hold it across building a nested record.
    const QString& keyOf(xmlNode* node);
    // Text nodes and CDATA: their content; other nodes: their direct text, CDATA and resolved
    // entity references joined; empty when there is none.
    QString ownText(xmlNode* node);
    // The flat rule for one child: trimmed own text under the child's name; a blank "text"
    // (the white space between elements) is skipped.
    void storeFlat(Fields& record, xmlNode* child);
    // Untrimmed own text under the child's name, blanks included.
    void storeUntrimmed(Fields& record, xmlNode* child);
    static bool isNamed(const xmlNode* node, const char* name);
    static bool isElement(const xmlNode* node);
    // The children a rule walks: those of elements and of the document; other nodes have none
    // here (an entity reference's "children" are the entity declaration, not content).
    static xmlNode* firstChildOf(xmlNode* node);

private:
    struct Session;
    QString ownText(xmlNode* node, bool trim);
    // UTF-8 `chars` (`length` bytes, or up to the terminating zero when negative) as a value.
    QString textOf(const char* chars, qsizetype length, bool trim);
    void appendOwnText(xmlNode* node, QByteArray& out, int entityDepth);

    QXTwitterParserDelegate* m_delegate;
    QString m_identifier;
    int m_requestType;
    int m_responseType;
    QUrl m_url;
    QByteArray m_xml;
    QVariantList m_parsedObjects;
    Session* m_session = nullptr; // only while parseNodesMatching runs
};
