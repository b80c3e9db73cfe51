// The service clients against the stand-in service: real HTTP and TLS on loopback, every
// signature checked by the stand-in.
#include "TestSupport.h"

#include <MyNetEngine.h>
#include <QXTwitterEngine.h>

#include <Record.h>

#include <QBuffer>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>
#include <gtest/gtest.h>
#include <optional>

using namespace enginetest;

namespace {

class StandInTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (StandIn::available())
            service = new StandIn();
    }
    static void TearDownTestSuite()
    {
        delete service;
        // The pointer is static and outlives the suite, so it is reset; otherwise a repeated run
        // would see a dangling non-null value in SetUp.
        service = nullptr;
    }
    void SetUp() override
    {
        // Both the skip and the failed assertion return from SetUp in a way that keeps the test
        // body from running, so tests may use the service pointer without checking it.
        if (!service)
            GTEST_SKIP() << "corvane-service is not built";
        ASSERT_TRUE(service->isRunning()) << service->log().toStdString();
    }

    // The token pair of a sample account, through the engine's xAuth request.
    kit::OAuthToken login(const QString& user, const QString& password)
    {
        // A separate delegate keeps the login's events and tokens out of the fixture's delegate,
        // whose entries the tests count and index.
        RecordingDelegate d;
        QXTwitterEngine engine(&d, QString(), QString());
        const QString id = engine.getXAuthAccessTokenForUsername(user, password);
        EXPECT_TRUE(waitUntil([&] { return d.finished(id); }));
        // The same four events are expected for a refused password too: the request itself
        // succeeds and the refusal shows as an empty token.
        EXPECT_EQ(d.namesFor(id),
                  (QStringList{"connectionStarted", "requestSucceeded", "accessToken", "connectionFinished"}));
        // Reading through value(0) yields a default token if none was recorded, so a failed login
        // does not index out of range.
        return d.tokens.value(0);
    }

    // Tells the stand-in's fault control what to do with the next reply of `path`.
    static void addFault(const QString& path, const QString& kind, int delayMs = 0, int count = 1)
    {
        QNetworkAccessManager manager;
        QUrlQuery fields;
        fields.addQueryItem("path", path);
        fields.addQueryItem("kind", kind);
        fields.addQueryItem("count", QString::number(count));
        if (delayMs > 0)
            fields.addQueryItem("delay_ms", QString::number(delayMs));
        QNetworkRequest request(
            QUrl("http://" + service->host() + (kind.isEmpty() ? "/control/faults/clear" : "/control/faults")));
        request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
        QNetworkReply* reply = manager.post(request, fields.toString(QUrl::FullyEncoded).toUtf8());
        waitUntil([&] { return reply->isFinished(); });
        EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 200)
            << reply->readAll().constData();
        reply->deleteLater();
    }

    static StandIn* service;
    RecordingDelegate delegate;
};

StandIn* StandInTest::service = nullptr;

} // namespace

TEST_F(StandInTest, XAuthOverTlsGivesATokenForTheRightPasswordOnly)
{
    const kit::OAuthToken token = login("demo@corvane.test", "demo123");
    EXPECT_FALSE(token.key().isEmpty());
    EXPECT_FALSE(token.secret().isEmpty());

    const kit::OAuthToken refused = login("demo@corvane.test", "wrong");
    EXPECT_TRUE(refused.key().isEmpty());
    EXPECT_TRUE(refused.secret().isEmpty());
}

