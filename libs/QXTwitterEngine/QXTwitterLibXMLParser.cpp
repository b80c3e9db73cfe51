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
// external entities are never read and libxml2 keeps its depth and expansion limits. COMPACT keeps
// short texts (counts, flags) inside their nodes instead of an allocation each; the tree is only
// read, never changed, which is what that option asks.
constexpr int kParseOptions =
    XML_PARSE_RECOVER | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NONET | XML_PARSE_COMPACT;

// Entity references are resolved by us, not by libxml2; a reply whose entities expand beyond
// this much text (or nest deeper) is treated as hostile and yields no records.
constexpr qsizetype kEntityTextBudget = 1 << 20;
constexpr int kMaxEntityDepth = 40;

// The names of the records the client reads most, as static strings: copying them into a record
// and letting them go costs no reference counting.
QString knownKey(const char* name)
{
    struct Known {
        const char* name;
        QString key;
    };
#define KEY(n)                                                                                                         \
    {                                                                                                                  \
#n, QStringLiteral(#n)                                                                                         \
    }
    static const Known known[] = {
        KEY(id),
        KEY(created_at),
        KEY(text),
        KEY(source),
        KEY(favorited),
        KEY(truncated),
        KEY(in_reply_to_status_id),
        KEY(in_reply_to_user_id),
        KEY(in_reply_to_screen_name),
        KEY(thumbnail_pic),
        KEY(bmiddle_pic),
        KEY(original_pic),
        KEY(geo),
        KEY(user),
        KEY(retweeted_status),
        KEY(mid),
        KEY(screen_name),
        KEY(name),
        KEY(province),
        KEY(city),
        KEY(location),
        KEY(description),
        KEY(url),
        KEY(profile_image_url),
        KEY(domain),
        KEY(gender),
        KEY(followers_count),
        KEY(friends_count),
        KEY(statuses_count),
        KEY(favourites_count),
        KEY(following),
        KEY(verified),
        KEY(allow_all_act_msg),
        KEY(geo_enabled),
        KEY(status),
        KEY(comment),
        KEY(rt),
        KEY(comments),
        KEY(mentions),
    };
#undef KEY
    for (const Known& entry : known) {
        if (std::strcmp(entry.name, name) == 0)
            return entry.key;
    }
    return QString::fromUtf8(name);
}

bool isAsciiSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

constexpr qsizetype kSharedValueLongest = 64;

