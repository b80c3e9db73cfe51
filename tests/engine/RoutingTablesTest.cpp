// Where every operation goes and where every reply lands: one row per operation of both clients
// (method, path, parameter names, the two types), one row per response type of the engine (the
// reader that turns the reply into records, the callback that receives them).
#include "TestSupport.h"

#include <MyNetEngine.h>
#include <QXTwitterEngine.h>

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace enginetest;

namespace {

// The parameter names of a query or of a form body, sorted.
QStringList formKeys(const QByteArray& encoded)
{
    QStringList keys;
    // Without this an empty input would give one empty name, since splitting an empty array
    // returns one empty piece. Operations without parameters expect no names at all.
    if (encoded.isEmpty())
        return keys;
    // Only the names are kept, because the routing tables say nothing about values. A name that is
    // sent twice appears twice in the list and so fails the comparison with its row.
    for (const QByteArray& pair : encoded.split('&'))
        keys << QString::fromUtf8(pair.left(pair.indexOf('=')));
    // Sorted to match sortedWords(), which lets a table row list its names in any order.
    keys.sort();
    return keys;
}

// The field names of a multipart body, sorted.
QStringList multipartKeys(const QByteArray& body)
{
    QStringList keys;
    // The space after the semicolon is optional because the engine writes text fields without it
    // and the picture part with it. The picture's filename is not taken for a field, since name=
    // must follow the disposition directly. Static, so the pattern is compiled once.
    static const QRegularExpression name(QStringLiteral("Content-Disposition: form-data; ?name=\"([^\"]+)\""));
    // The whole body is searched as text, picture bytes included. That works because the pictures
    // used in these tests are short plain words.
    for (auto it = name.globalMatch(QString::fromUtf8(body)); it.hasNext();)
        keys << it.next().captured(1);
    keys.sort();
    return keys;
}

// Turns a table cell into a sorted list of names. "page count" becomes count, page, and an empty
// cell becomes an empty list because empty parts are skipped, which equals what formKeys() returns
// for an empty body or query.
QStringList sortedWords(const char* words)
{
    QStringList list = QString::fromLatin1(words).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    list.sort();
    return list;
}

// Like the fixture for the request rules, but with a current user id and a picture file in place,
// since some operations in the table are refused or have nothing to send without them.
class EngineRouting : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both the API address and the settings file belong to this test alone: the host is the
        // fixture's server and the file lies in its temporary directory.
        useSettings(config.path() + "/settings.ini", server.host(), QString());
        // Gives the list operations the user id they put in their path, which is where the 500 in
        // /500/lists.xml and /500/6/members.xml comes from.
        QXTwitterEngine::setCurrentUserIdProvider([] { return QStringLiteral("500"); });
        engine = std::make_unique<QXTwitterEngine>(&delegate, "tokenkey", "tokensecret");
        // The two profile image operations take a path and read the file themselves. The QFile is
        // local, so it is closed and its content written out when SetUp ends, before a test opens
        // it.
        QFile picture(config.path() + "/p.jpg");
        picture.open(QIODevice::WriteOnly);
        picture.write("JPEGBYTES");
    }
    // The provider is static and outlives the fixture. Left in place, it would give a user id to
    // tests that expect none.
    void TearDown() override { QXTwitterEngine::setCurrentUserIdProvider(nullptr); }
    QString picturePath() const { return config.path() + "/p.jpg"; }

    QTemporaryDir config;
    RecordingServer server;
    RecordingDelegate delegate;
    // Last member, so it is destroyed before the delegate and the server it uses.
    std::unique_ptr<QXTwitterEngine> engine;
};

// One row of the table: the call and everything that must follow from it. The names are compared
// as a set of words, while method, path and the two types must match exactly.
struct Operation {
    const char* name;
    // Takes the engine as an argument, so that the table can be written without reference to the
    // fixture's engine. The returned identifier is what links the call to its connection and its
    // events.
    std::function<QString(QXTwitterEngine&)> call;
    QByteArray method;
    QByteArray path;
    const char* keys; // the query's names for a GET, the body's for a POST
    // The two types are written as plain numbers. If the value of a constant in the engine
    // changes, the rows that use it fail, even though the engine still agrees with itself.
    int requestType;
    int responseType;
};

} // namespace

