// What the engine puts on the wire, read back by a recording loopback server: addresses, query
// and body rules, headers, refusals that send nothing, and the callback orders.
#include "TestSupport.h"

#include <AppConfig.h>
#include <QXTwitterEngine.h>

#include <QTemporaryDir>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <atomic>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <thread>
#include <unistd.h>

using namespace enginetest;
using Callback = QXTwitterEngineDelegate::Callback;

namespace {

// Decodes a query or form body into a map. Only the values are percent-decoded; names are taken as
// sent, so a name that was escaped on the wire would not match the expected one. A repeated name
// keeps its last value, and the order of the pairs is lost.
QMap<QString, QString> pairs(const QByteArray& encoded)
{
    QMap<QString, QString> out;
    // Splitting an empty array still gives one empty piece, which would put an entry with an empty
    // name in the map and make it differ from the expected {}.
    if (encoded.isEmpty())
        return out;
    for (const QByteArray& pair : encoded.split('&')) {
        // Only the first '=' separates name from value. For "screen_name=a%26b%3Dc%20d" the value
        // part is "a%26b%3Dc%20d", which decodes to "a&b=c d". The split on '&' has to come before
        // decoding, or the '&' inside that value would cut it in two.
        const int eq = pair.indexOf('=');
        out[QString::fromUtf8(pair.left(eq))] = QString::fromUtf8(QByteArray::fromPercentEncoding(pair.mid(eq + 1)));
    }
    return out;
}

// Gives each test its own server, delegate and engine, so recorded requests and events never carry
// over from one test to the next.
class RequestRules : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The engine is pointed at the recording server through the settings, and the settings
        // file sits in the fixture's temporary directory, so it disappears with the test.
        useSettings(config.path() + "/settings.ini", server.host(), QString());
        engine = std::make_unique<QXTwitterEngine>(&delegate, "tokenkey", "tokensecret");
    }
    // The one request the server got for the operation's identifier.
    RecordedRequest sent(const QString& identifier)
    {
        // A null identifier is how the engine reports a refused call. EXPECT is used because
        // ASSERT works only in functions that return void; after a refusal the helper therefore
        // goes on and waits until the wait gives up.
        EXPECT_FALSE(identifier.isNull());
        // The call only starts the operation. The request is looked at once the delegate has seen
        // the end of it, since before that the server may not have received anything.
        EXPECT_TRUE(waitUntil([&] { return delegate.finished(identifier); }));
        return server.takeOnlyRequest();
    }

    QTemporaryDir config;
    RecordingServer server;
    RecordingDelegate delegate;
    // Declared last, so it is destroyed first, while the delegate it reports to and the server it
    // talks to still exist.
    std::unique_ptr<QXTwitterEngine> engine;
};

} // namespace

