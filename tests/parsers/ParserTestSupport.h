#pragma once
// Runs a parser class on a body and checks how it reported: exactly one success, inside the
// creating call, carrying the request's identifier and response type.
#include "QXTwitterParserDelegate.h"

#include <QByteArray>
#include <QDebug>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QVariantMap>
#include <gtest/gtest.h>
#include <ostream>

// Readable failure messages for records.
inline void PrintTo(const QVariant& value, std::ostream* os)
{
    QString text;
    QDebug(&text).noquote() << value;
    *os << text.toStdString();
}
inline void PrintTo(const QVariantList& value, std::ostream* os) { PrintTo(QVariant(value), os); }
inline void PrintTo(const QVariantMap& value, std::ostream* os) { PrintTo(QVariant(value), os); }

struct RecordingParserDelegate : QXTwitterParserDelegate {
    int successes = 0;
    int failures = 0;
    QString identifier;
    int responseType = -1;
    QVariantList objects;

    void parsingSucceededForRequest(const QString& id, int type, const QVariantList& parsed) override
    {
        ++successes;
        identifier = id;
        responseType = type;
        objects = parsed;
    }
    void parsingFailedForRequest(const QString&, int, const QString&) override { ++failures; }
};

inline const QString kTestIdentifier = QStringLiteral("6F9619FF-8B86-D011-B42D-00C04FC964FF");
constexpr int kTestRequestType = 1;
constexpr int kTestResponseType = 0;

template <class Parser> QVariantList parseWith(const QByteArray& body)
{
    RecordingParserDelegate delegate;
    auto parser = Parser::parserWithXML(body, &delegate, kTestIdentifier, kTestRequestType, kTestResponseType,
                                        QUrl(QStringLiteral("http://127.0.0.1:18080/x.xml")));
    EXPECT_EQ(delegate.successes, 1);
    EXPECT_EQ(delegate.failures, 0);
    EXPECT_EQ(delegate.identifier, kTestIdentifier);
    EXPECT_EQ(delegate.responseType, kTestResponseType);
    EXPECT_EQ(parser->parsedObjects(), delegate.objects);
    return delegate.objects;
}

QByteArray fixture(const char* name);
// Pretty-printed and compact forms differ only in the user records, whose values are kept
// untrimmed; this drops them (also inside quoted posts and comments) for comparing the rest.
QVariantMap withoutUsers(QVariantMap record);
// Every text anywhere in the record, depth first.
QStringList allTexts(const QVariant& value);
