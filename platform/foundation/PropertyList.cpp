#include "PropertyList.h"

#include "AtomicFile.h"
#include "Log.h"

#include <QDateTime>
#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace kit::PropertyList {

namespace {

// Bounds the recursion so that deep nesting cannot exhaust the stack. The root is depth 0, so 201
// levels pass and the next is refused, equally in reading and writing.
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
            // This leaves the reader on the key's end element, so the next start element must be
            // the value. A key directly followed by the end of the dict is refused.
            const QString key = xml.readElementText();
            if (xml.hasError() || !xml.readNextStartElement())
                return false;
            QVariant value;
            if (!readValue(xml, value, depth + 1))
                return false;
            // When a key occurs twice, the later value replaces the earlier one.
            map.insert(key, value);
        }
        out = map;
        // The loop ends both at the closing tag and on a reader error, so the two are told apart
        // here.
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
        // Moves to the end element, as the caller's loop expects; anything inside the element is
        // ignored.
        xml.skipCurrentElement();
        return !xml.hasError();
    }
    // The name is a view into the reader's own storage, so it is copied before reading the text
    // moves the reader on.
    const QString kind = name.toString();
    const QString text = xml.readElementText();
    // A child element inside a scalar is an error for readElementText() and ends up here.
    if (xml.hasError())
        return false;
    if (kind == "string") {
        out = text;
    } else if (kind == "integer") {
        bool ok = false;
        const qlonglong v = text.trimmed().toLongLong(&ok);
        // Empty text, trailing letters and numbers beyond 64 bits signed, such as
        // 9223372036854775808, are refused, not clamped.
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
        // The decoder skips characters outside the base64 alphabet, so line breaks and indentation
        // in the text do no harm.
        out = QByteArray::fromBase64(text.toLatin1());
    } else {
        return false;
    }
    return true;
}

// Whether XML text can hold `text`: no lone surrogate, no control character but tab, line feed
// and carriage return, neither U+FFFE nor U+FFFF. The writer would put any of them into the file
// as it is, and the reader would then refuse the whole file.
bool xmlCanCarry(const QString& text)
{
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c)) {
            if (i + 1 == n || !QChar::isLowSurrogate(text[i + 1].unicode()))
                return false;
            // Steps over the low half of a valid pair, which the next round would otherwise take
            // for a lone surrogate. U+1F600 is D83D DE00 and passes, while D83D alone fails.
            ++i;
        } else if (QChar::isLowSurrogate(c) || (c < 0x20 && c != u'\t' && c != u'\n' && c != u'\r') || c == 0xfffe ||
                   c == 0xffff) {
            return false;
        }
    }
    return true;
}

// A text element. A carriage return goes in as a character reference: written as it is, the
// reader would turn it into a line feed.
bool writeText(QXmlStreamWriter& xml, const QString& element, const QString& text)
{
    if (!xmlCanCarry(text))
        return false;
    if (!text.contains(u'\r')) {
        xml.writeTextElement(element, text);
        return true;
    }
    xml.writeStartElement(element);
    const QStringList pieces = text.split(u'\r');
    // A reference goes between neighbouring pieces: "a\rb" becomes a&#13;b, and a lone "\r" splits
    // into two empty pieces with one reference between them.
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        if (i > 0)
            xml.writeEntityReference(QStringLiteral("#13"));
        if (!pieces[i].isEmpty())
            xml.writeCharacters(pieces[i]);
    }
    xml.writeEndElement();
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
            if (!writeText(xml, QStringLiteral("key"), it.key()) || !writeValue(xml, it.value(), depth + 1))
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
    case QMetaType::QString: return writeText(xml, QStringLiteral("string"), value.toString());
    case QMetaType::Bool: xml.writeEmptyElement(value.toBool() ? "true" : "false"); return true;
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong: xml.writeTextElement("integer", value.toString()); return true;
    case QMetaType::Double:
    case QMetaType::Float: xml.writeTextElement("real", QString::number(value.toDouble(), 'g', 17)); return true;
    case QMetaType::QDateTime: {
        // The ISO form has four-digit years only; any other date would be written as a text
        // the reader refuses, and with it the whole file.
        const QDateTime utc = value.toDateTime().toUTC();
        if (!utc.isValid() || utc.date().year() < 1 || utc.date().year() > 9999)
            return false;
        xml.writeTextElement("date", utc.toString(Qt::ISODate));
        return true;
    }
    case QMetaType::QByteArray:
        xml.writeTextElement("data", QString::fromLatin1(value.toByteArray().toBase64()));
        return true;
    default: return false;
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
        // A plist holds one root value, so a second element after it makes the document invalid.
        if (xml.isStartElement())
            return QVariant();
    }
    // Input cut off between the value and the closing plist tag shows up as a reader error here.
    if (xml.hasError())
        return QVariant();
    return value;
}

QVariant readFile(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same invalid QVariant as a malformed one.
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
    QString error;
    if (AtomicFile::writeFile(path, xml, AtomicFile::Mode::Replace, &error) == AtomicFile::Result::Written)
        return true;
    log(QStringLiteral("Property list not written, the file stays as it was: %1").arg(error));
    return false;
}

} // namespace kit::PropertyList