TEST_F(RequestRules, ReadsSendTheirParametersInTheQuery)
{
    // The expected query is held decoded, so a row can be written with plain text such as "a&b=c
    // d" or a Chinese character.
    struct Case {
        std::function<QString(QXTwitterEngine&)> call;
        QByteArray path;
        QMap<QString, QString> query;
    };
    // The rows fix which special values are left out. A zero since-id, page or count is dropped,
    // so the second row has no query at all, but a zero cursor, feature or type is sent. A cursor
    // of -1 is dropped by the friends read and sent by the friend ids read. A zero count for the
    // message user list becomes 20. A user id goes into the path, and a null one selects the path
    // without an id.
    const QList<Case> cases = {
        // clang-format off
        {[](auto& e) { return e.getHomeTimelineSinceID(0, 2, 20); }, "/statuses/home_timeline.xml",
         {{"page", "2"}, {"count", "20"}}},
        {[](auto& e) { return e.getHomeTimelineSinceID(0, 0, 0, 0); }, "/statuses/home_timeline.xml", {}},
        {[](auto& e) { return e.getUserTimelineFor("123", 0, 1, 0); }, "/statuses/user_timeline/123.xml",
         {{"page", "1"}}},
        {[](auto& e) { return e.getRecentlyUpdatedFriendsFor(QString(), 0); }, "/statuses/friends.xml",
         {{"cursor", "0"}}},
        {[](auto& e) { return e.getRecentlyUpdatedFriendsFor("9", -1); }, "/statuses/friends/9.xml", {}},
        {[](auto& e) { return e.getDirectMessagesUserListWithCursor(0, 0); }, "/direct_messages/userlist.xml",
         {{"cursor", "0"}, {"count", "20"}}},
        {[](auto& e) { return e.getListStatusesWithListId(5, "77", 0, 0, 0, 0, 0, 0); }, "/77/lists/5/statuses.xml",
         {{"feature", "0"}}},
        {[](auto& e) { return e.getUnread(); }, "/statuses/unread.xml", {{"source", "2840021517"}}},
        {[](auto& e) { return e.resetUnread(0); }, "/statuses/reset_count.xml", {{"type", "0"}}},
        {[](auto& e) { return e.getUserInformationForUserName("a&b=c d"); }, "/users/show.xml",
         {{"screen_name", "a&b=c d"}}},
        {[](auto& e) { return e.getRtNumberAndCommentNumber("11,12,"); }, "/statuses/counts.xml",
         {{"ids", "11,12,"}}},
        {[](auto& e) { return e.searchStatuses("花", 3, 10); }, "/2/search/statuses.json",
         {{"q", "花"}, {"page", "3"}, {"count", "10"}}},
        {[](auto& e) { return e.getFriendIDsFor(QString(), -1); }, "/friends/ids.xml", {{"cursor", "-1"}}},
        // clang-format on
    };
    for (const Case& c : cases) {
        // All rows run on the same engine one after the other, each waiting for its own end, so
        // the single request taken belongs to the current row.
        const RecordedRequest request = sent(c.call(*engine));
        EXPECT_EQ(request.method, "GET");
        EXPECT_EQ(request.path(), c.path);
        // The whole map is compared, so an extra parameter fails the row just as a missing one
        // does. The raw target is printed because the decoded map would not show an escaping
        // mistake.
        EXPECT_EQ(pairs(request.query()), c.query) << request.target.constData();
        EXPECT_TRUE(request.body.isEmpty());
    }
}

TEST_F(RequestRules, ValuesAreEscapedKeysAndPathIdsAreNot)
{
    // The raw bytes are compared here, because pairs() would undo the escaping that is being
    // tested.
    const RecordedRequest request = sent(engine->getUserInformationForUserName("a&b=c d"));
    // Inside the value '&' becomes %26, '=' becomes %3D and a space becomes %20 rather than '+'.
    // The underscore in the name and the '=' after it stay as they are.
    EXPECT_EQ(request.query(), "screen_name=a%26b%3Dc%20d");
    // The comma between the ids reaches the server unescaped, in contrast to the '&' in the value
    // above.
    EXPECT_EQ(sent(engine->getBulkUserInformationFor("1,2")).target, "/users/lookup.xml?user_id=1,2");
}

TEST_F(RequestRules, APathIsPercentEscapedWithCharactersBeyondAsciiAsBackslashU)
{
    // What may not stand in a URL becomes %XX; a character beyond ASCII first becomes a
    // backslash-u escape of its UTF-16 unit.
    const RecordedRequest request = sent(engine->_sendRequestWithMethod(
        QString(), QString::fromUtf8("a b/中%.xml"), {{"k", "v"}}, QString(), QXRequestAccount, QXResponseGeneric));
    EXPECT_EQ(request.target, "/a%20b/%5Cu4e2d%25.xml?k=v");
}

