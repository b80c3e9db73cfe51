// Status records: trimming, the "text" keys, users, sources, geo and quoted posts.
#include "ParserTestSupport.h"

#include "QXTwitterLibXMLParser.h"
#include "QXTwitterSearchTrendsLibXMLParser.h"
#include "QXTwitterStatusesLibXMLParser.h"

namespace {

// Insertion replaces, so of two entries with the same key the later one stays.
QVariantMap map(std::initializer_list<std::pair<QString, QVariant>> entries)
{
    QVariantMap result;
    for (const auto& [key, value] : entries)
        result.insert(key, value);
    return result;
}

QVariantMap firstStatusOf(const QByteArray& body)
{
    const QVariantList statuses = parseWith<QXTwitterStatusesLibXMLParser>(body);
    // An empty list gives an empty map, so the caller's comparisons fail with a message instead of
    // first() being called on a list without elements.
    return statuses.isEmpty() ? QVariantMap() : statuses.first().toMap();
}

QVariantMap statusWith(const QByteArray& children)
{
    return firstStatusOf("<statuses><status>" + children + "</status></statuses>");
}

// What the compact timeline fixture must give, every key of both statuses.
QVariantList expectedTimeline()
{
    // clang-format off
    const QVariantMap author = map({{"id", "1000000002"}, {"screen_name", "演示用户"},
                                    {"location", "北京"}, {"followers_count", "12"}});
    // clang-format on
    const QVariantMap quoted = map({
        {"created_at", "Mon Mar 04 08:00:00 +0800 2013"},
        {"id", "3551000000000001"},
        {"text", "原文内容"},
        {"source", map({{"a", "网页"}, {"href", "http://127.0.0.1:18080/web"}})},
        {"user", map({{"id", "1000000003"}, {"screen_name", "朋友"}})},
    });
    const QVariantMap first = map({
        {"created_at", "Tue Mar 05 10:12:31 +0800 2013"},
        {"id", "3551234567890123"},
        {"text", "今天天气不错 @朋友 #周末#"},
        {"source", map({{"a", "Corvane HD"}, {"href", "http://127.0.0.1:18080/client"}})},
        {"favorited", "false"},
        {"in_reply_to_status_id", ""},
        {"thumbnail_pic", "http://127.0.0.1:18080/pic/thumb/1.jpg"},
        {"bmiddle_pic", "http://127.0.0.1:18080/pic/bmiddle/1.jpg"},
        {"geo", "31.2 121.5"},
        {"user", author},
        {"retweeted_status", quoted},
    });
    // An empty text gives no key; an empty element gives the empty string.
    // clang-format off
    const QVariantMap second = map({{"id", "3551234567890124"}, {"source", QVariantMap()},
                                    {"bmiddle_pic", ""}});
    // clang-format on
    return {first, second};
}

} // namespace

TEST(StatusRecords, CompactTimelineGivesEveryKey)
{
    EXPECT_EQ(parseWith<QXTwitterStatusesLibXMLParser>(fixture("home_timeline_compact.xml")), expectedTimeline());
}

TEST(StatusRecords, PrettyTimelineIsTrimmedLikeCompactOutsideUsers)
{
    const QVariantList pretty = parseWith<QXTwitterStatusesLibXMLParser>(fixture("home_timeline_pretty.xml"));
    const QVariantList expected = expectedTimeline();
    ASSERT_EQ(pretty.size(), expected.size());
    for (qsizetype i = 0; i < pretty.size(); ++i)
        EXPECT_EQ(withoutUsers(pretty[i].toMap()), withoutUsers(expected[i].toMap())) << i;
}

TEST(StatusRecords, PrettyUserKeepsWhiteSpaceAndGetsTextKey)
{
    const QVariantMap status = firstStatusOf(fixture("home_timeline_pretty.xml"));
    const QVariantMap user = status.value("user").toMap();
    EXPECT_EQ(user.value("id"), "1000000002");
    EXPECT_EQ(user.value("location"), "\n        北京\n      ");
    // The white space after the last child element.
    EXPECT_EQ(user.value("text"), "\n    ");
    const QVariantMap quotedUser = status.value("retweeted_status").toMap().value("user").toMap();
    EXPECT_EQ(quotedUser.value("screen_name"), "朋友");
    EXPECT_TRUE(quotedUser.contains("text"));

    const QVariantMap compactUser = firstStatusOf(fixture("home_timeline_compact.xml")).value("user").toMap();
    EXPECT_FALSE(compactUser.contains("text"));
}

