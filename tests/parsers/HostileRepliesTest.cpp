// Replies that are broken or hostile end in a report like any other: no crash, no hang, no
// file or network read, and no expansion of entity tricks into the records.
#include "ParserTestSupport.h"

#include "QXTwitterMiscLibXMLParser.h"
#include "QXTwitterStatusesLibXMLParser.h"
#include "QXTwitterUsersLibXMLParser.h"

#include <QFile>
#include <QHostAddress>
#include <QTcpServer>
#include <QTemporaryDir>
#include <random>

namespace {

// Adds up the lengths of all texts found in the records. QString::size() counts UTF-16 units, so
// the limits in the tests are numbers of characters, not of bytes in the reply.
qsizetype totalTextSize(const QVariantList& records)
{
    qsizetype size = 0;
    for (const QString& text : allTexts(records))
        size += text.size();
    return size;
}

QByteArray repeated(const QByteArray& piece, int times) { return piece.repeated(times); }

} // namespace

TEST(HostileReplies, TruncatedReplyKeepsWhatIsComplete)
{
    const QByteArray whole = fixture("home_timeline_compact.xml");
    // Ends the reply right before this tag, so the elements open at that point are never closed.
    // The id and the quoted post's text checked below stand before the cut.
    const QByteArray cut = whole.left(whole.indexOf("<bmiddle_pic/>"));
    const QVariantList statuses = parseWith<QXTwitterStatusesLibXMLParser>(cut);
    ASSERT_GE(statuses.size(), 1);
    EXPECT_EQ(statuses[0].toMap().value("id"), "3551234567890123");
    EXPECT_EQ(statuses[0].toMap().value("retweeted_status").toMap().value("text"), "原文内容");
}

TEST(HostileReplies, BinaryGarbageGivesNothing)
{
    // A fixed seed gives the same bytes on every run, so a failure can be repeated.
    std::mt19937 random(4);
    QByteArray garbage(256 * 1024, Qt::Uninitialized);
    for (char& byte : garbage)
        byte = char(random());
    EXPECT_TRUE(parseWith<QXTwitterStatusesLibXMLParser>(garbage).isEmpty());
    // Garbage after a plausible start, and bytes that are not UTF-8 inside a text.
    parseWith<QXTwitterStatusesLibXMLParser>("<statuses><status><text>" + garbage);
    const QVariantList latin = parseWith<QXTwitterStatusesLibXMLParser>(
        "<statuses><status><id>1</id><text>\xff\xfe\x80 ok</text></status></statuses>");
    // Either outcome is accepted, the post dropped or kept. What counts is that the invalid bytes
    // do not end the program or produce additional records.
    ASSERT_LE(latin.size(), 1);
}

TEST(HostileReplies, MegabytesOfNestingGiveNothingOrLittle)
{
    // libxml2 stops at its depth limit, so the record rules never recurse deeply.
    EXPECT_TRUE(parseWith<QXTwitterStatusesLibXMLParser>(repeated("<a>", 2'000'000)).isEmpty());
    const QVariantList quoted =
        parseWith<QXTwitterStatusesLibXMLParser>("<statuses><status>" + repeated("<retweeted_status>", 400'000));
    EXPECT_LE(quoted.size(), 1);
    const QVariantList users = parseWith<QXTwitterUsersLibXMLParser>("<users>" + repeated("<user><status>", 300'000));
    EXPECT_LE(users.size(), 1);
}

TEST(HostileReplies, EntityExpansionIsNotMultiplied)
{
    QByteArray laughs = "<?xml version=\"1.0\"?>\n<!DOCTYPE statuses [\n<!ENTITY l0 \"lol\">\n";
    for (int level = 1; level <= 9; ++level) {
        laughs += "<!ENTITY l" + QByteArray::number(level) + " \"";
        laughs += repeated("&l" + QByteArray::number(level - 1) + ";", 10);
        laughs += "\">\n";
    }
    laughs += "]>\n<statuses><status><id>1</id><text>&l9;</text><user><name>&l9;</name></user>"
              "<source><a href=\"&l9;\">&l9;</a></source></status></statuses>";
    EXPECT_LT(totalTextSize(parseWith<QXTwitterStatusesLibXMLParser>(laughs)), 1 << 20);

    // One big entity used many times: linear in libxml2's eyes, large once resolved.
    const QByteArray wide = "<!DOCTYPE statuses [<!ENTITY big \"" + repeated("x", 50'000) +
                            "\">]><statuses><status><text>" + repeated("&big;", 5'000) + "</text></status></statuses>";
    EXPECT_LT(totalTextSize(parseWith<QXTwitterStatusesLibXMLParser>(wide)), 2 << 20);
    // The same references straight inside the status, where each one is a child of its own.
    QByteArray children = wide;
    children.replace("<text>", "").replace("</text>", "");
    EXPECT_LT(totalTextSize(parseWith<QXTwitterStatusesLibXMLParser>(children)), 2 << 20);

    // Entities that refer to each other.
    const QByteArray loop = "<!DOCTYPE r [<!ENTITY a \"x&b;\"><!ENTITY b \"y&a;\">]>"
                            "<r>&a;</r>";
    EXPECT_LT(totalTextSize(parseWith<QXTwitterMiscLibXMLParser>(loop)), 1000);
}

TEST(HostileReplies, ExternalEntitiesAreNeverRead)
{
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const QString secretPath = folder.filePath("secret.txt");
    const QString dtdPath = folder.filePath("evil.dtd");
    {
        QFile secret(secretPath);
        ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
        secret.write("MARKER-7d1f");
        QFile dtd(dtdPath);
        ASSERT_TRUE(dtd.open(QIODevice::WriteOnly));
        dtd.write("<!ENTITY dtdEntity \"MARKER-7d1f\">");
    }
    const QByteArray secretUrl = "file://" + secretPath.toUtf8();
    const QByteArray dtdUrl = "file://" + dtdPath.toUtf8();
    const QByteArray bodies[] = {
        "<!DOCTYPE statuses [<!ENTITY xxe SYSTEM \"" + secretUrl +
            "\">]>"
            "<statuses><status><id>1</id><text>&xxe;</text><geo><point>&xxe;</point></geo>"
            "<source><a href=\"&xxe;\">&xxe;</a></source></status></statuses>",
        "<!DOCTYPE statuses SYSTEM \"" + dtdUrl +
            "\">"
            "<statuses><status><text>&dtdEntity;</text></status></statuses>",
        "<!DOCTYPE statuses [<!ENTITY % remote SYSTEM \"" + dtdUrl +
            "\"> %remote;]>"
            "<statuses><status><text>&dtdEntity;</text></status></statuses>",
    };
    for (const QByteArray& body : bodies) {
        const QVariantList records = parseWith<QXTwitterStatusesLibXMLParser>(body);
        for (const QString& text : allTexts(records))
            EXPECT_FALSE(text.contains("MARKER")) << body.constData();
    }
}

TEST(HostileReplies, NothingIsFetchedOverTheNetwork)
{
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const QByteArray base = "http://127.0.0.1:" + QByteArray::number(server.serverPort());
    parseWith<QXTwitterStatusesLibXMLParser>("<!DOCTYPE statuses SYSTEM \"" + base + "/a.dtd\" [<!ENTITY e SYSTEM \"" +
                                             base + "/e.xml\"><!ENTITY % p SYSTEM \"" + base +
                                             "/p.dtd\"> %p;]>"
                                             "<statuses><status><text>&e;</text></status></statuses>");
    EXPECT_FALSE(server.waitForNewConnection(200));
}