TEST_F(RequestRules, PostsSendTheirParametersOnlyInTheBody)
{
    // Ten characters over the limit of 140, so that the cut shows in the body.
    const QString text150 = QString(150, QChar('x'));
    RecordedRequest request = sent(engine->sendUpdate(text150));
    EXPECT_EQ(request.method, "POST");
    // The target is compared whole, which also proves that no query was added to the address.
    EXPECT_EQ(request.target, "/statuses/update.xml");
    EXPECT_EQ(request.headers.value("content-type"), "application/x-www-form-urlencoded");
    // Text that is too long is shortened to its first 140 characters and still sent; the call does
    // not refuse it.
    EXPECT_EQ(pairs(request.body), (QMap<QString, QString>{{"status", QString(140, QChar('x'))}}));

    // Composed form; a cut that would split a surrogate pair moves before it.
    const QString decomposed = QString("e") + QChar(0x0301);
    // Two UTF-16 units, 'e' and the combining accent U+0301, arrive as the single unit U+00E9.
    EXPECT_EQ(pairs(sent(engine->sendUpdate(decomposed)).body).value("status"), QString(QChar(0x00E9)));
    // The emoji takes two UTF-16 units, at positions 139 and 140. A cut after 140 units would keep
    // only its first half, which is not valid text, so the cut moves back to 139 and the emoji is
    // dropped whole.
    const QString emojiAtCut = QString(139, QChar('y')) + QString::fromUtf8("😀") + "z";
    EXPECT_EQ(pairs(sent(engine->sendUpdate(emojiAtCut)).body).value("status"), QString(139, QChar('y')));

    struct Place {
        double lat, lon;
        QMap<QString, QString> expected;
    };
    // The limits themselves, latitude 90 and longitude -180, are accepted and written with eight
    // decimals. When the latitude is out of range or not a number, both coordinates are left out,
    // even though the longitude 10 is valid, and the text is still posted. NaN compares false with
    // every bound, so a check that only asks whether a value lies outside the range would let it
    // through.
    const QList<Place> places = {
        {90, -180, {{"status", "hi"}, {"lat", "90.00000000"}, {"long", "-180.00000000"}}},
        {90.5, 10, {{"status", "hi"}}},
        {std::nan(""), 10, {{"status", "hi"}}},
    };
    for (const Place& p : places)
        EXPECT_EQ(pairs(sent(engine->sendUpdate("hi", p.lat, p.lon)).body), p.expected);

    // A zero comment id and a zero repost flag mean "not given" and are left out of the body.
    EXPECT_EQ(pairs(sent(engine->sendComment(7, "c", 0, 0)).body),
              (QMap<QString, QString>{{"id", "7"}, {"comment", "c"}}));
    // With non-zero values the same call sends both optional fields, the comment id under the name
    // cid.
    EXPECT_EQ(pairs(sent(engine->sendComment(7, "c", 8, 1)).body),
              (QMap<QString, QString>{{"id", "7"}, {"cid", "8"}, {"comment", "c"}, {"is_repost", "1"}}));
    // False selects the destroy address, true the create one. The update's id travels in the path,
    // so the body stays empty.
    request = sent(engine->markUpdate(42, false));
    EXPECT_EQ(request.target, "/favorites/destroy/42.xml");
    EXPECT_TRUE(request.body.isEmpty());
}

TEST_F(RequestRules, EveryRequestCarriesTheClientHeadersAndASignatureButNoCookie)
{
    // This read takes no parameters, so what is checked here comes from the engine itself and not
    // from the arguments of the call.
    const RecordedRequest request = sent(engine->checkUserCredentials());
    EXPECT_EQ(request.headers.value("x-twitter-client"), "QXTwitterEngine");
    EXPECT_EQ(request.headers.value("x-twitter-client-version"), "1.0");
    EXPECT_EQ(request.headers.value("x-twitter-client-url"), "http://" + server.host().toUtf8() + "/client");
    const QByteArray authorization = request.headers.value("authorization");
    EXPECT_TRUE(authorization.startsWith("OAuth realm=\"\""));
    EXPECT_TRUE(authorization.contains("oauth_token=\"tokenkey\""));
    EXPECT_TRUE(authorization.contains("oauth_signature_method=\"HMAC-SHA1\""));
    // With HMAC-SHA1 the token secret is part of the key that makes the signature. It must never
    // appear in the header, whereas the token's public key has to.
    EXPECT_FALSE(authorization.contains("tokensecret"));
    EXPECT_FALSE(request.headers.contains("cookie"));
}

TEST_F(RequestRules, AContentTypeParameterBecomesTheHeader)
{
    const RecordedRequest request =
        sent(engine->_sendRequestWithMethod(QString(), "x.xml", {{"Content-Type", "text/plain"}, {"a", "1"}}, QString(),
                                            QXRequestAccount, QXResponseGeneric));
    EXPECT_EQ(request.headers.value("content-type"), "text/plain");
    EXPECT_EQ(request.query(), "a=1");
}