// A new operation needs a row here. Use arguments that are really sent: most numbers are non-zero
// because the engine drops a zero id, page or count, and the row would then not show that
// parameter. Where a zero is given on purpose the missing name is part of the row, as with the
// signed-in user's timeline, which lists page and count but no since_id.
TEST_F(EngineRouting, EveryOperationSendsItsMethodPathParametersAndTypes)
{
    // Fetched once and copied into the lambdas that need it. The rows can share a method and a
    // path and differ only in their types: deleteWeibo and deleteUpdate both post to
    // /statuses/destroy/42.xml, but one has the types 49 and 61 and the other 7 and 1. This is why
    // the types are compared as well as the address.
    const QString picture = picturePath();
    // clang-format off
    const QList<Operation> operations = {
        // Operations the screens use.
        {"getHomeTimelineSinceID:withMaximumID:startingAtPage:count:", [](auto& e) { return e.getHomeTimelineSinceID(1, 9, 2, 20); },
         "GET", "/statuses/home_timeline.xml", "since_id max_id page count", 1, 0},
        {"getHomeTimelineSinceID:startingAtPage:count:", [](auto& e) { return e.getHomeTimelineSinceID(1, 2, 20); },
         "GET", "/statuses/home_timeline.xml", "since_id page count", 1, 0},
        {"getMentionsSinceID", [](auto& e) { return e.getMentionsSinceID(1, 9, 2, 20); },
         "GET", "/statuses/mentions.xml", "since_id max_id page count", 8, 0},
        {"getCommentsToMeSinceID", [](auto& e) { return e.getCommentsToMeSinceID(1, 9, 2, 20); },
         "GET", "/statuses/comments_to_me.xml", "since_id max_id page count", 42, 53},
        {"getUserTimelineFor (a user)", [](auto& e) { return e.getUserTimelineFor("77", 1, 9, 2, 20); },
         "GET", "/statuses/user_timeline/77.xml", "since_id max_id page count", 4, 0},
        {"getUserTimelineFor (the signed-in user)", [](auto& e) { return e.getUserTimelineFor(QString(), 0, 2, 20); },
         "GET", "/statuses/user_timeline.xml", "page count", 3, 0},
        {"getFavoriteUpdatesFor (the signed-in user)", [](auto& e) { return e.getFavoriteUpdatesFor(QString(), 2); },
         "GET", "/favorites.xml", "page", 27, 0},
        {"getFavoriteUpdatesFor (a user)", [](auto& e) { return e.getFavoriteUpdatesFor("77", 2); },
         "GET", "/favorites/77.xml", "page", 27, 0},
        {"getListStatusesWithListId", [](auto& e) { return e.getListStatusesWithListId(5, "77", 1, 9, 20, 2, 1, 0); },
         "GET", "/77/lists/5/statuses.xml", "since_id max_id per_page page base_app feature", 1, 0},
        {"getCommentsOf", [](auto& e) { return e.getCommentsOf(42, 2, 20); },
         "GET", "/statuses/comments.xml", "id page count", 42, 53},
        {"getRtNumberAndCommentNumber", [](auto& e) { return e.getRtNumberAndCommentNumber("11,12,"); },
         "GET", "/statuses/counts.xml", "ids", 43, 54},
        {"getUnread", [](auto& e) { return e.getUnread(); }, "GET", "/statuses/unread.xml", "source", 41, 52},
        {"resetUnread", [](auto& e) { return e.resetUnread(1); }, "GET", "/statuses/reset_count.xml", "type", 41, 55},
        {"sendUpdate:inReplyTo:withLatitude:longitude:", [](auto& e) { return e.sendUpdate("t", 3, 30.5, 120.25); },
         "POST", "/statuses/update.xml", "status in_reply_to_status_id lat long", 6, 1},
        {"sendUpdate:", [](auto& e) { return e.sendUpdate("t"); }, "POST", "/statuses/update.xml", "status", 6, 1},
        {"sendRetweet", [](auto& e) { return e.sendRetweet(42, "r", 1); },
         "POST", "/statuses/repost/42.xml", "status is_comment", 9, 1},
        {"sendComment", [](auto& e) { return e.sendComment(42, "c", 8, 1); },
         "POST", "/statuses/comment.xml", "id cid comment is_repost", 9, 53},
        {"uploadFile", [](auto& e) { return e.uploadFile("PIC", "t"); }, "POST", "/statuses/upload.xml", "status pic", 23, 1},
        {"markUpdate (favourite)", [](auto& e) { return e.markUpdate(42, true); },
         "POST", "/favorites/create/42.xml", "", 29, 51},
        {"markUpdate (no longer favourite)", [](auto& e) { return e.markUpdate(42, false); },
         "POST", "/favorites/destroy/42.xml", "", 30, 51},
        {"deleteWeibo", [](auto& e) { return e.deleteWeibo(42); }, "POST", "/statuses/destroy/42.xml", "", 49, 61},
        {"getRecentlyUpdatedFriendsFor (the signed-in user)", [](auto& e) { return e.getRecentlyUpdatedFriendsFor(QString(), 0); },
         "GET", "/statuses/friends.xml", "cursor", 11, 2},
        {"getRecentlyUpdatedFriendsFor (a user)", [](auto& e) { return e.getRecentlyUpdatedFriendsFor("77", 20); },
         "GET", "/statuses/friends/77.xml", "cursor", 12, 2},
        {"getRecentlyUpdatedFollowersFor (the signed-in user)", [](auto& e) { return e.getRecentlyUpdatedFollowersFor(QString(), 0); },
         "GET", "/statuses/followers.xml", "cursor", 13, 2},
        {"getRecentlyUpdatedFollowersFor (a user)", [](auto& e) { return e.getRecentlyUpdatedFollowersFor("77", 0); },
         "GET", "/statuses/followers/77.xml", "cursor", 13, 2},
        {"getUserListsWithCursor", [](auto& e) { return e.getUserListsWithCursor(0, 1); },
         "GET", "/500/lists.xml", "cursor listType", 52, 12},
        {"getListUsersWithListId", [](auto& e) { return e.getListUsersWithListId(6, 0); },
         "GET", "/500/6/members.xml", "cursor", 52, 2},
        {"getDirectMessagesUserListWithCursor", [](auto& e) { return e.getDirectMessagesUserListWithCursor(0, 10); },
         "GET", "/direct_messages/userlist.xml", "cursor count", 51, 21},
        {"checkUserCredentials", [](auto& e) { return e.checkUserCredentials(); },
         "GET", "/account/verify_credentials.xml", "", 23, 3},
        {"getUserInformationForUserName", [](auto& e) { return e.getUserInformationForUserName("n"); },
         "GET", "/users/show.xml", "screen_name", 14, 3},
        {"showFriendshipWithUser", [](auto& e) { return e.showFriendshipWithUser(77); },
         "GET", "/friendships/show.xml", "target_id", 50, 16},
        {"addUserToFriend", [](auto& e) { return e.addUserToFriend(77); }, "POST", "/friendships/create.xml", "user_id", 20, 3},
        {"cancelFollowUser", [](auto& e) { return e.cancelFollowUser(77); }, "POST", "/friendships/destroy.xml", "user_id", 20, 3},
        {"searchStatuses", [](auto& e) { return e.searchStatuses("q", 3, 10); },
         "GET", "/2/search/statuses.json", "q page count", 49, 18},
        {"searchStatues (every filter)", [](auto& e) { return e.searchStatues("q", 1, 1, 7, 11, 1, 100, 200, 3, 10); },
         "GET", "/2/search/statuses.json", "q filter_ori filter_pic fuid province city starttime endtime page count", 49, 18},
        // Operations of the API that no screen calls.
        {"getPublicTimeline", [](auto& e) { return e.getPublicTimeline(); }, "GET", "/statuses/public_timeline.xml", "", 0, 0},
        {"getFollowedTimelineSinceID", [](auto& e) { return e.getFollowedTimelineSinceID(1, 9, 2, 20); },
         "GET", "/statuses/friends_timeline.xml", "since_id max_id page count", 2, 0},
        {"getFollowedTimelineSinceID:startingAtPage:count:", [](auto& e) { return e.getFollowedTimelineSinceID(1, 2, 20); },
         "GET", "/statuses/friends_timeline.xml", "since_id page count", 2, 0},
        {"getRepliesSinceID", [](auto& e) { return e.getRepliesSinceID(1, 9, 2, 20); },
         "GET", "/statuses/replies.xml", "since_id max_id page count", 8, 0},
        {"getRepliesSinceID:startingAtPage:count:", [](auto& e) { return e.getRepliesSinceID(1, 2, 20); },
         "GET", "/statuses/replies.xml", "since_id page count", 8, 0},
        {"getRepliesStartingAtPage", [](auto& e) { return e.getRepliesStartingAtPage(2); }, "GET", "/statuses/replies.xml", "page", 8, 0},
        {"getUpdate", [](auto& e) { return e.getUpdate(42); }, "GET", "/statuses/show/42.xml", "", 5, 1},
        {"sendUpdate:inReplyTo:", [](auto& e) { return e.sendUpdate("t", quint64(3)); },
         "POST", "/statuses/update.xml", "status in_reply_to_status_id", 6, 1},
        {"sendUpdate:withLatitude:longitude:", [](auto& e) { return e.sendUpdate("t", 30.5, 120.25); },
         "POST", "/statuses/update.xml", "status lat long", 6, 1},
        {"deleteUpdate", [](auto& e) { return e.deleteUpdate(42); }, "POST", "/statuses/destroy/42.xml", "", 7, 1},
        {"getFeaturedUsers", [](auto& e) { return e.getFeaturedUsers(); }, "GET", "/statuses/featured.xml", "", 10, 2},
        {"getFollowersIncludingCurrentStatus", [](auto& e) { return e.getFollowersIncludingCurrentStatus(false); },
         "GET", "/statuses/followers.xml", "lite", 13, 2},
        {"getUserInformationFor", [](auto& e) { return e.getUserInformationFor("77"); }, "GET", "/users/show/77.xml", "", 14, 3},
        {"getUserInformationForId", [](auto& e) { return e.getUserInformationForId("77"); },
         "GET", "/users/show.xml", "user_id", 14, 3},
        {"getUserInformationForEmail", [](auto& e) { return e.getUserInformationForEmail("a@b.c"); },
         "GET", "/users/show.xml", "email", 14, 3},
        {"getBulkUserInformationFor", [](auto& e) { return e.getBulkUserInformationFor("1,2"); },
         "GET", "/users/lookup.xml", "user_id", 15, 2},
        {"getDirectMessagesSinceID", [](auto& e) { return e.getDirectMessagesSinceID(1, 9, 2, 20); },
         "GET", "/direct_messages.xml", "since_id max_id page count", 16, 4},
        {"getDirectMessagesSinceID:startingAtPage:", [](auto& e) { return e.getDirectMessagesSinceID(1, 2); },
         "GET", "/direct_messages.xml", "since_id page", 16, 4},
        {"getSentDirectMessagesSinceID", [](auto& e) { return e.getSentDirectMessagesSinceID(1, 9, 2, 20); },
         "GET", "/direct_messages/sent.xml", "since_id max_id page count", 17, 4},
        {"getSentDirectMessagesSinceID:startingAtPage:", [](auto& e) { return e.getSentDirectMessagesSinceID(1, 2); },
         "GET", "/direct_messages/sent.xml", "since_id page", 17, 4},
        {"sendDirectMessage", [](auto& e) { return e.sendDirectMessage("t", "77"); },
         "POST", "/direct_messages/new.xml", "text user", 18, 5},
        {"deleteDirectMessage", [](auto& e) { return e.deleteDirectMessage(42); },
         "POST", "/direct_messages/destroy/42.xml", "", 19, 5},
        {"getListsForUser", [](auto& e) { return e.getListsForUser("77"); }, "GET", "/77/lists.xml", "", 38, 12},
        {"createListForUser", [](auto& e) { return e.createListForUser("77", "n", {{"mode", "public"}, {"description", "d"}}); },
         "POST", "/77/lists.xml", "name mode description", 39, 12},
        {"updateListForUser", [](auto& e) { return e.updateListForUser("77", 5, {{"name", "n"}, {"mode", "m"}, {"description", "d"}}); },
         "POST", "/77/lists/5.xml", "name mode description", 39, 12},
        {"getListForUser", [](auto& e) { return e.getListForUser("77", 5); }, "GET", "/77/lists/5.xml", "", 39, 12},
        {"enableUpdatesFor", [](auto& e) { return e.enableUpdatesFor("77"); }, "POST", "/friendships/create/77.xml", "", 20, 3},
        {"disableUpdatesFor", [](auto& e) { return e.disableUpdatesFor("77"); }, "POST", "/friendships/destroy/77.xml", "", 21, 3},
        {"isUser:receivingUpdatesFor:", [](auto& e) { return e.isUser("1", "2"); },
         "GET", "/friendships/exists.xml", "user_a user_b", 22, 8},
        {"endUserSession", [](auto& e) { return e.endUserSession(); }, "GET", "/account/end_session", "", 23, 6},
        {"setLocation", [](auto& e) { return e.setLocation("here"); },
         "POST", "/account/update_location.xml", "location", 24, 3},
        {"setNotificationsDeliveryMethod", [](auto& e) { return e.setNotificationsDeliveryMethod(QString()); },
         "POST", "/account/update_delivery_device.xml", "device", 25, 3},
        {"getRateLimitStatus", [](auto& e) { return e.getRateLimitStatus(); },
         "GET", "/account/rate_limit_status.xml", "", 26, 8},
        {"enableNotificationsFor", [](auto& e) { return e.enableNotificationsFor("77"); },
         "POST", "/notifications/follow/77.xml", "", 31, 3},
        {"disableNotificationsFor", [](auto& e) { return e.disableNotificationsFor("77"); },
         "POST", "/notifications/leave/77.xml", "", 32, 3},
        {"block", [](auto& e) { return e.block("77"); }, "POST", "/blocks/create/77.xml", "", 33, 3},
        {"unblock", [](auto& e) { return e.unblock("77"); }, "POST", "/blocks/destroy/77.xml", "", 34, 3},
        {"testService", [](auto& e) { return e.testService(); }, "GET", "/help/test.xml", "", 23, 8},
        {"getDowntimeSchedule", [](auto& e) { return e.getDowntimeSchedule(); }, "GET", "/help/downtime_schedule.xml", "", 23, 8},
        {"getFriendIDsFor (the signed-in user)", [](auto& e) { return e.getFriendIDsFor(QString(), -1); },
         "GET", "/friends/ids.xml", "cursor", 36, 10},
        {"getFriendIDsFor (a user)", [](auto& e) { return e.getFriendIDsFor("77", -1); },
         "GET", "/friends/ids/77.xml", "cursor", 36, 10},
        {"getFollowerIDsFor (the signed-in user)", [](auto& e) { return e.getFollowerIDsFor(QString(), -1); },
         "GET", "/followers/ids.xml", "cursor", 37, 10},
        {"getFollowerIDsFor (a user)", [](auto& e) { return e.getFollowerIDsFor("77", -1); },
         "GET", "/followers/ids/77.xml", "cursor", 37, 10},
        {"getImageAtURL", [this](auto& e) { return e.getImageAtURL("http://" + server.host() + "/pic/a.jpg"); },
         "GET", "/pic/a.jpg", "", 35, 7},
        {"setProfileImageWithImageAtPath", [picture](auto& e) { return e.setProfileImageWithImageAtPath(picture); },
         "POST", "/account/update_profile_image.xml", "pic", 23, 6},
        {"setProfileBackgroundImageWithImageAtPath", [picture](auto& e) { return e.setProfileBackgroundImageWithImageAtPath(picture, "t"); },
         "POST", "/account/update_profile_background_image.xml", "title pic", 23, 6},
    };
    // clang-format on
    for (const Operation& operation : operations) {
        // Names the row in every failure below, including those reported by helpers that know
        // nothing of the table.
        SCOPED_TRACE(operation.name);
        const QString id = operation.call(*engine);
        // Ends the whole test at the first refused call, because there is no connection to look up
        // and no request to wait for.
        ASSERT_FALSE(id.isNull()) << operation.name << " sent nothing";
        // Looked up right after the call, before the event loop runs. Once the operation has
        // finished the engine no longer lists the connection, and its types could not be read
        // through the identifier.
        const auto connection = engine->connectionWithIdentifier(id);
        ASSERT_TRUE(connection);
        EXPECT_EQ(connection->requestType(), operation.requestType) << operation.name;
        EXPECT_EQ(connection->responseType(), operation.responseType) << operation.name;
        // The request can be taken only after the exchange is over. Waiting for the end also keeps
        // two rows from having requests at the server together.
        ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); })) << operation.name;
        const RecordedRequest request = server.takeOnlyRequest();
        EXPECT_EQ(request.method, operation.method) << operation.name;
        EXPECT_EQ(request.path(), operation.path) << operation.name;
        // Bodies come in two formats and the header tells which one was sent. The upload and the
        // two profile image operations use multipart, the other writes the form format or no body.
        const bool multipart = request.headers.value("content-type").startsWith("multipart/form-data");
        // Names are read from the place where the method must put them. A GET that wrongly sent
        // its parameters in the body would give an empty list here and fail its row.
        const QStringList keys = request.method == "GET" ? formKeys(request.query())
                                 : multipart             ? multipartKeys(request.body)
                                                         : formKeys(request.body);
        // Joined into one string, so that a failure prints both complete lists of names side by
        // side.
        EXPECT_EQ(keys.join(' ').toStdString(), sortedWords(operation.keys).join(' ').toStdString()) << operation.name;
        // The names were found in the body, but they could also have been repeated in the address;
        // this rules that out. For writes without parameters it checks that the address carries
        // nothing more than the id in its path.
        if (request.method == "POST") {
            EXPECT_TRUE(request.query().isEmpty()) << operation.name;
        }
    }
}

