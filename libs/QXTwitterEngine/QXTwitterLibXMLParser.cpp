#include "QXTwitterLibXMLParser.h"

#include "QXTwitterParserDelegate.h"

#include <array>
#include <climits>
#include <cstring>
#include <libxml/entities.h>
#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

// Recover mode builds what it can of a broken reply. NONET: never fetch anything a reply points
// at. NOERROR: the parse errors are read by nobody, and the default handler would copy pieces of
// the reply to stderr. Entity substitution, DTD loading and the huge-document option stay off, so
// external entities are never read and libxml2 keeps its depth and expansion limits.
constexpr int kParseOptions = XML_PARSE_RECOVER | XML_PARSE_NOWARNING | XML_PARSE_NOERROR
                              | XML_PARSE_NONET;

// Entity references are resolved by us, not by libxml2; a reply whose entities expand beyond
// this much text (or nest deeper) is treated as hostile and yields no records.
constexpr qsizetype kEntityTextBudget = 1 << 20;
constexpr int kMaxEntityDepth = 40;

QString fromUtf8(const xmlChar* text)
{
    // An absent text is stored as the empty string, never as a null one.
    if (!text)
        return QStringLiteral("");
    const char* chars = reinterpret_cast<const char*>(text);
    // Flags are the most frequent values of a reply; static strings cost no allocation.
    if (chars[0] == 'f' && std::strcmp(chars, "false") == 0)
        return QStringLiteral("false");
    if (chars[0] == 't' && std::strcmp(chars, "true") == 0)
        return QStringLiteral("true");
    return QString::fromUtf8(chars);
}

// The content nodes of the entity an entity reference names, when it is one this reply defined
// itself; external entities are never loaded, so they have none.
xmlNode* entityContent(xmlNode* reference)
{
    xmlNode* declaration = reference->children;
    if (!declaration || declaration->type != XML_ENTITY_DECL)
        return nullptr;
    auto* entity = reinterpret_cast<xmlEntity*>(declaration);
    if (entity->etype != XML_INTERNAL_GENERAL_ENTITY)
        return nullptr;
    return entity->children;
}

bool isAsciiBlank(const xmlChar* text)
{
    if (text) {
        for (; *text; ++text) {
            if (*text != ' ' && *text != '\n' && *text != '\t' && *text != '\r')
                return false;
        }
    }
    return true;
}

struct DocumentFree {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct ContextFree {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct ObjectFree {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

} // namespace

struct QXTwitterLibXMLParser::Session {
    // libxml2 interns element names per document, so one key string serves every equal name.
    // A small direct-mapped table is enough for the few dozen names of a reply; a clash only
    // costs converting the name again.
    struct NameSlot {
        const xmlChar* name = nullptr;
        QString key;
    };
    std::array<NameSlot, 256> names;
    qsizetype entityTextLeft = kEntityTextBudget;
    bool abandoned = false;
};

std::unique_ptr<QXTwitterLibXMLParser> QXTwitterLibXMLParser::parserWithXML(
    const QByteArray& xml, QXTwitterParserDelegate* delegate, const QString& identifier,
    int requestType, int responseType, const QUrl& URL)
{
    std::unique_ptr<QXTwitterLibXMLParser> parser(
        new QXTwitterLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

QXTwitterLibXMLParser::QXTwitterLibXMLParser(const QByteArray& xml,
                                             QXTwitterParserDelegate* delegate,
                                             const QString& identifier, int requestType,
                                             int responseType, const QUrl& URL)
    : mDelegate(delegate), mIdentifier(identifier), mRequestType(requestType),
      mResponseType(responseType), mURL(URL), mXml(xml)
{
}

QXTwitterLibXMLParser::~QXTwitterLibXMLParser() = default;

void QXTwitterLibXMLParser::start()
{
    parse();
    _parsingDidEnd();
}

void QXTwitterLibXMLParser::parse()
{
}

void QXTwitterLibXMLParser::_parsingDidEnd()
{
    if (mDelegate)
        mDelegate->parsingSucceededForRequest(mIdentifier, mResponseType, mParsedObjects);
}

void QXTwitterLibXMLParser::_parsingErrorOccurred(const QString& error)
{
    if (mDelegate)
        mDelegate->parsingFailedForRequest(mIdentifier, mResponseType, error);
}

void QXTwitterLibXMLParser::parseNodesMatching(
    const char* expression, const std::function<QVariantMap(xmlNode*)>& build)
{
    if (mXml.isEmpty() || mXml.size() > INT_MAX)
        return;
    std::unique_ptr<xmlDoc, DocumentFree> doc(
        xmlReadMemory(mXml.constData(), int(mXml.size()), nullptr, "UTF-8", kParseOptions));
    if (!doc)
        return;
    std::unique_ptr<xmlXPathContext, ContextFree> context(xmlXPathNewContext(doc.get()));
    if (!context)
        return;
    context->node = reinterpret_cast<xmlNode*>(doc.get());
    std::unique_ptr<xmlXPathObject, ObjectFree> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression), context.get()));
    if (!result || result->type != XPATH_NODESET || !result->nodesetval)
        return;