TEST_F(RequestRules, RefusedArgumentsSendNothing)
{
    // Each call breaks one rule: a zero id, a missing text, an id that is not made of digits, an
    // empty or malformed id list, or a user id that is needed but absent. Ids end up in the path,
    // so "12/../34" would otherwise change which address is asked for.
    const QList<std::function<QString(QXTwitterEngine&)>> calls = {
        [](auto& e) { return e.showFriendshipWithUser(0); },
        [](auto& e) { return e.deleteWeibo(0); },
        [](auto& e) { return e.sendUpdate(QString()); },
        [](auto& e) { return e.getUserTimelineFor("12/../34", 0, 1, 20); },
        [](auto& e) { return e.getUserInformationFor("somebody"); },
        [](auto& e) { return e.addUserToFriend("1 OR 1"); },
        [](auto& e) { return e.getRtNumberAndCommentNumber("1,x"); },
        [](auto& e) { return e.getRtNumberAndCommentNumber(""); },
        [](auto& e) { return e.getUserListsWithCursor(0, 0); }, // no current user id installed
        [](auto& e) { return e.getFriendIDsFor("", 5); },
        [](auto& e) { return e.createListForUser(QString(), "n", {}); },
        // A whole address is taken only for the search call.
        [](auto& e) {
            return e._sendRequestWithMethod(QString(), "http://127.0.0.1:1/steal.xml", {}, QString(), 0, 0);
        },
    };
    // A null identifier is the only sign of refusal the caller gets; no error callback comes with
    // it.
    for (const auto& call : calls)
        EXPECT_TRUE(call(*engine).isNull());
    // Network work needs the event loop, so a request sent by mistake would not be recorded yet.
    // The pause gives it time to arrive before the checks.
    spin(100);
    EXPECT_TRUE(server.requests.isEmpty());
    // Not even connectionStarted is reported, so a refusal is decided before a connection exists.
    EXPECT_TRUE(delegate.events.isEmpty());
    EXPECT_EQ(engine->numberOfConnections(), 0u);
}

TEST_F(RequestRules, TheCurrentUserIdComesFromTheApplication)
{
    // The provider is static and so shared by every engine in the process. It is asked at the time
    // of the call: the engine was built before the provider was set and still uses "500".
    QXTwitterEngine::setCurrentUserIdProvider([] { return QString("500"); });
    EXPECT_EQ(sent(engine->getListUsersWithListId(6, 0)).path(), "/500/6/members.xml");
    QXTwitterEngine::setCurrentUserIdProvider([] { return QString("5/x"); });
    // An id from the application must pass the same test as one given by a caller. "5/x" would add
    // a path segment, so the call is refused.
    EXPECT_TRUE(engine->getUserListsWithCursor(0, 0).isNull());
    // Must be taken out again, because a provider left in place would make the list call in the
    // refusal test succeed. The checks above do not stop the test on failure, so this line is
    // reached either way.
    QXTwitterEngine::setCurrentUserIdProvider(nullptr);
}

TEST(MultipartBody, IsByteExact)
{
    // The builder is static, so the exact bytes can be tested without an engine or a server.
    const QByteArray body = QXTwitterEngine::multipartBody({{"status", "hi"}}, QByteArray("\x01\x02\x03", 3));
    // Every part starts with two hyphens and the boundary, and the last boundary carries two more
    // at its end. The blank line after the headers and the CRLF before each boundary are required
    // by the multipart format; without them a server would read headers as content or find no end
    // to the picture. The field's disposition has no space after the semicolon, the picture's has
    // one.
    const QByteArray expected = "--0xBkQxDgJaWcTfW\r\n"
                                "Content-Disposition: form-data;name=\"status\"\r\n\r\n"
                                "hi\r\n"
                                "--0xBkQxDgJaWcTfW\r\n"
                                "Content-Disposition: form-data; name=\"pic\"; filename=\"weibo.jpg\"\r\n"
                                "Content-Type: image/jpg\r\n"
                                "Content-Transfer-Encoding: binary\r\n\r\n"
                                "\x01\x02\x03"
                                "\r\n--0xBkQxDgJaWcTfW--\r\n";
    EXPECT_EQ(body, expected);

    const QByteArray two = QXTwitterEngine::multipartBody({{"a", "1 2"}, {"b", "x"}}, "P");
    // The closing boundary has two more hyphens before its line end, so it does not match this
    // pattern and is not counted.
    EXPECT_EQ(two.count("--0xBkQxDgJaWcTfW\r\n"), 3); // two fields and the picture
    // Field values are percent-escaped even in a multipart body, so "1 2" is sent as "1%202".
    EXPECT_TRUE(two.contains("name=\"a\"\r\n\r\n1%202\r\n"));
    EXPECT_TRUE(two.contains("name=\"b\"\r\n\r\nx\r\n"));
}

