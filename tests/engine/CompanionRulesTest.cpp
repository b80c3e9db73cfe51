// The companion client against a recording loopback server: addresses, encoding, the endings
// that report nothing, and the reply readers.
#include "TestSupport.h"

#include <AppConfig.h>
#include <MyNetEngine.h>
#include <MyNetEngineParser.h>

#include <QFile>
#include <QTemporaryDir>
#include <Settings.h>
#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// Each test gets its own settings file that names the recording server as the companion, so the
// engine's requests end up there.
class CompanionRules : public ::testing::Test {
protected:
    void SetUp() override { useSettingsWithPlainCompanion(config.path() + "/settings.ini", server.host()); }
    // Waits until the client's table is empty again and returns the one recorded request.
    RecordedRequest sent()
    {
        // A recorded request alone would be too early: the reply still has to be read, and the
        // engine keeps the connection in its table until then.
        EXPECT_TRUE(waitUntil([&] { return !server.requests.isEmpty() && engine.numberOfConnections() == 0; }));
        return server.takeOnlyRequest();
    }

    QTemporaryDir config;
    RecordingServer server;
    // Declared before the engine, which holds a pointer to it, and therefore destroyed after it.
    CompanionRecorder delegate;
    MyNetEngine engine{&delegate};
};

} // namespace

TEST_F(CompanionRules, AddressesFollowTheirFormats)
{
    engine.getChannelList(1);
    RecordedRequest request = sent();
    EXPECT_EQ(request.method, "GET");
    EXPECT_EQ(request.target, "/companion//api/i_vevuzudivediz_ez/index.php?a=channel_list&pn=1&version=1100");

    engine.getAppInfo();
    request = sent();
    EXPECT_TRUE(request.target.startsWith(
        "/companion/api/i_app/index.php?a=get_app_info&appid=vevuzudivediz_ez&version=1100&dt="));
    EXPECT_TRUE(request.body.isEmpty());

    // Values are percent-encoded wherever they go.
    engine.getOrRegisterUserInfo("a&b c");
    EXPECT_TRUE(sent().target.endsWith("&token=a%26b%20c"));
    engine.saveReview("x y&z", "12", "u/1", "ni=ck");
    request = sent();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.target, "/companion/api/i_app/reviews.php?a=save_review&appid=vevuzudivediz_ez&version=1100&");
    EXPECT_EQ(request.body, "item_id=12&uid=u%2F1&nickname=ni%3Dck&content=x%20y%26z");
    // Compression is negotiated by the HTTP stack, not set by hand.
    EXPECT_NE(request.headers.value("accept-encoding"), "gzip,deflate");
}

TEST_F(CompanionRules, ABaseUrlWithAPercentEscapeStaysAsItIs)
{
    QFile file(config.path() + "/settings.ini");
    file.open(QIODevice::Append);
    file.write("companionBaseUrl=http://" + server.host().toUtf8() + "/c%2Fx/\n");
    file.close();
    // The settings were loaded before the line was appended; the engine sees the new address only
    // after a reload.
    kit::Settings::reload();
    engine.getChannelList(2);
    // The escape must neither be decoded to "c/x" nor encoded again to "c%252Fx".
    EXPECT_EQ(sent().target, "/c%2Fx//api/i_vevuzudivediz_ez/index.php?a=channel_list&pn=2&version=1100");
    engine.diggItem({{"id", "5"}});
    EXPECT_EQ(sent().target, "/c%2Fx//api/i_vevuzudivediz_ez/index.php?a=digg&id=5&version=1100");
}

TEST_F(CompanionRules, APostSaysItsBodyIsAForm)
{
    engine.updateUser("t", "n k");
    const RecordedRequest request = sent();
    EXPECT_EQ(request.method, "POST");
    EXPECT_EQ(request.body, "nickname=n%20k");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
}

TEST_F(CompanionRules, EachReplyKindGoesToItsOwnCallback)
{
    // The second item has an empty title: it still counts as an item, and the title is kept as an
    // empty string.
    server.body = "<channels>\n <item><title>A</title><thumb_url>u</thumb_url></item>\n"
                  " <item><title></title></item></channels>";
    engine.getChannelList(1);
    sent();
    ASSERT_EQ(delegate.events, QStringList{"items"});
    ASSERT_TRUE(delegate.items);
    ASSERT_EQ(delegate.items->size(), 2);
    EXPECT_EQ(delegate.items->at(0).toMap().value("title"), "A");
    EXPECT_EQ(delegate.items->at(0).toMap().value("item_index"), 0);
    EXPECT_EQ(delegate.items->at(1).toMap().value("title"), "");
    EXPECT_EQ(delegate.items->at(1).toMap().value("item_index"), 1);

    server.body = "<ret><code>0</code></ret>";
    delegate.events.clear();
    engine.diggItem({{"id", "5"}});
    EXPECT_TRUE(sent().target.contains("a=digg&id=5&"));
    EXPECT_EQ(delegate.events, QStringList{"retCode"});
    delegate.events.clear();
    // The server still gives the same <ret> reply, yet another callback is called: the request
    // decides the kind, not the content.
    engine.loginPush("t");
    sent();
    EXPECT_EQ(delegate.events, QStringList{"userInfo"});
}