    Session session;
    mSession = &session;
    QVariantList records;
    const xmlNodeSet* nodes = result->nodesetval;
    records.reserve(nodes->nodeNr);
    for (int i = 0; i < nodes->nodeNr && !session.abandoned; ++i)
        records.append(build(nodes->nodeTab[i]));
    mSession = nullptr;
    if (!session.abandoned)
        mParsedObjects.append(records);
}

bool QXTwitterLibXMLParser::isNamed(const xmlNode* node, const char* name)
{
    return node->name && std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool QXTwitterLibXMLParser::isElement(const xmlNode* node)
{
    return node->type == XML_ELEMENT_NODE;
}

xmlNode* QXTwitterLibXMLParser::firstChildOf(xmlNode* node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE:
        return node->children;
    default:
        return nullptr;
    }
}

QString QXTwitterLibXMLParser::nameOf(xmlNode* node)
{
    return keyOf(node);
}

const QString& QXTwitterLibXMLParser::keyOf(xmlNode* node)
{
    static const QString noName;
    if (!node->name)
        return noName;
    if (!mSession) {
        thread_local QString loose;
        loose = fromUtf8(node->name);
        return loose;
    }
    const auto bits = quintptr(node->name);
    auto& slot = mSession->names[((bits >> 3) ^ (bits >> 11)) & 0xff];
    if (slot.name != node->name) {
        slot.name = node->name;
        slot.key = fromUtf8(node->name);
    }
    return slot.key;
}

QString QXTwitterLibXMLParser::ownText(xmlNode* node)
{
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        return fromUtf8(node->content);
    xmlNode* first = node->type == XML_ENTITY_REF_NODE ? nullptr : firstChildOf(node);
    if (node->type != XML_ENTITY_REF_NODE) {
        // Most elements hold one text node: convert it without gathering.
        xmlNode* single = nullptr;
        bool plain = true;
        for (xmlNode* child = first; child && plain; child = child->next) {
            if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
                if (single)
                    plain = false;
                else
                    single = child;
            } else if (child->type == XML_ENTITY_REF_NODE) {
                plain = false;
            }
        }
        if (plain)
            return single ? fromUtf8(single->content) : QStringLiteral("");
    }
    QByteArray text;
    appendOwnText(node, text, 0);
    return QString::fromUtf8(text);
}

void QXTwitterLibXMLParser::appendOwnText(xmlNode* node, QByteArray& out, int entityDepth)
{
    xmlNode* first;
    if (node->type == XML_ENTITY_REF_NODE) {
        // Text that comes out of an entity is charged to the reply's budget, however deep;
        // without a parse under way there is no budget, so nothing is resolved.
        if (!mSession)
            return;
        if (++entityDepth > kMaxEntityDepth) {
            mSession->abandoned = true;
            return;
        }
        first = entityContent(node);
    } else if (node->type == XML_ATTRIBUTE_NODE) {
        first = node->children;
    } else {
        first = firstChildOf(node);
    }
    for (xmlNode* child = first; child; child = child->next) {
        if (mSession && mSession->abandoned)
            return;
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (!child->content)
                continue;
            const auto length = qsizetype(std::strlen(reinterpret_cast<const char*>(child->content)));
            if (entityDepth > 0 && (mSession->entityTextLeft -= length) < 0) {
                mSession->abandoned = true;
                return;
            }
            out.append(reinterpret_cast<const char*>(child->content), length);
        } else if (child->type == XML_ENTITY_REF_NODE) {
            appendOwnText(child, out, entityDepth);
        }
    }
}