TEST_F(RequestRules, AnUploadIsMultipartWithoutAQuery)
{
    const RecordedRequest request = sent(engine->uploadFile("PIC", "title"));
    EXPECT_EQ(request.target, "/statuses/upload.xml");
    EXPECT_EQ(request.headers.value("content-type"), "multipart/form-data; boundary=0xBkQxDgJaWcTfW");
    // The expected body comes from the same builder, whose exact output has its own test above.
    // What is checked here is that the title goes in as the status field and the bytes as the
    // picture.
    EXPECT_EQ(request.body, QXTwitterEngine::multipartBody({{"status", "title"}}, "PIC"));
}

TEST_F(RequestRules, IdentifiersAreNewAndAnnouncedBeforeTheOperationReturns)
{
    const QString first = engine->getPublicTimeline();
    // No event loop has run since the call, so the event can only be here if the delegate was told
    // before the call returned. A delegate therefore meets the identifier before the caller does,
    // and code that stores the returned value must allow for that.
    ASSERT_EQ(delegate.events.size(), 1);
    EXPECT_EQ(delegate.events.first(), "connectionStarted " + first);
    const QString second = engine->getPublicTimeline();
    EXPECT_EQ(first.size(), 36);
    EXPECT_NE(first, second);
    // A second operation does not replace or wait for the first; both are open together.
    EXPECT_EQ(engine->numberOfConnections(), 2u);
    EXPECT_TRUE(waitUntil([&] { return delegate.finished(first) && delegate.finished(second); }));
}

// --- callback orders --------------------------------------------------------------------------

TEST_F(RequestRules, ACompletedReadGoesSucceededTypedFinished)
{
    // The second status has only an id, and it is still counted as a record.
    server.body = "<statuses><status><id>1</id><text>a</text></status><status><id>2</id></status></statuses>";
    const QString id = engine->getHomeTimelineSinceID(0, 1, 20);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    // The 0 in the typed entry is the response type and n is the number of records.
    // connectionFinished comes last, so a delegate may drop its state for the identifier there.
    EXPECT_EQ(delegate.namesFor(id),
              (QStringList{"connectionStarted", "requestSucceeded", "statuses 0 n=2", "connectionFinished"}));
    EXPECT_EQ(engine->numberOfConnections(), 0u);
}

TEST_F(RequestRules, AnErrorReplyToAReadIsAnEmptySuccess)
{
    // For a read the HTTP status does not decide: the 401 reply is parsed like any other, and as
    // it holds no status elements the typed callback gets an empty list. A delegate cannot tell
    // this from an empty timeline by these callbacks.
    server.status = 401;
    server.body = "<hash><error_code>401</error_code><error>40113:token</error></hash>";
    const QString id = engine->getHomeTimelineSinceID(0, 1, 20);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    EXPECT_EQ(delegate.namesFor(id),
              (QStringList{"connectionStarted", "requestSucceeded", "statuses 0 n=0", "connectionFinished"}));
}

TEST_F(RequestRules, ARefusedWriteIsAFailureWithTheServiceError)
{
    struct Case {
        int status;
        QByteArray body;
        QString code, text;
    };
    // Either the body or the status alone is enough to fail a write. The second row has status 200
    // but an error document, and the third has status 500 with a body that holds no error
    // elements, so its code and text stay empty.
    const QList<Case> cases = {
        // clang-format off
        {403, "<hash><error_code>403</error_code><error>40028:duplicate</error></hash>", "403", "40028:duplicate"},
        {200, "<?xml version=\"1.0\"?>\n<hash>\n  <error_code>400</error_code>\n  <error>bad</error>\n</hash>", "400", "bad"},
        {500, "oops", "", ""},
        // clang-format on
    };
    for (const Case& c : cases) {
        server.status = c.status;
        server.body = c.body;
        // One delegate serves all rows, so its logs are emptied first; otherwise the count of one
        // error below would fail from the second row on.
        delegate.events.clear();
        delegate.errors.clear();
        const QString id = engine->sendUpdate("hello");
        ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
        server.requests.clear();
        EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestFailed", "connectionFinished"}));
        // Stops the test when the list is empty, since the next lines index into it.
        ASSERT_EQ(delegate.errors.size(), 1);
        EXPECT_EQ(delegate.errors[0].httpStatus, c.status);
        EXPECT_EQ(delegate.errors[0].serviceCode, c.code);
        EXPECT_EQ(delegate.errors[0].serviceText, c.text);
    }
    // An accepted write still succeeds (its single-status reply gives an empty list).
    server.status = 200;
    // The reply's root is a single status and not a list of them, so the reader finds no records
    // although the write succeeded. A delegate must not take n=0 here for a failure.
    server.body = "<status><id>9</id></status>";
    delegate.events.clear();
    const QString id = engine->sendUpdate("hello");
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    EXPECT_EQ(delegate.namesFor(id),
              (QStringList{"connectionStarted", "requestSucceeded", "statuses 1 n=0", "connectionFinished"}));
}

