#include "MyNetEngineParser.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

#include <QString>
#include <memory>

namespace {

struct DocumentDeleter {
    void operator()(xmlDoc* doc) const { xmlFreeDoc(doc); }
};
struct XPathContextDeleter {
    void operator()(xmlXPathContext* context) const { xmlXPathFreeContext(context); }
};
struct XPathObjectDeleter {
    void operator()(xmlXPathObject* object) const { xmlXPathFreeObject(object); }
};

using Document = std::unique_ptr<xmlDoc, DocumentDeleter>;

// Recover mode without warnings or error reports (the default handler would copy pieces of the
// reply to stderr), and never the network; entities are not substituted and no DTD is loaded, so
// a reply cannot make the parser read files or expand without bound.
Document readDocument(const QByteArray& data)
{
    if (data.isEmpty())
        return nullptr;
    return Document(xmlReadMemory(data.constData(), int(data.size()), nullptr, "UTF-8",
                                  XML_PARSE_RECOVER | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NONET));
}

// The matched nodes in document order, evaluated from the document node.
template <typename Visit> void forEachMatch(xmlDoc* doc, const char* expression, Visit visit)
{
    std::unique_ptr<xmlXPathContext, XPathContextDeleter> context(xmlXPathNewContext(doc));
    if (!context)
        return;
    context->node = reinterpret_cast<xmlNode*>(doc);
    std::unique_ptr<xmlXPathObject, XPathObjectDeleter> result(
        xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(expression), context.get()));
    if (!result || result->type != XPATH_NODESET || !result->nodesetval)
        return;
    for (int i = 0; i < result->nodesetval->nodeNr; ++i)
        if (!visit(result->nodesetval->nodeTab[i]))
            return;
}

QString text(const xmlChar* bytes)
{
    return bytes ? QString::fromUtf8(reinterpret_cast<const char*>(bytes)) : QString();
}

// A text or CDATA node's content; for other nodes their direct text, CDATA and internal entity
// references (one level, no recursion) joined into one buffer; nullopt when there is no such
// child.
std::optional<QString> ownText(xmlNode* node)
{
    if (node->type == XML_TEXT_NODE || node->type == XML_CDATA_SECTION_NODE)
        return text(node->content);
    if (node->type != XML_ELEMENT_NODE)
        return std::nullopt;
    bool found = false;
    QByteArray out;
    const auto append = [&out](const xmlChar* bytes) {
        if (bytes)
            out.append(reinterpret_cast<const char*>(bytes));
    };
    for (xmlNode* child = node->children; child; child = child->next) {
        if (child->type == XML_TEXT_NODE || child->type == XML_CDATA_SECTION_NODE) {
            found = true;
            append(child->content);
        } else if (child->type == XML_ENTITY_REF_NODE) {
            found = true;
            auto* entity = reinterpret_cast<xmlEntity*>(child->children);
            if (entity && entity->etype == XML_INTERNAL_GENERAL_ENTITY)
                append(entity->content);
        }
    }
    if (!found)
        return std::nullopt;
    return QString::fromUtf8(out);
}

QString nameOf(xmlNode* node) { return text(node->name); }

} // namespace

std::optional<QVariantList> MyNetEngineParser::parseItems(const QByteArray& data)
{
    const Document doc = readDocument(data);
    if (!doc)
        return std::nullopt;
    QVariantList items;
    forEachMatch(doc.get(), "//item", [&](xmlNode* item) {
        QVariantMap record;
        for (xmlNode* child = item->children; child; child = child->next) {
            const QString name = nameOf(child);
            if (name.isEmpty())
                continue;
            record[name] = ownText(child).value_or(QString(""));
        }
        record["item_index"] = int(items.size());
        items.append(record);
        return true;
    });
    if (items.isEmpty())
        return std::nullopt;
    return items;
}

std::optional<QVariantMap> MyNetEngineParser::parseGeneralInfo(const QByteArray& data)
{
    const Document doc = readDocument(data);
    if (!doc)
        return std::nullopt;
    std::optional<QVariantMap> info;
    forEachMatch(doc.get(), "//ret", [&](xmlNode* ret) {
        QVariantMap record;
        for (xmlNode* child = ret->children; child; child = child->next) {
            const QString name = nameOf(child);
            const auto value = ownText(child);
            if (!name.isEmpty() && value)
                record[name] = *value;
        }
        info = record;
        return false; // the first ret element only
    });
    return info;
}