TEST_F(StandInTest, ASignedReadCompletesInOrder)
{
    const kit::OAuthToken token = login("demo@corvane.test", "demo123");
    QXTwitterEngine engine(&delegate, token.key(), token.secret());
    const QString id = engine.getHomeTimelineSinceID(0, 1, 20);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    const QStringList names = delegate.namesFor(id);
    ASSERT_EQ(names.size(), 4);
    EXPECT_EQ(names[0], "connectionStarted");
    EXPECT_EQ(names[1], "requestSucceeded");
    // The number after "n=" depends on the demo data, so only the prefix is fixed here and the
    // next check rules out zero.
    EXPECT_TRUE(names[2].startsWith("statuses 0 n="));
    EXPECT_NE(names[2], "statuses 0 n=0") << "the demo's home timeline should not be empty";
    EXPECT_EQ(names[3], "connectionFinished");

    // This clears the events but not the received lists. The timeline's list stays at index 0 and
    // the credentials' list becomes the second, hence the size of 2 below.
    delegate.events.clear();
    const QString me = engine.checkUserCredentials();
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(me); }));
    ASSERT_EQ(delegate.received.size(), 2);
    EXPECT_FALSE(kit::str(delegate.received.last().value(0).toMap(), "id").isEmpty());
}

TEST_F(StandInTest, AChangedAccessTokenSignsTheNextRequest)
{
    QXTwitterEngine engine(&delegate, "not-issued", "nope");
    QString id = engine.checkUserCredentials();
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    // This would also hold if no list had arrived at all; the later size check of 2 proves that
    // the refused read did deliver an empty one.
    EXPECT_TRUE(delegate.received.value(0).isEmpty()) << "the stand-in must refuse an unknown token";

    const kit::OAuthToken token = login("friend@corvane.test", "friend123");
    // The same engine is kept on purpose: the next request must be signed with the new token, not
    // with the one given to the constructor.
    engine.setAccessToken(token);
    id = engine.checkUserCredentials();
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    ASSERT_EQ(delegate.received.size(), 2);
    EXPECT_EQ(delegate.received[1].size(), 1);
}

TEST_F(StandInTest, AWriteTheServiceRefusesIsAFailure)
{
    QXTwitterEngine engine(&delegate, "not-issued", "nope");
    const QString id = engine.sendUpdate("hello");
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    // A refused write ends in requestFailed, unlike the refused credentials read in the test
    // above, which delivers an empty list.
    EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestFailed", "connectionFinished"}));
    ASSERT_EQ(delegate.errors.size(), 1);
    EXPECT_GE(delegate.errors[0].httpStatus, 400);
    EXPECT_FALSE(delegate.errors[0].serviceCode.isEmpty());
}

TEST_F(StandInTest, ARefusedOrGarbledReadIsAFailedRead)
{
    const kit::OAuthToken token = login("demo@corvane.test", "demo123");
    struct Case {
        const char* fault;
        bool failedRead;
    };
    // A cut reply is readable in part: the parsers keep what they can.
    for (const Case c : {Case{"", false}, Case{"error", true}, Case{"garble", true}, Case{"cut", false}}) {
        SCOPED_TRACE(c.fault);
        if (*c.fault)
            addFault("statuses/home_timeline.xml", c.fault);
        QXTwitterEngine engine(&delegate, token.key(), token.secret());
        QString id;
        std::optional<bool> failedAtRecords;
        delegate.onEvent = [&](const QString& line) {
            if (line.startsWith("statuses"))
                failedAtRecords = engine.isFailedRead(id);
        };
        id = engine.getHomeTimelineSinceID(0, 1, 20);
        // Nothing has arrived yet.
        EXPECT_FALSE(engine.isFailedRead(id));
        ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
        delegate.onEvent = nullptr;
        ASSERT_TRUE(failedAtRecords.has_value());
        EXPECT_EQ(*failedAtRecords, c.failedRead);
    }
}