TEST_F(RequestRules, AResetOfTheUnreadCountsDeliversNothingTyped)
{
    const QString id = engine->resetUnread(1);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestSucceeded", "connectionFinished"}));
}

TEST_F(RequestRules, ADelegateThatAnswersOnlySucceededGetsOnlyThat)
{
    // The delegate now answers only this callback, so it never hears about the end of the
    // connection. The waits below therefore watch the engine's connection count and not
    // delegate.finished().
    delegate.onlyThese = QList<Callback>{Callback::requestSucceeded};
    server.body = "<statuses><status><id>1</id></status></statuses>";
    const QString id = engine->getHomeTimelineSinceID(0, 1, 20);
    ASSERT_TRUE(waitUntil([&] { return engine->numberOfConnections() == 0; }));
    EXPECT_EQ(delegate.events, QStringList{"requestSucceeded " + id});
    // And the engine keeps working.
    EXPECT_FALSE(engine->getPublicTimeline().isNull());
    EXPECT_TRUE(waitUntil([&] { return engine->numberOfConnections() == 0; }));
}

TEST_F(RequestRules, ARefusedConnectionIsAFailure)
{
    quint16 closedPort;
    {
        // Port 0 lets the system choose a free port. The probe closes at the end of the block,
        // which leaves a port number that nobody listens on.
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost, 0);
        closedPort = probe.serverPort();
    }
    engine->setAPIDomain(QStringLiteral("127.0.0.1:%1").arg(closedPort));
    const QString id = engine->getPublicTimeline();
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestFailed", "connectionFinished"}));
    // value(0) gives a default error when the list is empty, so a missing error fails the
    // comparison and does not crash the test. The domain marks a failure of the connection itself,
    // as opposed to a reply with an error in it.
    EXPECT_EQ(delegate.errors.value(0).domain, kit::NetError::transportDomain);
}

TEST_F(RequestRules, AReplyPastTheSizeCapFailsWhileItIsRead)
{
    const QByteArray element = "<status><id>1</id></status>";
    // Dividing the cap by the element size rounds down, so one more element is always enough to go
    // past it, even before the outer tags are counted.
    server.body = "<statuses>" + element.repeated(int(AppConfig::maxReplyBytes / element.size()) + 1) + "</statuses>";
    // With an announced length the size is known before the body arrives. Without one only the
    // bytes received so far can reveal it, so both ways must end in the same error.
    for (const bool announced : {true, false}) {
        server.announceLength = announced;
        delegate.events.clear();
        delegate.errors.clear();
        const QString id = engine->getHomeTimelineSinceID(0, 1, 20);
        ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }, 30000)) << "announced " << announced;
        EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestFailed", "connectionFinished"}))
            << "announced " << announced;
        EXPECT_EQ(delegate.errors.value(0).code, kit::NetError::replyTooLargeCode) << "announced " << announced;
        server.requests.clear();
    }
    // A reply of exactly the cap is read whole.
    server.body = "<statuses>" + QByteArray(AppConfig::maxReplyBytes - 21, ' ') + "</statuses>";
    ASSERT_EQ(server.body.size(), AppConfig::maxReplyBytes);
    const QString id = engine->getHomeTimelineSinceID(0, 1, 20);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }, 30000));
    EXPECT_TRUE(delegate.namesFor(id).contains("requestSucceeded"));
}

