/*
 * Loads fixture bodies and reduces parsed records to the part a test compares: a record without
 * its users, or a flat list of its strings. Both reducers recurse, the first through maps alone,
 * the second through maps and lists.
 */
#include "ParserTestSupport.h"

#include <QFile>

QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(CORVANE_SOURCE_DIR "/tests/parsers/fixtures/") + QLatin1String(name));
    // A failed open is a non-fatal failure, so the caller goes on with an empty array.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    return file.readAll();
}

QVariantMap withoutUsers(QVariantMap record)
{
    record.remove(QStringLiteral("user"));
    for (auto it = record.begin(); it != record.end(); ++it) {
        if (it->typeId() == QMetaType::QVariantMap)
            *it = withoutUsers(it->toMap());
    }
    return record;
}

QStringList allTexts(const QVariant& value)
{
    QStringList texts;
    if (value.typeId() == QMetaType::QString) {
        texts << value.toString();
    } else if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        for (const QVariant& inner : map)
            texts << allTexts(inner);
    } else if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant& inner : value.toList())
            texts << allTexts(inner);
    }
    return texts;
}