TEST_F(StandInTest, WritesAreSignedAndSeenByTheService)
{
    const kit::OAuthToken token = login("demo@corvane.test", "demo123");
    QXTwitterEngine engine(&delegate, token.key(), token.secret());
    const QString text = QStringLiteral("签名 a&b=c d %1").arg(QDateTime::currentMSecsSinceEpoch());
    QString id = engine.sendUpdate(text);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    EXPECT_EQ(delegate.namesFor(id),
              (QStringList{"connectionStarted", "requestSucceeded", "statuses 1 n=0", "connectionFinished"}));

    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "JPEG"));
    id = engine.uploadFile(jpeg, "picture " + text);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    EXPECT_TRUE(delegate.namesFor(id).contains("requestSucceeded"))
        << delegate.errors.value(0).serviceCode.toStdString() << " "
        << delegate.errors.value(0).serviceText.toStdString();

    delegate.received.clear();
    id = engine.getUserTimelineFor(QString(), 0, 1, 20);
    ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }));
    ASSERT_FALSE(delegate.received.isEmpty());
    QStringList texts;
    for (const QVariant& status : delegate.received.last())
        texts << kit::str(status.toMap(), "text");
    // The service leaves "&" as an HTML entity in post texts.
    const QString stored = QString(text).replace("&", "&amp;");
    EXPECT_TRUE(texts.contains(stored)) << texts.join(" | ").toStdString();
    EXPECT_TRUE(texts.contains("picture " + stored));
}

TEST_F(StandInTest, ASlowOrResetReplyFailsWithinTheTimeout)
{
    const kit::OAuthToken token = login("demo@corvane.test", "demo123");
    QXTwitterEngine engine(&delegate, token.key(), token.secret());
    // The interval must be shorter than the 5000 ms delay used below. If it were not applied, the
    // slow reply would still arrive within the 10000 ms wait, but as requestSucceeded, and the
    // event check would fail.
    engine.setTimeoutInterval(1.0);
    for (const QString kind : {"slow", "reset"}) {
        // The HTTP stack retries a request once when a reused connection drops before any
        // reply, so the reset is repeated.
        addFault("statuses/public_timeline.xml", kind, 5000, kind == "reset" ? 4 : 1);
        delegate.events.clear();
        const QString id = engine.getPublicTimeline();
        ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); }, 10000)) << kind.toStdString();
        EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestFailed", "connectionFinished"}))
            << kind.toStdString();
    }
    // Four resets were queued for one request, so some may be left over; they would hit later
    // requests for this path, since the server is shared.
    addFault(QString(), QString());
}