namespace {

// A server on its own thread that answers one request with a chunked body that never ends,
// written as fast as the client takes it; it counts what it managed to write before the client
// closed (or it gave up at `limit`, or after the client took nothing for 10 s).
class EndlessChunkedServer {
public:
    explicit EndlessChunkedServer(qint64 limit) : m_limit(limit)
    {
        m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t size = sizeof address;
        if (::bind(m_listener, reinterpret_cast<sockaddr*>(&address), size) != 0 || ::listen(m_listener, 1) != 0 ||
            ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) != 0)
            return;
        m_port = ntohs(address.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~EndlessChunkedServer()
    {
        ::shutdown(m_listener, SHUT_RDWR);
        if (m_thread.joinable())
            m_thread.join();
        ::close(m_listener);
    }
    quint16 port() const { return m_port; }
    qint64 written() const { return m_written; }
    bool done() const { return m_done; }

private:
    void serve()
    {
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client >= 0) {
            // A client that stops reading without closing ends the writing too, after a while.
            const timeval stall{10, 0};
            ::setsockopt(client, SOL_SOCKET, SO_SNDTIMEO, &stall, sizeof stall);
            char head[4096];
            (void)::recv(client, head, sizeof head, 0);
            const QByteArray start = "HTTP/1.1 200 OK\r\nContent-Type: text/xml\r\nTransfer-Encoding: chunked\r\n\r\n";
            const QByteArray chunk = QByteArray::number(64 * 1024, 16) + "\r\n" + QByteArray(64 * 1024, 'x') + "\r\n";
            bool open = ::send(client, start.constData(), size_t(start.size()), MSG_NOSIGNAL) > 0;
            while (open && m_written < m_limit) {
                const ssize_t n = ::send(client, chunk.constData(), size_t(chunk.size()), MSG_NOSIGNAL);
                open = n > 0;
                if (open)
                    m_written += n;
            }
            ::close(client);
        }
        m_done = true;
    }

    qint64 m_limit;
    int m_listener = -1;
    quint16 m_port = 0;
    std::thread m_thread;
    std::atomic<qint64> m_written{0};
    std::atomic<bool> m_done{false};
};

} // namespace

TEST_F(RequestRules, AnEndlessChunkedReplyIsReadNoFurtherThanTheCap)
{
    EndlessChunkedServer endless(64 * AppConfig::maxReplyBytes);
    ASSERT_NE(endless.port(), 0);
    engine->setAPIDomain(QStringLiteral("127.0.0.1:%1").arg(endless.port()));
    const QString id = engine->getHomeTimelineSinceID(0, 1, 20);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }, 60000));
    EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestFailed", "connectionFinished"}));
    EXPECT_EQ(delegate.errors.value(0).code, kit::NetError::replyTooLargeCode);
    ASSERT_TRUE(waitUntil([&] { return endless.done(); }, 60000));
    // What the loopback's buffers hold besides the cap, not gigabytes.
    EXPECT_LT(endless.written(), 2 * AppConfig::maxReplyBytes);
}

TEST_F(RequestRules, AReplyThatNeverComesTimesOut)
{
    server.answer = false;
    // The interval has to run out well within the default limit of waitUntil, or the test would
    // give up before the engine does.
    engine->setTimeoutInterval(1.0);
    const QString id = engine->getPublicTimeline();
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestFailed", "connectionFinished"}));
}

TEST_F(RequestRules, ASignedRequestIsNotSentOnToAnotherHost)
{
    // The API host answers with a redirect to another host (the recording server).
    const QByteArray elsewhere = "http://" + server.host().toUtf8() + "/statuses/public_timeline.xml";
    // The Location header is passed as part of the status line, after a line break, because the
    // reply helper is given only a status, a type and a body here.
    testsupport::LoopbackHttpServer redirector([&](QTcpSocket* socket, const RecordedRequest&) {
        testsupport::LoopbackHttpServer::reply(socket, "302 Found\r\nLocation: " + elsewhere, "text/plain", "");
    });
    engine->setAPIDomain(QStringLiteral("127.0.0.1:%1").arg(redirector.port()));
    const QString id = engine->getPublicTimeline();
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestFailed", "connectionFinished"}));
    // The failure alone would not prove much, as the request could have been passed on first. The
    // empty log shows that the signature never reached the second host.
    EXPECT_TRUE(server.requests.isEmpty());
}