TEST(StatusRecords, TextKeyOnlyForNonBlankText)
{
    struct Case {
        const char* children;
        const char* text; // nullptr: no key
    };
    const Case cases[] = {
        // clang-format off
        {"<id>1</id><text>  你好  </text>", "你好"},
        {"<id>1</id><text/>", nullptr},
        {"<id>1</id><text> \n\t\u3000 </text>", nullptr},           // ideographic space too
        {"<id>1</id><text><![CDATA[ a<b ]]></text>", "a<b"},
        {"<text>first</text><id>1</id><text>second</text>", "second"}, // later one replaces
        {"<id>1</id>\n  ", nullptr},                                   // blank text node between
        // clang-format on
    };
    for (const Case& c : cases) {
        const QVariantMap status = statusWith(c.children);
        // This check gives the nullptr cases their meaning: a status that was lost altogether
        // would be an empty map, which has no "text" key either.
        EXPECT_EQ(status.value("id"), "1") << c.children;
        if (c.text)
            EXPECT_EQ(status.value("text"), QString::fromUtf8(c.text)) << c.children;
        else
            EXPECT_FALSE(status.contains("text")) << c.children;
    }
}

TEST(StatusRecords, SourceUsesTheLastAElement)
{
    struct Case {
        const char* source;
        QVariantMap expected;
    };
    // Name and link are both trimmed, " Two " to "Two". An a element without a link gives no
    // "href" key, while one with a link but no content gives the empty string for "a".
    const Case cases[] = {
        {"<source><a href='http://one'>One</a><a href=' http://two '> Two </a></source>",
         map({{"a", "Two"}, {"href", "http://two"}})},
        {"<source>only text<b href='http://x'>x</b></source>", QVariantMap()},
        {"<source><a>Plain</a></source>", map({{"a", "Plain"}})},
        {"<source><a href='http://x'></a></source>", map({{"a", ""}, {"href", "http://x"}})},
        // The link always belongs to the element whose name is kept.
        {"<source><a href='http://one'>One</a><a>Two</a></source>", map({{"a", "Two"}})},
    };
    // A missing "source" would be an invalid value, which does not equal an empty map, so the
    // second case also shows that the key is there.
    for (const Case& c : cases)
        EXPECT_EQ(statusWith(c.source).value("source"), c.expected) << c.source;
}

TEST(StatusRecords, GeoIsTheLastPointUntrimmed)
{
    EXPECT_FALSE(statusWith("<id>1</id>").contains("geo"));
    EXPECT_EQ(statusWith("<geo/>").value("geo"), "");
    EXPECT_EQ(statusWith("<geo>\n  </geo>").value("geo"), "");
    EXPECT_EQ(statusWith("<geo><point>1 2</point><point> 3 4 </point></geo>").value("geo"), " 3 4 ");
    EXPECT_EQ(statusWith("<geo><point>1 2</point><point/></geo>").value("geo"), "");
}

TEST(StatusRecords, SingleStatusRootGivesNothing)
{
    // A status that is itself the root is not collected. The parser still reports one success,
    // which parseWith checks, with an empty list.
    const QByteArray single = "<status><id>1</id><text>sent</text></status>";
    EXPECT_TRUE(parseWith<QXTwitterStatusesLibXMLParser>(single).isEmpty());
    // The service's error document neither.
    EXPECT_TRUE(parseWith<QXTwitterStatusesLibXMLParser>(
                    "<hash><request>/statuses/update.xml</request><error_code>400</error_code>"
                    "<error>40025:Error: repeated text!</error></hash>")
                    .isEmpty());
}

