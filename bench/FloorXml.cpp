#include "Floors.h"

#include <libxml/parser.h>
#include <libxml/tree.h>
#include <libxml/xpath.h>

namespace {

// Sums the first byte of each child's name and the byte length of text, recursing into elements.
// For a user node holding <id>12</id> that is 105 for "i", 116 for the "t" of libxml2's node name
// "text", and 2, so 223.
size_t walk(const xmlNode* node)
{
    size_t seen = 0;
    for (const xmlNode* child = node->children; child; child = child->next) {
        seen += child->name ? child->name[0] : 0;
        if (child->type == XML_TEXT_NODE && child->content)
            seen += xmlStrlen(child->content);
        else if (child->type == XML_ELEMENT_NODE)
            seen += walk(child);
    }
    return seen;
}

} // namespace

size_t bareLibxml2Walk(const QByteArray& xml) { return bareLibxml2Walk(xml, "/statuses/status"); }

size_t bareLibxml2Walk(const QByteArray& xml, const char* recordsPath, int extraOptions)
{
    xmlDoc* doc =
        xmlReadMemory(xml.constData(), int(xml.size()), nullptr, "UTF-8",
                      XML_PARSE_RECOVER | XML_PARSE_NOWARNING | XML_PARSE_NOERROR | XML_PARSE_NONET | extraOptions);
    if (!doc)
        return 0;
    xmlXPathContext* context = xmlXPathNewContext(doc);
    xmlXPathObject* result = xmlXPathEvalExpression(reinterpret_cast<const xmlChar*>(recordsPath), context);
    size_t seen = 0;
    if (result && result->nodesetval)
        for (int i = 0; i < result->nodesetval->nodeNr; ++i)
            seen += walk(result->nodesetval->nodeTab[i]);
    xmlXPathFreeObject(result);
    xmlXPathFreeContext(context);
    xmlFreeDoc(doc);
    return seen;
}
