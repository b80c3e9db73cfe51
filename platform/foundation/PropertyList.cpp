#include "PropertyList.h"

#include <QDateTime>
#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kit::PropertyList {

namespace {

constexpr int kMaxDepth = 200;

// Reads the value whose start element the reader stands on; leaves the reader on its end element.
bool readValue(QXmlStreamReader& xml, QVariant& out, int depth)
{
    if (depth > kMaxDepth)
        return false;
    const QStringView name = xml.name();
    if (name == u"dict") {
        QVariantMap map;
        while (xml.readNextStartElement()) {
            if (xml.name() != u"key")
                return false;
            const QString key = xml.readElementText();
            if (xml.hasError() || !xml.readNextStartElement())
                return false;
            QVariant value;
            if (!readValue(xml, value, depth + 1))
                return false;
            map.insert(key, value);
        }
        out = map;
        return !xml.hasError();
    }
    if (name == u"array") {
        QVariantList list;
        while (xml.readNextStartElement()) {
            QVariant value;
            if (!readValue(xml, value, depth + 1))
                return false;
            list.append(value);
        }
        out = list;
        return !xml.hasError();
    }
    if (name == u"true" || name == u"false") {
        out = (name == u"true");
        xml.skipCurrentElement();
        return !xml.hasError();
    }
    const QString kind = name.toString();
    const QString text = xml.readElementText();
    if (xml.hasError())
        return false;
    if (kind == "string") {
        out = text;
    } else if (kind == "integer") {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        if (!ok)
            return false;
        out = v;
    } else if (kind == "real") {
        bool ok = false;
        const double v = text.trimmed().toDouble(&ok);
        if (!ok)
            return false;
        out = v;
    } else if (kind == "date") {
        const QDateTime d = QDateTime::fromString(text.trimmed(), Qt::ISODate);
        if (!d.isValid())
            return false;
        out = d;
    } else if (kind == "data") {
        out = QByteArray::fromBase64(text.toLatin1());
    } else {
        return false;
    }
    return true;
}

bool writeValue(QXmlStreamWriter& xml, const QVariant& value, int depth)
{
    if (depth > kMaxDepth)
        return false;
    switch (value.typeId()) {
    case QMetaType::QVariantMap: {
        xml.writeStartElement("dict");
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            xml.writeTextElement("key", it.key());
            if (!writeValue(xml, it.value(), depth + 1))
                return false;
        }
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QVariantList:
    case QMetaType::QStringList: {
        xml.writeStartElement("array");
        for (const QVariant& item : value.toList())
            if (!writeValue(xml, item, depth + 1))
                return false;
        xml.writeEndElement();
        return true;
    }
    case QMetaType::QString:
        xml.writeTextElement("string", value.toString());
        return true;
    case QMetaType::Bool:
        xml.writeEmptyElement(value.toBool() ? "true" : "false");
        return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        xml.writeTextElement("integer", value.toString());
        return true;
    case QMetaType::Double:
    case QMetaType::Float:
        xml.writeTextElement("real", QString::number(value.toDouble(), 'g', 17));
        return true;
    case QMetaType::QDateTime:
        xml.writeTextElement("date", value.toDateTime().toUTC().toString(Qt::ISODate));
        return true;
    case QMetaType::QByteArray:
        xml.writeTextElement("data", QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    default:
        return false;
    }
}

} // namespace

QVariant fromXml(const QByteArray& bytes)
{
    QXmlStreamReader xml(bytes);
    if (!xml.readNextStartElement() || xml.name() != u"plist")
        return QVariant();
    if (!xml.readNextStartElement())
        return QVariant();
    QVariant value;
    if (!readValue(xml, value, 0))
        return QVariant();
    // Only whitespace and the closing plist element may follow.
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement())
            return QVariant();
    }
    if (xml.hasError())
        return QVariant();
    return value;
}

QVariant readFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QVariant();
    return fromXml(file.readAll());
}

QByteArray toXml(const QVariant& value)
{
    QByteArray out;
    QXmlStreamWriter xml(&out);
    xml.setAutoFormatting(true);
    xml.setAutoFormattingIndent(-1); // tabs, as plist files usually are
    xml.writeStartDocument();
    xml.writeStartElement("plist");
    xml.writeAttribute("version", "1.0");
    if (!writeValue(xml, value, 0))
        return QByteArray();
    xml.writeEndElement();
    xml.writeEndDocument();
    return out;
}

bool writeFile(const QString& path, const QVariant& value)
{
    const QByteArray xml = toXml(value);
    if (xml.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(xml) != xml.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace kit::PropertyList