void QXTwitterLibXMLParser::storeFlat(Fields& record, xmlNode* child)
{
    if (child->type == XML_TEXT_NODE && isAsciiBlank(child->content))
        return; // the indentation between elements, skipped like every blank "text"
    const QString& key = keyOf(child);
    if (key.isEmpty())
        return;
    QString value = ownText(child).trimmed();
    if (value.isEmpty() && isNamed(child, "text"))
        return;
    set(record, key, std::move(value));
}

void QXTwitterLibXMLParser::storeUntrimmed(Fields& record, xmlNode* child)
{
    const QString& key = keyOf(child);
    if (key.isEmpty())
        return;
    set(record, key, ownText(child));
}

QVariantMap QXTwitterLibXMLParser::_normalDictionaryForNodeWithName(xmlNode* node)
{
    Fields record;
    for (xmlNode* child = firstChildOf(node); child; child = child->next)
        storeFlat(record, child);
    return QVariantMap(std::move(record));
}

QVariantMap QXTwitterLibXMLParser::_statusDictionaryForNode(xmlNode* node)
{
    Fields record;
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        if (isNamed(child, "user"))
            set(record, nameOf(child), _userDictionaryForNode(child));
        else if (isNamed(child, "retweeted_status"))
            set(record, nameOf(child), _statusDictionaryForNode(child));
        else if (isNamed(child, "source"))
            set(record, nameOf(child), _sourceForNode(child));
        else if (isNamed(child, "geo"))
            set(record, nameOf(child), _geoForNode(child));
        else
            storeFlat(record, child);
    }
    return QVariantMap(std::move(record));
}

QVariantMap QXTwitterLibXMLParser::_userDictionaryForNode(xmlNode* node)
{
    Fields record;
    // Every blank between the children is named "text" and replaces the one before; only the
    // last child of that name decides the value, so only that one is stored.
    xmlNode* lastNamedText = nullptr;
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        if (isNamed(child, "status"))
            set(record, nameOf(child), _statusDictionaryForNode(child));
        else if (isNamed(child, "text"))
            lastNamedText = child;
        else
            storeUntrimmed(record, child);
    }
    if (lastNamedText)
        storeUntrimmed(record, lastNamedText);
    return QVariantMap(std::move(record));
}

QVariantMap QXTwitterLibXMLParser::_sourceForNode(xmlNode* node)
{
    // The last a element describes the client; its text and link always come from the same
    // element, so a link never outlives the a element it belonged to.
    Fields record;
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        if (!isElement(child) || !isNamed(child, "a"))
            continue;
        record.clear();
        set(record, QStringLiteral("a"), ownText(child).trimmed());
        for (xmlAttr* attribute = child->properties; attribute; attribute = attribute->next) {
            if (isNamed(reinterpret_cast<xmlNode*>(attribute), "href")) {
                QByteArray value;
                appendOwnText(reinterpret_cast<xmlNode*>(attribute), value, 0);
                set(record, QStringLiteral("href"), QString::fromUtf8(value).trimmed());
                break;
            }
        }
    }
    return QVariantMap(std::move(record));
}

QString QXTwitterLibXMLParser::_geoForNode(xmlNode* node)
{
    xmlNode* lastPoint = nullptr;
    for (xmlNode* child = firstChildOf(node); child; child = child->next) {
        if (isElement(child) && isNamed(child, "point"))
            lastPoint = child;
    }
    return lastPoint ? ownText(lastPoint) : QStringLiteral("");
}