// The login is left out of the table because it cannot be completed here: the recording server
// speaks plain HTTP, and this is the operation that insists on TLS.
TEST_F(EngineRouting, TheLoginGoesOverTlsToTheTokenAddress)
{
    // The body's three names are checked where TLS is served (the stand-in answers a token only
    // for them); here, the address and the types.
    const QString id = engine->getXAuthAccessTokenForUsername("u", "p");
    const auto connection = engine->connectionWithIdentifier(id);
    // The next lines use the connection, so the test stops here when the login was refused.
    ASSERT_TRUE(connection);
    // The host is the same as for the other operations, but the scheme is https, so the password
    // in the body is never sent in clear text. The address has no query either, which keeps the
    // user name and password out of it.
    EXPECT_EQ(connection->URL(), QUrl("https://" + server.host() + "/oauth/access_token"));
    EXPECT_EQ(connection->requestType(), 40);
    EXPECT_EQ(connection->responseType(), 11);
    // Closed straight away, without waiting for an answer, since a TLS handshake with a plain
    // server cannot succeed. Only the connection's own data was needed.
    engine->closeConnection(id);
}

// --- replies ------------------------------------------------------------------------------------

namespace {

// Reply bodies, each made for one reader: the others find nothing in it (except as the routes
// below say).
const QList<QPair<const char*, QByteArray>> kProbes = {
    {"statuses", "<statuses><status><id>1</id></status></statuses>"},
    {"searchStatuses", "<searchResult><statuses><status><id>1</id></status></statuses></searchResult>"},
    {"users", "<users><user><id>2</id></user></users>"},
    {"searchUsers", "<searchResult><users><user><id>2</id></user></users></searchResult>"},
    {"pmUsers", "<direct_messages><user><id>3</id></user></direct_messages>"},
    {"user", "<user><id>4</id></user>"},
    {"messages", "<direct_messages><direct_message><id>5</id></direct_message></direct_messages>"},
    {"lists", "<lists_list><lists><list><id>6</id></list></lists></lists_list>"},
    {"friendship", "<relationship><source><id>7</id></source></relationship>"},
    {"trends", "<trends><trend><name>t</name></trend></trends>"},
    {"suggestions", "<suggestions><suggestion><id>8</id></suggestion></suggestions>"},
    {"counts", "<counts><count><id>9</id><comments>1</comments></count></counts>"},
    {"comments", "<comments><comment><id>10</id></comment></comments>"},
    {"token", "oauth_token=k&oauth_token_secret=s"},
};
// The flat reader takes whatever document recover mode builds, even of a body that is no XML.
const char* const kEveryProbe = "statuses searchStatuses users searchUsers pmUsers user messages lists friendship "
                                "trends suggestions counts comments token";

// Describes one response type by its effect: which callback fires and which of the probe bodies it
// understands. Every probe holds a single record, so a probe that is understood gives n=1 and any
// other gives n=0.
struct ReplyRoute {
    int responseType;
    const char* callback; // "" when nothing is delivered
    const char* reads;    // the probes whose reply gives one record
};

// Writes down the typed callback of each reply: its name and what it carried.
struct TypedCallbacks : RecordingDelegate {
    // Holds typed callbacks only, in the order they came. The started, succeeded and finished
    // events are not overridden here and stay with RecordingDelegate, on which delegate.finished()
    // depends.
    QStringList typed;
    // The one typed callback here that is given the response type. It is written down because
    // several types share this callback and could not be told apart by its name: 0, 1, 51, 52, 53
    // and 61 all end here.
    void statusesReceived(const QVariantList& s, int type) override
    {
        typed << QStringLiteral("statuses %1 n=%2").arg(type).arg(s.size());
    }
    // This callback and the ones like it below get the identifier as their second argument. It is
    // ignored, because the test runs one operation at a time and empties the list in between.
    void usersInfoReceived(const QVariantList& r, const QString&) override { typed << count("usersInfo", r); }
    void userInfoReceived(const QVariantList& r, const QString&) override { typed << count("userInfo", r); }
    void directMessagesReceived(const QVariantList& r, const QString&) override { typed << count("directMessages", r); }
    void miscInfoReceived(const QVariantList& r, const QString&) override { typed << count("miscInfo", r); }
    void imageReceived(const QByteArray& bytes, const QString&) override
    {
        // An image arrives as the raw bytes of the reply. Five of them are enough to show that the
        // body was passed on and not parsed, for instance "<stat" for the first probe.
        typed << "image " + QString::fromLatin1(bytes.left(5));
    }
    void accessTokenReceived(const kit::OAuthToken& token, const QString&) override
    {
        // Written even when the key is empty, in which case the entry is the word and a trailing
        // space. expectedDelivery() builds the same text, so the space has to stay.
        typed << "accessToken " + token.key();
    }
    void userListsReceived(const QVariantList& r, const QString&) override { typed << count("userLists", r); }
    void friendShipReceived(const QVariantList& r, const QString&) override { typed << count("friendShip", r); }
    void rtCommentNumbersReceived(const QVariantList& r, const QString&) override
    {
        typed << count("rtCommentNumbers", r);
    }
    // Common form for the callbacks that deliver a list: the callback's name and the number of
    // records. The content of the records is not looked at, only that a reader found them.
    static QString count(const char* name, const QVariantList& records)
    {
        return QStringLiteral("%1 n=%2").arg(QLatin1String(name)).arg(records.size());
    }
};

// What a route delivers for one probe, worked out from the route.
QString expectedDelivery(const ReplyRoute& route, const char* probe, const QByteArray& body)
{
    // Builds the text that TypedCallbacks should have written, from the table row alone. The two
    // must be changed together, because they are compared as strings.
    const QString callback = QString::fromLatin1(route.callback);
    // Whole words are compared, so a route that reads only "searchUsers" does not match the probe
    // "users", although one name is contained in the other.
    const bool reads = sortedWords(route.reads).contains(QLatin1String(probe));
    // No callback at all is expected, whatever the reply holds, and the joined list of an empty
    // log is an empty string too.
    if (callback.isEmpty())
        return QString();
    // Tested before the reading rule has any effect: the image callback fires for every probe with
    // whatever bytes came, so its row lists no probes.
    if (callback == "image")
        return "image " + QString::fromLatin1(body.left(5));
    // The callback fires even when the reply holds no token. With the token probe the key is "k",
    // with the others it is empty, so a delegate must look at the key before it treats the login
    // as done.
    if (callback == "accessToken")
        return reads ? QStringLiteral("accessToken k") : QStringLiteral("accessToken ");
    // A reply that the reader does not understand still fires the callback, with no records. Type
    // 0 with the users probe, for example, gives "statuses 0 n=0".
    if (callback == "statuses")
        return QStringLiteral("statuses %1 n=%2").arg(route.responseType).arg(reads ? 1 : 0);
    return QStringLiteral("%1 n=%2").arg(callback).arg(reads ? 1 : 0);
}

} // namespace