TEST_F(RequestRules, ClosingOneSendsOnlyFinishedClosingAllSendsNothing)
{
    // The server stays silent, so all three connections are still open when they are closed below.
    server.answer = false;
    const QString one = engine->getPublicTimeline();
    const QString two = engine->getPublicTimeline();
    const QString three = engine->getPublicTimeline();
    // An unknown identifier is ignored and produces no event.
    engine->closeConnection("not-a-connection");
    engine->closeConnection(one);
    // Checked without running the event loop, so connectionFinished is delivered inside
    // closeConnection. Neither success nor failure is reported for a closed connection.
    EXPECT_EQ(delegate.namesFor(one), (QStringList{"connectionStarted", "connectionFinished"}));
    engine->closeAllConnections();
    EXPECT_EQ(engine->numberOfConnections(), 0u);
    // Replies are turned on again and the event loop runs for a while, so a late callback for one
    // of the closed connections would show up in the log.
    server.answer = true;
    spin(300);
    EXPECT_EQ(delegate.namesFor(two), QStringList{"connectionStarted"});
    EXPECT_EQ(delegate.namesFor(three), QStringList{"connectionStarted"});
}

TEST_F(RequestRules, AnEngineDestroyedInsideACallbackIsNotTouchedAgain)
{
    server.body = "<statuses><status><id>1</id></status></statuses>";
    // The engine is destroyed from inside its own call to the delegate, and so its code is still
    // on the stack when reset() returns. After each callback the engine must check that it still
    // exists before it uses any of its members.
    delegate.onEvent = [&](const QString& line) {
        if (line.startsWith("requestSucceeded"))
            engine.reset();
    };
    engine->getPublicTimeline();
    ASSERT_TRUE(waitUntil([&] { return !engine; }));
    // Lets work that was queued before the destruction run, which would touch the dead engine if
    // it were still tied to it.
    spin(100);
    // For a living engine the typed callback follows requestSucceeded, so its absence shows that
    // delivery stopped at once.
    EXPECT_FALSE(delegate.events.last().startsWith("statuses"));
}

TEST(OAuthToken, ComesFromAFormEncodedBodyOrIsEmpty)
{
    // Values are percent-decoded, so ab%2Bc becomes "ab+c", and names that are not needed, such as
    // x, are passed over.
    const kit::OAuthToken token = kit::OAuthToken::fromHTTPResponseBody("oauth_token=ab%2Bc&oauth_token_secret=s3&x=1");
    EXPECT_EQ(token.key(), "ab+c");
    EXPECT_EQ(token.secret(), "s3");
    // A reply without the token fields gives an empty token and no error, so callers have to test
    // the key before they use it.
    const kit::OAuthToken refused = kit::OAuthToken::fromHTTPResponseBody("<hash><error>403</error></hash>");
    EXPECT_TRUE(refused.key().isEmpty());
    EXPECT_TRUE(refused.secret().isEmpty());
}

TEST(OAuthRequest, SetsItsParametersAsBodyOrQuery)
{
    // Only the consumer pair is given, as for a login, when no token exists yet. Nothing is sent
    // in this test; the request objects are only read back.
    kit::OAuthMutableURLRequest post(QUrl("https://127.0.0.1:1/oauth/access_token"), {"k", "s"});
    EXPECT_EQ(post.timeoutInterval(), 10.0);
    // The method is set before the parameters because it decides where they go: into the body for
    // this POST, into the query for the request below, which keeps its default method.
    post.setHttpMethod("POST");
    post.setParameters({{"x_auth_mode", "client_auth"}, {"x_auth_password", "p&w d"}});
    EXPECT_EQ(post.httpBody(), "x_auth_mode=client_auth&x_auth_password=p%26w%20d");
    EXPECT_EQ(post.value("Content-Type"), "application/x-www-form-urlencoded");
    // Adds the Authorization header, so it has to come after the method and the parameters that
    // the signature covers.
    post.prepare();
    const QByteArray header = post.value("Authorization");
    EXPECT_TRUE(header.startsWith("OAuth realm=\"\", "));
    EXPECT_FALSE(header.contains("oauth_token=")) << "signed by the consumer alone";
    EXPECT_FALSE(header.contains("p%26w")) << "the password stays in the body";

    kit::OAuthMutableURLRequest get(QUrl("http://127.0.0.1:1/a.xml"), {"k", "s"}, kit::OAuthToken("t", "ts"));
    get.setParameters({{"q", "a b"}});
    // With the default method the same setter writes the query of the address and leaves the body
    // empty.
    EXPECT_EQ(get.url().query(QUrl::FullyEncoded), "q=a%20b");
    EXPECT_TRUE(get.httpBody().isEmpty());
}