bool isAscii(const char* chars, qsizetype length)
{
    for (qsizetype i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(chars[i]) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

namespace {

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
    // Short ASCII values repeat across the records of a reply (the same author, source, flags and
    // counts); a direct-mapped table hands out one shared string for each, so building a record
    // costs few allocations. A clash only costs making the string anew.
    std::array<QString, 1024> values;
    qsizetype entityTextLeft = kEntityTextBudget;
    bool abandoned = false;
};

std::unique_ptr<QXTwitterLibXMLParser> QXTwitterLibXMLParser::parserWithXML(const QByteArray& xml,
                                                                            QXTwitterParserDelegate* delegate,
                                                                            const QString& identifier, int requestType,
                                                                            int responseType, const QUrl& URL)
{
    std::unique_ptr<QXTwitterLibXMLParser> parser(
        new QXTwitterLibXMLParser(xml, delegate, identifier, requestType, responseType, URL));
    parser->start();
    return parser;
}

bool QXTwitterLibXMLParser::holdsDocument(const QByteArray& xml)
{
    if (xml.isEmpty() || xml.size() > INT_MAX)
        return false;
    std::unique_ptr<xmlDoc, DocumentFree> doc(
        xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8", kParseOptions));
    return doc && xmlDocGetRootElement(doc.get());
}

QXTwitterLibXMLParser::QXTwitterLibXMLParser(const QByteArray& xml, QXTwitterParserDelegate* delegate,
                                             const QString& identifier, int requestType, int responseType,
                                             const QUrl& URL)
    : m_delegate(delegate), m_identifier(identifier), m_requestType(requestType), m_responseType(responseType),
      m_url(URL), m_xml(xml)
{
}

QXTwitterLibXMLParser::~QXTwitterLibXMLParser() = default;

void QXTwitterLibXMLParser::start()
{
    parse();
    _parsingDidEnd();
}

void QXTwitterLibXMLParser::parse() {}

void QXTwitterLibXMLParser::_parsingDidEnd()
{
    if (m_delegate)
        m_delegate->parsingSucceededForRequest(m_identifier, m_responseType, m_parsedObjects);
}

void QXTwitterLibXMLParser::_parsingErrorOccurred(const QString& error)
{
    if (m_delegate)
        m_delegate->parsingFailedForRequest(m_identifier, m_responseType, error);
}

void QXTwitterLibXMLParser::parseNodesMatching(const char* expression,
                                               const std::function<QVariantMap(xmlNode*)>& build)
{
    if (m_xml.isEmpty() || m_xml.size() > INT_MAX)
        return;
    std::unique_ptr<xmlDoc, DocumentFree> doc(
        xmlReadMemory(m_xml.constData(), int(m_xml.size()), nullptr, "UTF-8", kParseOptions));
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
    m_session = &session;
    QVariantList records;
    const xmlNodeSet* nodes = result->nodesetval;
    records.reserve(nodes->nodeNr);
    for (int i = 0; i < nodes->nodeNr && !session.abandoned; ++i)
        records.append(build(nodes->nodeTab[i]));
    m_session = nullptr;
    if (!session.abandoned)
        m_parsedObjects.append(records);
}

bool QXTwitterLibXMLParser::isNamed(const xmlNode* node, const char* name)
{
    // Most tests fail at the first character, without a call.
    return node->name && node->name[0] == xmlChar(name[0]) &&
           std::strcmp(reinterpret_cast<const char*>(node->name), name) == 0;
}

bool QXTwitterLibXMLParser::isElement(const xmlNode* node) { return node->type == XML_ELEMENT_NODE; }

xmlNode* QXTwitterLibXMLParser::firstChildOf(xmlNode* node)
{
    switch (node->type) {
    case XML_ELEMENT_NODE:
    case XML_DOCUMENT_NODE:
    case XML_HTML_DOCUMENT_NODE: return node->children;
    default: return nullptr;
    }
}

QString QXTwitterLibXMLParser::nameOf(xmlNode* node) { return keyOf(node); }

const QString& QXTwitterLibXMLParser::keyOf(xmlNode* node)
{
    static const QString noName;
    if (!node->name)
        return noName;
    if (!m_session) {
        thread_local QString loose;
        loose = QString::fromUtf8(reinterpret_cast<const char*>(node->name));
        return loose;
    }
    const auto bits = quintptr(node->name);
    auto& slot = m_session->names[((bits >> 3) ^ (bits >> 11)) & 0xff];
    if (slot.name != node->name) {
        slot.name = node->name;
        slot.key = knownKey(reinterpret_cast<const char*>(node->name));
    }
    return slot.key;
}

QString QXTwitterLibXMLParser::ownText(xmlNode* node) { return ownText(node, false); }

QString QXTwitterLibXMLParser::ownText(xmlNode* node, bool trim)
{
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        return textOf(reinterpret_cast<const char*>(node->content), -1, trim);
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
            return single ? textOf(reinterpret_cast<const char*>(single->content), -1, trim) : QStringLiteral("");
    }
    QByteArray text;
    appendOwnText(node, text, 0);
    return textOf(text.constData(), text.size(), trim);
}

QString QXTwitterLibXMLParser::textOf(const char* chars, qsizetype length, bool trim)
{
    // An absent text is stored as the empty string, never as a null one.
    if (!chars)
        return QStringLiteral("");
    if (length < 0)
        length = qsizetype(std::strlen(chars));
    if (!isAscii(chars, length)) {
        QString text = QString::fromUtf8(chars, length);
        return trim ? std::move(text).trimmed() : text;
    }
    if (trim) {
        while (length > 0 && isAsciiSpace(chars[0])) {
            ++chars;
            --length;
        }
        while (length > 0 && isAsciiSpace(chars[length - 1]))
            --length;
    }
    // Flags are the most frequent values of a reply; static strings cost no allocation.
    const QLatin1StringView text(chars, length);
    if (text.isEmpty())
        return QStringLiteral("");
    if (text == QLatin1StringView("false"))
        return QStringLiteral("false");
    if (text == QLatin1StringView("true"))
        return QStringLiteral("true");
    if (!m_session || length > kSharedValueLongest)
        return QString(text);
    QString& slot = m_session->values[qHash(text) % m_session->values.size()];
    if (slot != text)
        slot = QString(text);
    return slot;
}

void QXTwitterLibXMLParser::appendOwnText(xmlNode* node, QByteArray& out, int entityDepth)
{
    xmlNode* first;
    if (node->type == XML_ENTITY_REF_NODE) {
        // Text that comes out of an entity is charged to the reply's budget, however deep;
        // without a parse under way there is no budget, so nothing is resolved.
        if (!m_session)
            return;
        if (++entityDepth > kMaxEntityDepth) {
            m_session->abandoned = true;
            return;
        }
        first = entityContent(node);
    } else if (node->type == XML_ATTRIBUTE_NODE) {
        first = node->children;
    } else {
        first = firstChildOf(node);
    }
    for (xmlNode* child = first; child; child = child->next) {
        if (m_session && m_session->abandoned)
            return;
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            if (!child->content)
                continue;
            const auto length = qsizetype(std::strlen(reinterpret_cast<const char*>(child->content)));
            if (entityDepth > 0 && (m_session->entityTextLeft -= length) < 0) {
                m_session->abandoned = true;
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
    QString value = ownText(child, true);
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
        set(record, QStringLiteral("a"), ownText(child, true));
        for (xmlAttr* attribute = child->properties; attribute; attribute = attribute->next) {
            if (isNamed(reinterpret_cast<xmlNode*>(attribute), "href")) {
                QByteArray value;
                appendOwnText(reinterpret_cast<xmlNode*>(attribute), value, 0);
                set(record, QStringLiteral("href"), textOf(value.constData(), value.size(), true));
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