// Sends every probe to every response type, 26 rows by 14 bodies, so it shows both what a reader
// accepts and what it must leave alone. The rows also separate similar types: 2 reads plain and
// search users while 19 reads only search users, and 52 and 54 read the same counts but hand them
// to different callbacks. Type 99 stands for a number without a route, which delivers nothing
// typed.
TEST(ReplyRouting, EveryResponseTypeHasItsReaderAndItsCallback)
{
    QTemporaryDir config;
    // The server's handler holds a reference to this array and sends its current content, so it
    // must be declared before the server and set before each call.
    QByteArray lastProbe;
    // The request itself is ignored. The content type is text/xml for all probes, even the
    // form-encoded token, so the choice of reader cannot come from that header.
    testsupport::LoopbackHttpServer server([&](QTcpSocket* socket, const RecordedRequest&) {
        testsupport::LoopbackHttpServer::reply(socket, "200 OK", "text/xml", lastProbe);
    });
    useSettings(config.path() + "/settings.ini", QStringLiteral("127.0.0.1:%1").arg(server.port()), QString());
    TypedCallbacks delegate;
    // Built after the delegate and the server, and so destroyed before them.
    QXTwitterEngine engine(&delegate, "k", "s");

    // clang-format off
    const QList<ReplyRoute> routes = {
        {0, "statuses", "statuses"},
        {1, "statuses", "statuses"},
        {2, "usersInfo", "users searchUsers"},
        {3, "userInfo", "user"},
        {4, "directMessages", "messages"},
        {5, "directMessages", "messages"},
        {6, "", ""},
        {7, "image", ""},
        {8, "miscInfo", kEveryProbe},
        {10, "", ""},
        {11, "accessToken", "token"},
        {12, "userLists", "lists"},
        {16, "friendShip", "friendship"},
        {17, "", ""},
        {18, "", ""},
        {19, "usersInfo", "searchUsers"},
        {21, "usersInfo", "pmUsers"},
        {24, "", ""},
        {27, "", ""},
        {51, "statuses", "statuses"},
        {52, "statuses", "counts"},
        {53, "statuses", "comments"},
        {54, "rtCommentNumbers", "counts"},
        {55, "", ""},
        {61, "statuses", "statuses"},
        {99, "", ""},
    };
    // clang-format on
    for (const ReplyRoute& route : routes) {
        // The bodies are tried in turn with the same engine; nothing from one reply may show up in
        // the next.
        for (const auto& [probe, body] : kProbes) {
            const std::string row = "response type " + std::to_string(route.responseType) + ", reply " + probe;
            SCOPED_TRACE(row);
            // Has to be set before the request goes out. The exchange is finished before the loop
            // moves on, so the server never answers with the body of another round.
            lastProbe = body;
            // Emptied for each round, since the comparison below covers everything in the list.
            delegate.typed.clear();
            // Calls the common sending method directly, because not every response type in the
            // table has an operation of its own. The null method gives a GET, and the request type
            // is the same throughout, so only the response type can make a difference to the
            // delivery.
            const QString id = engine._sendRequestWithMethod(QString(), "reply.xml", {}, QString(), QXRequestAccount,
                                                             route.responseType);
            // The typed callback comes before connectionFinished, so after this wait the list is
            // complete, and an empty list really means that nothing was delivered.
            ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); })) << row;
            // All entries are joined, so a reply that fired two callbacks would give a text with "
            // | " in it and fail. Comparing only the first entry would miss that.
            EXPECT_EQ(delegate.typed.join(" | ").toStdString(), expectedDelivery(route, probe, body).toStdString());
        }
    }
}