TEST_F(CompanionRules, BadEndingsReportNothingAndLeaveNoConnection)
{
    struct Case {
        int status;
        QByteArray body;
    };
    // The first case has a readable body under an error status; the second a good status with
    // bytes that can never occur in UTF-8.
    for (const Case& c : {Case{404, "<ret><x>1</x></ret>"}, Case{200, QByteArray("<ret>\xff\xfe</ret>")}}) {
        server.status = c.status;
        server.body = c.body;
        delegate.events.clear();
        engine.getAppInfo();
        sent();
        // sent() returns as soon as the table is empty; the extra time lets a late callback show
        // itself.
        spin(50);
        EXPECT_TRUE(delegate.events.isEmpty());
        EXPECT_EQ(engine.numberOfConnections(), 0);
    }
    // An empty body is UTF-8: it reports nil.
    server.status = 200;
    server.body = "";
    engine.getChannelList(1);
    sent();
    // Unlike the cases above, the callback does come, but without a list.
    EXPECT_EQ(delegate.events, QStringList{"items"});
    EXPECT_FALSE(delegate.items.has_value());
}

TEST_F(CompanionRules, AReplyPastTheSizeCapFailsWhileItIsRead)
{
    const QByteArray item = "<item><title>t</title></item>";
    // The division gives the whole items that fit under the cap, and one more goes past it. An
    // item is 29 bytes, so a cap of 100 would give 3 + 1 = 4 items, 116 bytes.
    server.body = "<r>" + item.repeated(int(AppConfig::maxReplyBytes / item.size()) + 1) + "</r>";
    // With an announced length the excess can be known from the header; without one it shows only
    // by counting the bytes as they arrive.
    for (const bool announced : {true, false}) {
        server.announceLength = announced;
        delegate.events.clear();
        engine.getChannelList(1);
        EXPECT_TRUE(waitUntil([&] { return !server.requests.isEmpty() && engine.numberOfConnections() == 0; }, 30000));
        // Without this the second pass's wait would find the first pass's request still recorded.
        server.requests.clear();
        ASSERT_EQ(delegate.events.size(), 1) << "announced " << announced;
        EXPECT_TRUE(delegate.events[0].startsWith("failed ReplyTooLarge")) << delegate.events[0].toStdString();
    }
}

TEST_F(CompanionRules, ClosingAllSendsNothing)
{
    // The server leaves both requests unanswered, so they are still open when they are closed.
    server.answer = false;
    engine.getChannelList(1);
    engine.getAppInfo();
    EXPECT_EQ(engine.numberOfConnections(), 2);
    engine.closeAllConnections();
    EXPECT_EQ(engine.numberOfConnections(), 0);
    // Closing is silent: neither a reply nor a failure may arrive afterwards.
    spin(200);
    EXPECT_TRUE(delegate.events.isEmpty());
}

// An empty child is left out altogether, and the version is 1101 from the first <ret>, not 9 from
// the second. A document without <ret> gives no value.
TEST(CompanionParser, ReadsTheFirstRetWithoutEmptyChildren)
{
    const auto info = MyNetEngineParser::parseGeneralInfo(
        "<r><ret><alert_notice></alert_notice><version>1101</version><auto_follow>1</auto_follow></ret>"
        "<ret><version>9</version></ret></r>");
    ASSERT_TRUE(info);
    EXPECT_FALSE(info->contains("alert_notice"));
    EXPECT_EQ(info->value("version"), "1101");
    EXPECT_EQ(info->value("auto_follow"), "1");
    EXPECT_FALSE(MyNetEngineParser::parseGeneralInfo("<nothing/>").has_value());
}

TEST(CompanionParser, JoinsATextOfManyPiecesInOrder)
{
    // Half a megabyte in some 80 000 pieces: text, a predefined entity, a declared one, CDATA.
    const QByteArray piece = "ab&amp;&e;<![CDATA[<c>]]>\xe4\xb8\xad";
    // A piece is 28 bytes, so 524288 / 28 gives 18724 repetitions, each read as the 8 characters
    // of "ab&E<c>中".
    const int count = 512 * 1024 / int(piece.size());
    QByteArray xml = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY e \"E\">]><r><ret><v>";
    for (int i = 0; i < count; ++i)
        xml += piece;
    xml += "</v></ret><item><title>";
    for (int i = 0; i < count; ++i)
        xml += piece;
    xml += "</title></item></r>";
    const QString expected = QStringLiteral("ab&E<c>中").repeated(count);

    const auto info = MyNetEngineParser::parseGeneralInfo(xml);
    ASSERT_TRUE(info);
    // Compared inside EXPECT_TRUE, so a mismatch does not print two texts of some 150 000
    // characters.
    EXPECT_TRUE(info->value("v").toString() == expected) << "ret/v differs";
    const auto items = MyNetEngineParser::parseItems(xml);
    ASSERT_TRUE(items);
    EXPECT_TRUE(items->at(0).toMap().value("title").toString() == expected) << "item/title differs";
}

TEST(CompanionParser, SurvivesHostileReplies)
{
    const QByteArray external = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]>"
                                "<r><item><title>&x;</title></item></r>";
    const auto items = MyNetEngineParser::parseItems(external);
    ASSERT_TRUE(items);
    EXPECT_FALSE(items->at(0).toMap().value("title").toString().contains("root:"));

    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
    for (int i = 1; i < 10; ++i)
        laughs += QStringLiteral("<!ENTITY %1 \"%2\">")
                      .arg(QChar('a' + i))
                      .arg(QString("&%1;").arg(QChar('a' + i - 1)).repeated(10))
                      .toUtf8();
    laughs += "]><r><ret><v>&j;</v></ret></r>";
    EXPECT_LT(MyNetEngineParser::parseGeneralInfo(laughs).value_or(QVariantMap{}).value("v").toString().size(), 1000);

    EXPECT_FALSE(MyNetEngineParser::parseItems(QByteArray(4096, '\x01')).has_value());
    // A cut-off reply gives what recover mode builds.
    const auto cut = MyNetEngineParser::parseItems("<r><item><title>cut");
    ASSERT_TRUE(cut);
    EXPECT_EQ(cut->at(0).toMap().value("title"), "cut");
}