TEST(StatusRecords, EmptyBodiesReportAnEmptyList)
{
    // clang-format off
    for (const QByteArray& body : {QByteArray(), QByteArray(""), QByteArray("   \n"),
                                   QByteArray("{\"statuses\":[{\"id\":1}]}")}) {
        // clang-format on
        EXPECT_TRUE(parseWith<QXTwitterStatusesLibXMLParser>(body).isEmpty()) << body.constData();
    }
    // The base class parses nothing, whatever the body.
    EXPECT_TRUE(parseWith<QXTwitterLibXMLParser>(fixture("home_timeline_compact.xml")).isEmpty());
}

TEST(StatusRecords, SearchStatusesSitUnderSearchResult)
{
    const QByteArray body = "<searchResult><statuses><status><id>5</id></status>"
                            "<status><id>6</id></status></statuses></searchResult>";
    const QVariantList statuses = parseWith<QXTwitterSearchTrendsLibXMLParser>(body);
    // Must be fatal, since the next line reads the second element.
    ASSERT_EQ(statuses.size(), 2);
    EXPECT_EQ(statuses[1].toMap().value("id"), "6");
    // The same body through the other parser: a statuses element below another root is not
    // searched for.
    EXPECT_TRUE(parseWith<QXTwitterStatusesLibXMLParser>(body).isEmpty());
}

TEST(StatusRecords, DeclaredEntitiesAndCharacterReferencesResolveInPlace)
{
    // The entity's own text holds a further reference, so "&client;" goes to "Corvane &amp; co"
    // and from there to "Corvane & co". The pieces before, between and after the references have
    // to join into one value, in element text as well as in the link attribute.
    const QByteArray body = "<!DOCTYPE statuses [<!ENTITY client \"Corvane &amp; co\">]>"
                            "<statuses><status><text>a &lt; b &#x4F60; &client;!</text>"
                            "<source><a href=\"&client;\">&client;</a></source></status>"
                            "</statuses>";
    const QVariantMap status = firstStatusOf(body);
    EXPECT_EQ(status.value("text"), "a < b 你 Corvane & co!");
    EXPECT_EQ(status.value("source"), map({{"a", "Corvane & co"}, {"href", "Corvane & co"}}));
}

TEST(StatusRecords, ValuesChangeAloneAndEndInAZero)
{
    // Short values of one reply may share storage; each still behaves as a string of its own.
    QVariantList statuses = parseWith<QXTwitterStatusesLibXMLParser>(fixture("home_timeline_compact.xml"));
    ASSERT_FALSE(statuses.isEmpty());
    const QVariantMap before = statuses[0].toMap();
    QString id = before.value("id").toString();
    const QString createdAt = before.value("created_at").toString();
    ASSERT_FALSE(id.isEmpty());
    for (const QString& text : allTexts(statuses))
        EXPECT_EQ(text.utf16()[text.size()], 0) << qPrintable(text);
    id.append(QStringLiteral("-changed"));
    id[0] = QLatin1Char('x');
    EXPECT_EQ(statuses[0].toMap().value("created_at").toString(), createdAt);
    EXPECT_EQ(statuses[0].toMap(), before);
}

TEST(StatusRecords, TextsReadAsQtReadsUtf8)
{
    const QByteArray longText = QByteArray("长文").repeated(200) + " ";
    const QByteArray texts[] = {
        "é",
        " 中文 ",
        "😀x",
        "\xe3\x80\x80中\xe3\x80\x80",
        "a\xc2\xa0",
        "x\xef\xbb\xbfy",
        "\xf0\x9f\x98\x80",
        "ab\xe2\x80\xa8",
        longText,
    };
    for (const QByteArray& text : texts) {
        const QVariantList statuses = parseWith<QXTwitterStatusesLibXMLParser>(
            "<statuses><status><text>" + text + "</text><user><name>" + text + "</name></user></status></statuses>");
        ASSERT_EQ(statuses.size(), 1) << text.constData();
        const QVariantMap status = statuses[0].toMap();
        EXPECT_EQ(status.value("text"), QString::fromUtf8(text).trimmed()) << text.constData();
        EXPECT_EQ(status.value("user").toMap().value("name"), QString::fromUtf8(text)) << text.constData();
    }
}
