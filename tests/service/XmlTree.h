#pragma once
// A small read-only tree of an XML reply, enough for the tests to look at elements by name.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace servicetest {

struct XmlNode {
    QString name;
    QString text; // the element's own text, trimmed
    QList<XmlNode> children;

    const XmlNode* child(const QString& childName) const;
    QList<const XmlNode*> all(const QString& childName) const;
    QString value(const QString& childName) const; // text of the first such child, or empty
};

// The root element, or an empty node (no name) when the bytes are not well-formed XML.
XmlNode parseXml(const QByteArray& bytes);

} // namespace servicetest
