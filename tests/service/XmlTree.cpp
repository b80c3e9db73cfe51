/*
 * Reads XML bytes into a tree of nodes and looks up direct children by name. parseXml moves to the
 * root's start tag, then readElement calls itself for each nested element, all on one reader that
 * only moves forward. The lookups return pointers into the node's own child list, so they hold
 * only while that node lives and its list stays unchanged.
 */
#include "XmlTree.h"

#include <QXmlStreamReader>

namespace servicetest {

const XmlNode* XmlNode::child(const QString& childName) const
{
    for (const XmlNode& c : children)
        if (c.name == childName)
            return &c;
    return nullptr;
}

QList<const XmlNode*> XmlNode::all(const QString& childName) const
{
    QList<const XmlNode*> found;
    for (const XmlNode& c : children)
        if (c.name == childName)
            found.append(&c);
    return found;
}

QString XmlNode::value(const QString& childName) const
{
    const XmlNode* c = child(childName);
    return c ? c->text : QString();
}

namespace {

XmlNode readElement(QXmlStreamReader& reader)
{
    XmlNode node;
    node.name = reader.name().toString();
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement())
            node.children.append(readElement(reader));
        else if (reader.isCharacters())
            node.text += reader.text();
        else if (reader.isEndElement())
            break;
    }
    node.text = node.text.trimmed();
    return node;
}

} // namespace

XmlNode parseXml(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    while (!reader.atEnd() && !reader.isStartElement())
        reader.readNext();
    if (!reader.isStartElement())
        return {};
    XmlNode root = readElement(reader);
    // An error after the root's closing tag shows only when the rest is read, and it discards the
    // whole tree.
    while (!reader.atEnd())
        reader.readNext();
    return reader.hasError() ? XmlNode{} : root;
}

} // namespace servicetest