// --- the companion client -------------------------------------------------------------------------

namespace {

// One row for the companion client. It has separate columns for query and body names because its
// writes use both: the fixed names go into the address and the user's input into the body.
struct CompanionOperation {
    const char* name;
    // These operations return nothing, so there is no identifier to follow and the test has to
    // recognise the end of an operation by other means.
    std::function<void(MyNetEngine&)> call;
    QByteArray method;
    QByteArray path;
    const char* queryKeys;
    const char* bodyKeys;
    const char* callback; // the one callback of its response type
};

} // namespace

// A new operation of this client needs a row here, with the names it sends in each place and the
// one callback it leads to.
TEST(CompanionRouting, EveryOperationSendsItsMethodAddressAndReplyKind)
{
    QTemporaryDir config;
    RecordingServer server;
    // One reply that each reader finds something in: an item and a ret element.
    server.body = "<r><item><title>t</title></item><ret><code>0</code></ret></r>";
    // Needed before the first call, since it puts the companion's addresses on the recording
    // server, under /companion, over plain HTTP.
    useSettingsWithPlainCompanion(config.path() + "/settings.ini", server.host());
    CompanionRecorder delegate;
    // Reports to the delegate declared just above, which therefore has to outlive it.
    MyNetEngine engine(&delegate);

    // clang-format off
    const QList<CompanionOperation> operations = {
        {"getChannelList", [](auto& e) { e.getChannelList(1); }, "GET", "/companion//api/i_vevuzudivediz_ez/index.php",
         "a pn version", "", "items"},
        {"diggItem", [](auto& e) { e.diggItem({{"id", "5"}}); }, "GET", "/companion//api/i_vevuzudivediz_ez/index.php",
         "a id version", "", "retCode"},
        {"loginPush", [](auto& e) { e.loginPush("t"); }, "GET", "/companion//api/i_vevuzudivediz_ez/index.php",
         "a did token version", "", "userInfo"},
        {"getAppInfo", [](auto& e) { e.getAppInfo(); }, "GET", "/companion/api/i_app/index.php", "a appid version dt", "",
         "appInfo"},
        {"getOrRegisterUserInfo", [](auto& e) { e.getOrRegisterUserInfo("t"); }, "GET", "/companion/api/i_app/users.php",
         "a appid version token", "", "userInfo"},
        {"getReviewsOfItemId", [](auto& e) { e.getReviewsOfItemId("5"); }, "GET", "/companion/api/i_app/reviews.php",
         "a appid version item_id", "", "items"},
        {"saveReview", [](auto& e) { e.saveReview("c", "5", "u", "n"); }, "POST", "/companion/api/i_app/reviews.php",
         "a appid version", "item_id uid nickname content", "retCode"},
        {"updateUser", [](auto& e) { e.updateUser("t", "n"); }, "POST", "/companion/api/i_app/users.php",
         "a token version", "nickname", "userInfo"},
    };
    // clang-format on
    for (const CompanionOperation& operation : operations) {
        SCOPED_TRACE(operation.name);
        // The delegate is shared by all rows, and the last check compares its whole log.
        delegate.events.clear();
        operation.call(engine);
        // Both conditions are needed. The connection count alone would also be zero if the
        // operation had started nothing, and a recorded request alone would not mean that the
        // reply has been delivered yet.
        ASSERT_TRUE(waitUntil([&] { return !server.requests.isEmpty() && engine.numberOfConnections() == 0; }))
            << operation.name;
        const RecordedRequest request = server.takeOnlyRequest();
        EXPECT_EQ(request.method, operation.method) << operation.name;
        // Compared byte for byte, so the doubled slash in some of the expected paths is part of
        // what the test fixes.
        EXPECT_EQ(request.path(), operation.path) << operation.name;
        // The addresses of the writes end in "&", which leaves an empty name behind.
        QStringList query = formKeys(request.query());
        // Removes every empty name, so the check does not depend on whether an address ends in the
        // separator. All other names must still match the row.
        query.removeAll(QString());
        EXPECT_EQ(query.join(' ').toStdString(), sortedWords(operation.queryKeys).join(' ').toStdString());
        // Checked for reads as well: their cell is empty, so a GET that carried a form body would
        // fail here.
        EXPECT_EQ(formKeys(request.body).join(' ').toStdString(),
                  sortedWords(operation.bodyKeys).join(' ').toStdString());
        // The log must be exactly this one word. A second callback, or an error reported next to
        // the result, would make the joined text longer and fail the row.
        EXPECT_EQ(delegate.events.join(' ').toStdString(), operation.callback);
    }
}