TEST_F(StandInTest, AWriteWhoseConnectionIsResetIsSentOnceAndFails)
{
    const kit::OAuthToken token = login("demo@corvane.test", "demo123");
    QXTwitterEngine engine(&delegate, token.key(), token.secret());
    // Over TLS the reset comes before any byte of a reply reaches the HTTP stack, which is when
    // it would send the request again.
    engine.setUsesSecureConnection(true);
    struct Case {
        const char* name;
        QString path;
        QString logLine; // how the stand-in's request log shows the write
        // The request is wrapped in a function so that it is sent inside the loop, after its fault
        // has been set. The lambdas capture the engine and text by reference; both outlive the
        // list.
        std::function<QString()> send;
    };
    const QString text = QStringLiteral("once %1").arg(QDateTime::currentMSecsSinceEpoch());
    // The space at the end of each log text closes the path, so a longer path with the same
    // beginning is not counted.
    const QList<Case> cases = {
        {"login", "oauth/access_token", "POST https /oauth/access_token ",
         [&] { return engine.getXAuthAccessTokenForUsername("demo@corvane.test", "demo123"); }},
        {"post", "statuses/update.xml", "POST https /statuses/update.xml ", [&] { return engine.sendUpdate(text); }},
        {"comment", "statuses/comment.xml", "POST https /statuses/comment.xml ",
         [&] { return engine.sendComment(1, text, 0, 0); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One reset is enough here: a second attempt would not meet the fault, and would show up
        // as an extra log line or as a success.
        addFault(c.path, "reset");
        // Earlier requests are in the log already, such as the login at the start of this test, so
        // the difference is compared. With 1 line before, a single send gives 2 - 1 = 1, while a
        // resend would give 3 - 1 = 2.
        const qsizetype before = service->log().count(c.logLine);
        delegate.events.clear();
        const QString id = c.send();
        ASSERT_TRUE(waitUntil([&] { return delegate.finished(id); })) << c.name;
        EXPECT_EQ(delegate.namesFor(id), (QStringList{"connectionStarted", "requestFailed", "connectionFinished"}))
            << c.name;
        // Whatever the stand-in got has been written to its log by now (a resend would come
        // before the failure); a short wait lets its output arrive.
        spin(300);
        EXPECT_EQ(service->log().count(c.logLine) - before, 1) << c.name;
    }
    addFault(QString(), QString());
}

TEST_F(StandInTest, ClosedRequestsCallBackOnlyAsTheyShould)
{
    const kit::OAuthToken token = login("demo@corvane.test", "demo123");
    QXTwitterEngine engine(&delegate, token.key(), token.secret());
    // Nothing runs the event loop between these calls and the closing ones, so no reply can be
    // handled before the requests are closed.
    const QString one = engine.getHomeTimelineSinceID(0, 1, 20);
    const QString two = engine.getHomeTimelineSinceID(0, 2, 20);
    const QString three = engine.getUnread();
    engine.closeConnection(one);
    engine.closeAllConnections();
    // Checked before the event loop runs again, so the count has to drop during the closing call
    // itself.
    EXPECT_EQ(engine.numberOfConnections(), 0u);
    // Leaves time for late replies to turn up; a callback from a closed request would add a name
    // to the lists below.
    spin(500);
    // Closing a single request still reports connectionFinished, whereas closing all of them at
    // once reports nothing more.
    EXPECT_EQ(delegate.namesFor(one), (QStringList{"connectionStarted", "connectionFinished"}));
    EXPECT_EQ(delegate.namesFor(two), QStringList{"connectionStarted"});
    EXPECT_EQ(delegate.namesFor(three), QStringList{"connectionStarted"});
}

TEST_F(StandInTest, TheCompanionClientReadsChannelsAndConfigurationOverTls)
{
    CompanionRecorder catcher;
    MyNetEngine companion(&catcher);
    companion.getChannelList(1);
    // The wait watches the number of open connections instead of a request id, so this client has
    // one request running at a time here.
    ASSERT_TRUE(waitUntil([&] { return companion.numberOfConnections() == 0; }));
    ASSERT_EQ(catcher.events, QStringList{"items"});
    // The pointer and then the list are asserted in turn because first() below needs a list that
    // exists and is not empty.
    ASSERT_TRUE(catcher.items);
    ASSERT_FALSE(catcher.items->isEmpty());
    const QVariantMap first = catcher.items->first().toMap();
    EXPECT_FALSE(kit::str(first, "title").trimmed().isEmpty());
    EXPECT_FALSE(kit::str(first, "access_token_key").trimmed().isEmpty());

    companion.getAppInfo();
    ASSERT_TRUE(waitUntil([&] { return companion.numberOfConnections() == 0; }));
    // The recorder still holds "items" from the first request, so the last event is the one to
    // compare.
    EXPECT_EQ(catcher.events.last(), "appInfo");
    EXPECT_TRUE(catcher.info.has_value());
}

TEST_F(StandInTest, AnUntrustedCertificateIsAFailure)
{
    // Without the stand-in's certificate as trusted authority the TLS check must fail.
    QTemporaryDir dir;
    // Nothing creates none.pem in the fresh temporary directory, so no authority is loaded from
    // it, while the host stays the same. That leaves the certificate check as the thing that
    // differs from the test above.
    useSettings(dir.path() + "/settings.ini", service->host(), dir.path() + "/none.pem");
    CompanionRecorder catcher;
    MyNetEngine companion(&catcher);
    companion.getAppInfo();
    ASSERT_TRUE(waitUntil([&] { return companion.numberOfConnections() == 0; }));
    // Exactly one event is required, so a failure followed by a result would not pass; it also
    // guards the index below.
    ASSERT_EQ(catcher.events.size(), 1);
    EXPECT_TRUE(catcher.events[0].startsWith("failed")) << catcher.events[0].toStdString();
    // Settings reach beyond this test's objects, so the working certificate and settings path are
    // put back for whatever runs next.
    useSettings(service->settingsPath(), service->host(), service->caFile());
}
