// The running stand-in over real HTTP and TLS on one loopback port, every request signed by the
// OAuth library the client uses, so the stand-in's own signature check is tested against it.
#include "StandInClient.h"
#include "StandInProcess.h"
#include "TestCertificates.h"
#include "XmlTree.h"

#include <QBuffer>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QImage>
#include <QNetworkAccessManager>
#include <QSet>
#include <QSslCertificate>
#include <QSslCertificateExtension>
#include <QSslSocket>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

using namespace servicetest;

namespace {

// The service's texts carry four HTML entities; the client decodes them the same way.
QString decodeEntities(QString text)
{
    // The ampersand comes last. Decoded first, "&amp;lt;" would turn into "&lt;" and then into
    // "<", although the author had typed "&lt;".
    return text.replace("&lt;", "<").replace("&gt;", ">").replace("&quot;", "\"").replace("&amp;", "&");
}

QStringList statusIds(const Reply& reply)
{
    QStringList ids;
    const XmlNode root = parseXml(reply.body);
    // The pointers from all() lead into the tree, so the root needs a name that outlives the loop.
    for (const XmlNode* status : root.all("status"))
        ids << status->value("id");
    return ids;
}

QByteArray jpegPicture(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(30, 120, 200));
    QByteArray bytes;
    // The buffer writes straight into the array, which holds the encoded file once save() returns.
    // It has to be open for writing before that.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

// What came back on a raw connection, plain or TLS, that sent `bytes`: read until the server
// closed the connection or `limitMs` passed.
struct RawExchange {
    QByteArray received;
    bool closedByServer = false;
    // "HTTP/1.1 " is nine characters long, so the code starts at index 9: "HTTP/1.1 413 ..." gives
    // 413. With nothing received, or something other than HTTP, the status is 0.
    int status() const { return received.startsWith("HTTP/1.1 ") ? received.mid(9, 3).toInt() : 0; }
    QByteArray body() const { return received.mid(received.indexOf("\r\n\r\n") + 4); }
};

// Both transports use a QSslSocket; without the encrypted connect it carries plain bytes. The
// function does not throw or assert: a failed connection gives an empty result with status 0 and
// closedByServer false, which the callers' checks then report.
RawExchange exchange(const StandInProcess& service, bool tls, const QByteArray& bytes, int limitMs = 15000)
{
    QSslSocket socket;
    // Has to be set before connecting, as the handshake uses it.
    socket.setSslConfiguration(service.sslConfiguration());
    RawExchange result;
    if (tls) {
        socket.connectToHostEncrypted(QStringLiteral("127.0.0.1"), service.port());
        if (!socket.waitForEncrypted(10000))
            return result;
    } else {
        socket.connectToHost(QHostAddress::LocalHost, service.port());
        if (!socket.waitForConnected(10000))
            return result;
    }
    // This only queues the bytes. They go out during the waits in the loop, since no event loop
    // runs here.
    socket.write(bytes);
    QElapsedTimer clock;
    clock.start();
    // Short waits alternate with reading, so an answer that arrives while megabytes are still
    // going out is picked up. The server may refuse a request and close long before the client has
    // sent all of it.
    while (clock.elapsed() < limitMs && socket.state() == QAbstractSocket::ConnectedState) {
        if (socket.bytesToWrite() > 0)
            socket.waitForBytesWritten(20);
        else
            socket.waitForReadyRead(20);
        result.received += socket.readAll();
    }
    // Bytes that came together with the close are still in the socket's buffer after the loop has
    // ended on the changed state.
    result.received += socket.readAll();
    // Still connected means that the time limit ended the loop, not the server.
    result.closedByServer = socket.state() != QAbstractSocket::ConnectedState;
    return result;
}

// The tests of this fixture share one running process, so posts, comments and follows made by one
// are there for the next. Several tests therefore read a starting state and compare with it, or
// undo their changes. SetUp clears just the faults.
class StandInServiceTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        service = new StandInProcess;
        // The result is kept for SetUp, which can then fail each test with the reason.
        started = service->start();
    }
    static void TearDownTestSuite()
    {
        delete service;
        service = nullptr;
    }
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works with a
        // service that did not start.
        ASSERT_TRUE(started) << service->errorText().toStdString();
        ASSERT_TRUE(service->clearFaults());
    }

    // A client signed in as a sample account.
    std::unique_ptr<StandInClient> signedIn(const char* login, const char* password)
    {
        // Each call logs in again and gets a client of its own. A failed login is reported, and
        // the client comes back without a token; a fatal assertion cannot be used in a function
        // that returns a value.
        auto client = std::make_unique<StandInClient>(*service);
        const std::optional<TokenPair> token = client->login(login, password);
        EXPECT_TRUE(token.has_value()) << login;
        if (token)
            client->setToken(*token);
        return client;
    }

    static StandInProcess* service;
    static bool started;
};

StandInProcess* StandInServiceTest::service = nullptr;
bool StandInServiceTest::started = false;

TEST_F(StandInServiceTest, SignaturesAreCheckedAndNoncesUsedOnce)
{
    auto client = signedIn(kDemoLogin, kDemoPassword);
    // The shifted timestamps are counted from the present, because the service compares them with
    // its real clock. An hour either way is expected to be outside its window.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    struct Case {
        const char* name;
        Tampering tampering;
        int status;
    };
    // The four values of a tampering are, in order, the timestamp, the nonce, a wrong signature
    // and no signature. std::nullopt leaves the timestamp or nonce to the client.
    const Case cases[] = {
        {"signed correctly", {}, 200},
        {"wrong signature", {std::nullopt, std::nullopt, true, false}, 401},
        {"stale timestamp", {now - 3600, std::nullopt, false, false}, 401},
        {"timestamp from the future", {now + 3600, std::nullopt, false, false}, 401},
        {"no signature at all", {std::nullopt, std::nullopt, false, true}, 401},
    };
    for (const Case& c : cases) {
        // The setting stays on the client until it is replaced, so it is set anew for each case,
        // the untouched one included.
        client->setTampering(c.tampering);
        const Reply reply = client->get("statuses/home_timeline.xml", {{"page", "1"}, {"count", "5"}});
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body.constData();
        if (c.status == 401) {
            // A refusal has a body of its own: a hash element that names the requested path
            // without its query, with a code above zero and a message.
            const XmlNode error = parseXml(reply.body);
            EXPECT_EQ(error.name, "hash") << c.name;
            EXPECT_EQ(error.value("request"), "/statuses/home_timeline.xml") << c.name;
            EXPECT_GT(error.value("error_code").toInt(), 0) << c.name;
            EXPECT_FALSE(error.value("error").isEmpty()) << c.name;
        }
    }

    Tampering sameNonce;
    // The current second makes the nonce new to the service, so the first request must pass. The
    // second one is signed just as correctly and fails by its nonce alone.
    sameNonce.nonce = "fixed-nonce-" + QByteArray::number(now);
    client->setTampering(sameNonce);
    EXPECT_EQ(client->get("statuses/unread.xml", {{"source", kConsumerKey}}).status, 200);
    EXPECT_EQ(client->get("statuses/unread.xml", {{"source", kConsumerKey}}).status, 401) << "a nonce is used once";

    // The consumer is the right one here; what the service does not know is the token pair.
    StandInClient stranger(*service);
    stranger.setToken({"not-issued", "by-the-stand-in"});
    EXPECT_EQ(stranger.get("account/verify_credentials.xml").status, 401);
}

TEST_F(StandInServiceTest, XAuthGivesATokenForTheRightPasswordOnly)
{
    StandInClient client(*service);
    const Reply good = client.requestToken(kDemoLogin, kDemoPassword);
    ASSERT_EQ(good.status, 200) << good.body.constData();
    // The answer is form-encoded like a query string, so QUrlQuery can read it.
    const QUrlQuery form(QString::fromUtf8(good.body));
    EXPECT_FALSE(form.queryItemValue("oauth_token").isEmpty());
    EXPECT_FALSE(form.queryItemValue("oauth_token_secret").isEmpty());

    const Reply wrong = client.requestToken(kDemoLogin, "not-the-password");
    EXPECT_EQ(wrong.status, 401);
    EXPECT_EQ(parseXml(wrong.body).name, "hash");
    // A refusal must not carry token fields beside the error document.
    EXPECT_FALSE(wrong.body.contains("oauth_token"));

    // The token works: the credentials check names the account.
    client.setToken({form.queryItemValue("oauth_token"), form.queryItemValue("oauth_token_secret")});
    // The request is signed with the secret just received, so a correct answer proves both halves
    // of the pair, not only the token's name.
    const XmlNode me = parseXml(client.get("account/verify_credentials.xml").body);
    EXPECT_EQ(me.name, "user");
    EXPECT_EQ(me.value("id"), kDemoAccountId);
    EXPECT_EQ(me.value("screen_name"), QStringLiteral("演示用户"));
}

TEST_F(StandInServiceTest, PlainHttpAndTlsShareOnePort)
{
    auto client = signedIn(kFriendLogin, kFriendPassword);
    // Plain http: a signed read.
    const Reply plain = client->get("account/verify_credentials.xml");
    EXPECT_EQ(plain.status, 200);
    // TLS on the same port: the picture of an avatar and the companion configuration.
    const Reply tls = client->fetch(service->httpsBase() + "/avatar/" + kFriendAccountId + "/50.jpg");
    EXPECT_EQ(tls.status, 200) << tls.errorText.toStdString();
    EXPECT_FALSE(QImage::fromData(tls.body).isNull());
    const Reply companion =
        client->fetch(service->companionBaseUrl() + "api/i_app/index.php?a=get_app_info&appid=" + kCompanionAppId +
                      "&version=1100&dt=x86_64");
    EXPECT_EQ(companion.status, 200) << companion.errorText.toStdString();
    EXPECT_EQ(parseXml(companion.body).child("ret")->value("version"), "1100");

    // The password never goes over plain http.
    QNetworkAccessManager manager;
    QNetworkRequest request(QUrl(service->httpBase() + "/oauth/access_token"));
    request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
    QNetworkReply* reply = manager.post(request, "x_auth_mode=client_auth&x_auth_username=a&x_auth_password=b");
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 403);
    delete reply;

    // Without the stand-in's certificate as a trusted authority, TLS fails: checks stay on.
    QNetworkRequest untrusted(QUrl(service->httpsBase() + "/avatar/" + kFriendAccountId + "/50.jpg"));
    QNetworkReply* refused = manager.get(untrusted);
    QObject::connect(refused, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    EXPECT_EQ(refused->error(), QNetworkReply::SslHandshakeFailedError);
    delete refused;
}

TEST_F(StandInServiceTest, OversizedRequestsAreRefusedRightAfterTheirHead)
{
    // The Host header names the service's API host, although the raw connection itself goes to the
    // loopback address.
    const QByteArray host = "Host: " + service->apiHost().toUtf8() + "\r\n";
    // The bodies announced here are never sent: an answer that waited for them would not come.
    struct Case {
        const char* what;
        QByteArray request;
        int status;
    };
    // Each request is refused for what its head says or how long it gets: 100 MiB announced, no
    // length given, or headers past the limit. The 70 KiB header never ends, so the service has to
    // count bytes and cannot wait for the blank line. The 16 MiB one must be refused while it is
    // still arriving.
    const Case cases[] = {
        {"a body past the largest upload",
         "POST /statuses/upload.xml HTTP/1.1\r\n" + host +
             "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: 104857600\r\n\r\n",
         413},
        {"a chunked body", "POST /statuses/update.xml HTTP/1.1\r\n" + host + "Transfer-Encoding: chunked\r\n\r\n", 411},
        {"headers past 64 KiB, never ended",
         "GET /statuses/home_timeline.xml HTTP/1.1\r\n" + host + "X-Long: " + QByteArray(70 * 1024, 'a'), 431},
        {"a 16 MiB header line",
         "GET /statuses/home_timeline.xml HTTP/1.1\r\n" + host + "X-Long: " + QByteArray(16 * 1024 * 1024, 'a') +
             "\r\n\r\n",
         431},
    };
    // The limits must hold on both transports, so the whole table runs once plain and once over
    // TLS.
    for (const bool tls : {false, true}) {
        for (const Case& c : cases) {
            const RawExchange answer = exchange(*service, tls, c.request);
            const std::string what = std::string(c.what) + (tls ? " (https)" : " (http)");
            // Only the start of the answer is put in the message, enough for the status line and
            // the error document.
            EXPECT_EQ(answer.status(), c.status) << what << ": " << answer.received.left(300).constData();
            EXPECT_EQ(parseXml(answer.body()).name, "hash") << what;
            // The service has to close. On a connection left open, the unread rest of the refused
            // request would be taken for the next one.
            EXPECT_TRUE(answer.closedByServer) << what;
        }
    }
    // The largest upload gets through to the signature check.
    const QByteArray largest(10 * 1024 * 1024 + 4096, 'p');
    // The body is 10,489,856 bytes long and the request carries no signature, so 401 instead of
    // 413 shows that the size was accepted. "Connection: close" makes the server end the
    // connection, or the exchange would wait out its whole limit.
    const RawExchange unsignedUpload =
        exchange(*service, false,
                 "POST /statuses/upload.xml HTTP/1.1\r\n" + host +
                     "Connection: close\r\nContent-Type: application/octet-stream\r\n" +
                     "Content-Length: " + QByteArray::number(largest.size()) + "\r\n\r\n" + largest);
    EXPECT_EQ(unsignedUpload.status(), 401) << unsignedUpload.received.left(300).constData();
    // And the stand-in answers as before.
    EXPECT_EQ(signedIn(kDemoLogin, kDemoPassword)->get("account/verify_credentials.xml").status, 200);
}

// Runs a process of its own, because a head timeout of 300 ms would also apply to every other test
// on a shared one.
TEST(StandInServiceLimits, ARequestWhoseHeadDoesNotCompleteIsClosed)
{
    StandInProcess service;
    ASSERT_TRUE(service.start({"--head-timeout-ms", "300"})) << service.errorText().toStdString();
    const QByteArray host = "Host: " + service.apiHost().toUtf8() + "\r\n";
    for (const bool tls : {false, true}) {
        // The blank line that ends the head is left out. The limit of 10 seconds is far above the
        // timeout, so it is the server that ends the exchange.
        const RawExchange halfOpen = exchange(service, tls, "GET /control/health HTTP/1.1\r\n" + host, 10000);
        EXPECT_TRUE(halfOpen.closedByServer) << (tls ? "https" : "http");
        // An unfinished head gets no answer, not even an error document.
        EXPECT_TRUE(halfOpen.received.isEmpty()) << halfOpen.received.constData();
    }
    // A connection that finished its request and waits for the next one is left open.
    QTcpSocket idle;
    idle.connectToHost(QHostAddress::LocalHost, service.port());
    ASSERT_TRUE(idle.waitForConnected(5000));
    // Without a "Connection: close" header, HTTP/1.1 keeps the connection open after the answer.
    idle.write("GET /control/health HTTP/1.1\r\n" + host + "\r\n");
    QByteArray answer;
    // The answer may come in several pieces, so reading goes on until the end of the body, "ok"
    // and a line break, has arrived.
    while (!answer.endsWith("ok\n") && idle.waitForReadyRead(5000))
        answer += idle.readAll();
    EXPECT_TRUE(answer.startsWith("HTTP/1.1 200")) << answer.constData();
    // The wait of 1200 ms is four times the head timeout. That timeout must run only while a head
    // is incomplete, not between two requests.
    EXPECT_FALSE(idle.waitForDisconnected(1200)) << "an idle keep-alive connection was closed";
    // A second request on the same connection shows that it is still usable, not merely not yet
    // reported as closed.
    idle.write("GET /control/health HTTP/1.1\r\n" + host + "\r\n");
    ASSERT_TRUE(idle.waitForReadyRead(5000));
    EXPECT_TRUE(idle.readAll().startsWith("HTTP/1.1 200"));
}

// Whether the server closes `socket` within `ms`, reading (and dropping) what it answers.
bool closedWithin(QTcpSocket& socket, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms && socket.state() == QAbstractSocket::ConnectedState) {
        socket.waitForReadyRead(20);
        socket.readAll();
    }
    return socket.state() != QAbstractSocket::ConnectedState;
}

QByteArray answerTo(QTcpSocket& socket, const QByteArray& request)
{
    socket.write(request);
    QByteArray answer;
    while (!answer.endsWith("ok\n") && socket.waitForReadyRead(5000))
        answer += socket.readAll();
    return answer;
}

TEST(StandInServiceLimits, StalledBodiesIdleConnectionsAndBareLineFeedHeads)
{
    StandInProcess service;
    ASSERT_TRUE(service.start({"--head-timeout-ms", "300", "--body-timeout-ms", "300", "--idle-timeout-ms", "1500"}))
        << service.errorText().toStdString();
    const QByteArray host = "Host: " + service.apiHost().toUtf8() + "\r\n";
    const QByteArray post = "POST /control/faults HTTP/1.1\r\n" + host +
                            "Content-Type: application/x-www-form-urlencoded\r\nContent-Length: 1000\r\n\r\n";

    // A body that stops, or comes a byte at a time, is cut once its time is up.
    struct Case {
        const char* what;
        int bytesPerStep;
        int stepMs;
    };
    for (const Case& c : {Case{"stops after ten bytes", 10, 60000}, Case{"a byte every 50 ms", 1, 50}}) {
        SCOPED_TRACE(c.what);
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, service.port());
        ASSERT_TRUE(socket.waitForConnected(5000));
        socket.write(post);
        QElapsedTimer clock;
        clock.start();
        while (socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < 5000) {
            socket.write(QByteArray(c.bytesPerStep, 'x'));
            socket.flush();
            closedWithin(socket, c.stepMs);
        }
        EXPECT_NE(socket.state(), QAbstractSocket::ConnectedState)
            << "the body was waited for " << clock.elapsed() << " ms";
    }

    // A head whose lines end in a bare line feed is complete; the connection serves the next one.
    QTcpSocket bare;
    bare.connectToHost(QHostAddress::LocalHost, service.port());
    ASSERT_TRUE(bare.waitForConnected(5000));
    const QByteArray bareHead = "GET /control/health HTTP/1.1\nHost: " + service.apiHost().toUtf8() + "\n\n";
    EXPECT_TRUE(answerTo(bare, bareHead).startsWith("HTTP/1.1 200"));
    EXPECT_FALSE(closedWithin(bare, 700)) << "closed after the head time-out";
    EXPECT_TRUE(answerTo(bare, bareHead).startsWith("HTTP/1.1 200"));

    // Silent between requests, or from the start once TLS is up: closed after the idle time.
    EXPECT_TRUE(closedWithin(bare, 5000)) << "an idle keep-alive connection stayed open";
    QSslSocket silent;
    silent.setSslConfiguration(service.sslConfiguration());
    silent.connectToHostEncrypted(QStringLiteral("127.0.0.1"), service.port());
    ASSERT_TRUE(silent.waitForEncrypted(10000));
    EXPECT_TRUE(closedWithin(silent, 5000)) << "a silent TLS connection stayed open";

    // The log, complete once the stand-in has stopped, says why the bodies were cut.
    ASSERT_TRUE(service.stop());
    EXPECT_EQ(service.output().count("POST http /control/faults -> closed, request body not complete"), 2)
        << service.output().right(600).constData();
}

TEST(StandInServiceLimits, OpenRequestsHoldAtMostFourLargestBodiesTogether)
{
    StandInProcess service;
    ASSERT_TRUE(service.start()) << service.errorText().toStdString();
    const QByteArray host = "Host: " + service.apiHost().toUtf8() + "\r\n";
    const auto announce = [&](QTcpSocket& socket, qint64 length) {
        socket.connectToHost(QHostAddress::LocalHost, service.port());
        EXPECT_TRUE(socket.waitForConnected(5000));
        socket.write("POST /statuses/upload.xml HTTP/1.1\r\n" + host +
                     "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: " + QByteArray::number(length) +
                     "\r\n\r\n--x\r\n");
        socket.flush();
    };
    const qint64 largest = 11 * 1024 * 1024;
    QTcpSocket held[4];
    for (QTcpSocket& socket : held)
        announce(socket, largest);
    for (QTcpSocket& socket : held)
        EXPECT_FALSE(closedWithin(socket, 100));

    // One more body, however small, waits for room: refused at once.
    QTcpSocket fifth;
    announce(fifth, 1024);
    ASSERT_TRUE(fifth.waitForReadyRead(5000));
    EXPECT_TRUE(fifth.readAll().startsWith("HTTP/1.1 503"));

    // Once one of them has gone, there is room again.
    held[0].abort();
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    const RawExchange small = exchange(service, false,
                                       "POST /control/faults/clear HTTP/1.1\r\n" + host +
                                           "Connection: close\r\nContent-Type: application/x-www-form-urlencoded\r\n"
                                           "Content-Length: 3\r\n\r\nx=1");
    EXPECT_EQ(small.status(), 200) << small.received.left(200).constData();
}

TEST_F(StandInServiceTest, APostAppearsInTheHomeTimelineOfAFollower)
{
    auto demo = signedIn(kDemoLogin, kDemoPassword);
    const QString text =
        QStringLiteral("签名测试 a&b=c d <b>\"引号\"</b> %1 [哈哈]").arg(QDateTime::currentMSecsSinceEpoch());
    const Reply posted = demo->post("statuses/update.xml", {{"status", text}});
    ASSERT_EQ(posted.status, 200) << posted.body.constData();
    const XmlNode status = parseXml(posted.body);
    ASSERT_EQ(status.name, "status");
    EXPECT_EQ(decodeEntities(status.value("text")), text);
    EXPECT_EQ(status.child("user")->value("id"), kDemoAccountId);
    EXPECT_EQ(status.child("source")->value("a"), "Corvane HD");
    const QString id = status.value("id");

    // The friend account follows the demo account and sees the post on top.
    auto friendClient = signedIn(kFriendLogin, kFriendPassword);
    const Reply home = friendClient->get("statuses/home_timeline.xml", {{"count", "5"}});
    ASSERT_EQ(home.status, 200);
    const XmlNode timeline = parseXml(home.body);
    ASSERT_FALSE(timeline.all("status").isEmpty());
    EXPECT_EQ(timeline.all("status").first()->value("id"), id);
    EXPECT_EQ(decodeEntities(timeline.all("status").first()->value("text")), text);

    // Someone who does not follow the demo account does not see it.
    auto food = signedIn("food@corvane.test", "food123");
    EXPECT_FALSE(statusIds(food->get("statuses/home_timeline.xml", {{"count", "50"}})).contains(id));

    // A repost quotes it, a comment counts, and the author's unread comments grow until reset.
    const Reply repost =
        friendClient->post("statuses/repost/" + id + ".xml", {{"status", "转发[good]"}, {"is_comment", "1"}});
    ASSERT_EQ(repost.status, 200) << repost.body.constData();
    EXPECT_EQ(parseXml(repost.body).child("retweeted_status")->value("id"), id);
    ASSERT_EQ(demo->get("statuses/reset_count.xml", {{"type", "1"}}).status, 200);
    const Reply comment = friendClient->post("statuses/comment.xml", {{"id", id}, {"comment", "好棒"}});
    ASSERT_EQ(comment.status, 200) << comment.body.constData();
    EXPECT_EQ(parseXml(comment.body).child("status")->value("id"), id);

    const XmlNode counts = parseXml(demo->get("statuses/counts.xml", {{"ids", id + ","}}).body);
    ASSERT_EQ(counts.all("count").size(), 1);
    EXPECT_EQ(counts.all("count").first()->value("rt"), "1");
    EXPECT_EQ(counts.all("count").first()->value("comments"), "2"); // the repost's comment and this one
    EXPECT_EQ(parseXml(demo->get("statuses/unread.xml", {{"source", kConsumerKey}}).body).value("comments"), "1");
    ASSERT_EQ(demo->get("statuses/reset_count.xml", {{"type", "1"}}).status, 200);
    EXPECT_EQ(parseXml(demo->get("statuses/unread.xml", {{"source", kConsumerKey}}).body).value("comments"), "0");

    // Deleting it takes it out of the timeline; the repost now quotes a removed post.
    EXPECT_EQ(friendClient->post("statuses/destroy/" + id + ".xml").status, 403) << "only the author deletes";
    ASSERT_EQ(demo->post("statuses/destroy/" + id + ".xml").status, 200);
    EXPECT_FALSE(statusIds(friendClient->get("statuses/home_timeline.xml", {{"count", "5"}})).contains(id));
}

TEST_F(StandInServiceTest, RefusedWritesAreErrorDocumentsAndChangeNothing)
{
    auto demo = signedIn(kDemoLogin, kDemoPassword);
    const QString friendsPost =
        statusIds(demo->get(QStringLiteral("statuses/user_timeline/%1.xml").arg(kFriendAccountId), {{"count", "1"}}))
            .value(0);
    ASSERT_FALSE(friendsPost.isEmpty());
    const QString otherComment =
        parseXml(demo->post("statuses/comment.xml", {{"id", friendsPost}, {"comment", "先留个言"}}).body).value("id");
    ASSERT_FALSE(otherComment.isEmpty());
    const auto myLatest = [&] { return statusIds(demo->get("statuses/user_timeline.xml", {{"count", "1"}})); };
    const auto commentCount = [&] {
        return parseXml(demo->get("statuses/counts.xml", {{"ids", friendsPost}}).body)
            .child("count")
            ->value("comments");
    };
    const QStringList latestBefore = myLatest();
    const QString commentsBefore = commentCount();

    struct Case {
        const char* name;
        QString path;
        Params form;
        int status;
    };
    const QString tooLong(141, QChar(0x4e2d)); // 141 Chinese characters: 141 units
    const Case cases[] = {
        {"empty post", "statuses/update.xml", {{"status", "   "}}, 400},
        {"post too long", "statuses/update.xml", {{"status", tooLong}}, 400},
        {"control character", "statuses/update.xml", {{"status", QStringLiteral("a\u0001b")}}, 400},
        {"reply to nothing", "statuses/update.xml", {{"status", "hi"}, {"in_reply_to_status_id", "1"}}, 400},
        {"latitude out of range", "statuses/update.xml", {{"status", "hi"}, {"lat", "90.5"}, {"long", "10"}}, 400},
        {"repost of nothing", "statuses/repost/1.xml", {{"status", "x"}}, 400},
        {"comment without post", "statuses/comment.xml", {{"comment", "x"}}, 400},
        {"answer to a comment of another post, with a repost",
         "statuses/comment.xml",
         {{"id", latestBefore.value(0)}, {"cid", otherComment}, {"comment", "x"}, {"is_repost", "1"}},
         400},
        {"comment too long to repost",
         "statuses/comment.xml",
         {{"id", friendsPost}, {"comment", tooLong}, {"is_repost", "1"}},
         400},
        {"not an id", "statuses/destroy/12a.xml", {}, 404},
        {"delete someone else's post", "statuses/destroy/" + friendsPost + ".xml", {}, 403},
        {"follow oneself", "friendships/create.xml", {{"user_id", kDemoAccountId}}, 400},
        {"unknown operation", "statuses/nothing.xml", {}, 404},
        {"wrong method", "statuses/home_timeline.xml", {}, 405},
    };
    for (const Case& c : cases) {
        const Reply reply = demo->post(c.path, c.form);
        EXPECT_EQ(reply.status, c.status) << c.name << ": " << reply.body.constData();
        const XmlNode error = parseXml(reply.body);
        EXPECT_EQ(error.name, "hash") << c.name;
        EXPECT_FALSE(error.value("error").isEmpty()) << c.name;
    }
    EXPECT_EQ(myLatest(), latestBefore);
    EXPECT_EQ(commentCount(), commentsBefore);
    EXPECT_EQ(demo->post("favorites/create/" + friendsPost + ".xml").status, 200);
    EXPECT_EQ(demo->post("favorites/create/" + friendsPost + ".xml").status, 400) << "a favourite once";
    EXPECT_EQ(statusIds(demo->get("favorites.xml", {{"page", "1"}})).value(0), friendsPost);
    EXPECT_EQ(demo->post("favorites/destroy/" + friendsPost + ".xml").status, 200);
    EXPECT_FALSE(statusIds(demo->get("favorites.xml", {{"page", "1"}})).contains(friendsPost));
}

TEST_F(StandInServiceTest, PagingByMaximumIdReturnsNoPostTwice)
{
    auto demo = signedIn(kDemoLogin, kDemoPassword);
    QStringList seen;
    // Zero stands for no bound yet: the first request is sent without max_id.
    quint64 maxId = 0;
    // The bound of 100 pages ends the test even if the service kept returning posts; normally the
    // empty page ends the loop.
    for (int page = 0; page < 100; ++page) {
        Params query{{"count", "20"}, {"page", "1"}};
        // One less than the last id seen keeps that post out of the next page: after a page that
        // ends at 500, the next asks for 499 and below.
        if (maxId)
            query.append({"max_id", QString::number(maxId - 1)});
        const QStringList ids = statusIds(demo->get("statuses/home_timeline.xml", query));
        if (ids.isEmpty())
            break;
        for (const QString& id : ids) {
            EXPECT_FALSE(seen.contains(id)) << id.toStdString();
            // From the second page on, each id must be below the last one of the page before, so
            // the order has to fall across pages too.
            if (maxId) {
                EXPECT_LT(id.toULongLong(), maxId);
            }
            seen << id;
        }
        // The timeline runs from the newest post to the oldest, so the last id is the smallest
        // seen so far.
        maxId = ids.last().toULongLong();
    }
    // At 20 posts a page, more than 100 posts take at least six pages, enough to test the steps
    // between them.
    EXPECT_GT(seen.size(), 100) << "the demo's home timeline spans many pages";

    // The client's next page of an empty list asks with the largest unsigned id.
    EXPECT_EQ(statusIds(demo->get("statuses/home_timeline.xml", {{"max_id", "18446744073709551615"}, {"count", "3"}})),
              seen.mid(0, 3));
    // since_id gives only what is newer.
    EXPECT_EQ(statusIds(demo->get("statuses/home_timeline.xml", {{"since_id", seen.at(3)}})), seen.mid(0, 3));
}

TEST_F(StandInServiceTest, FollowersComeInCursorPagesOfTwenty)
{
    auto demo = signedIn(kDemoLogin, kDemoPassword);
    // A set, so that a user who came on two pages would count once and make the total below too
    // small.
    QSet<QString> users;
    int pages = 0;
    // The cursor counts users, not pages: 0, 20, 40. The empty page ends the loop, and the bound
    // of 200 ends it should none come.
    for (int cursor = 0; cursor < 200; cursor += 20) {
        const XmlNode list = parseXml(demo->get(QStringLiteral("statuses/followers/%1.xml").arg(kDemoAccountId),
                                                {{"cursor", QString::number(cursor)}})
                                          .body);
        // These pointers lead into the tree above, which therefore has to stay alive while the
        // page is used.
        const QList<const XmlNode*> page = list.child("users")->all("user");
        if (page.isEmpty())
            break;
        ++pages;
        EXPECT_LE(page.size(), 20);
        for (const XmlNode* user : page)
            users.insert(user->value("id"));
    }
    // Two filled pages mean three requests, the last of them empty.
    EXPECT_EQ(pages, 2);
    // Compared with the number the account itself reports, so a follower left out or listed twice
    // is noticed.
    EXPECT_EQ(users.size(),
              parseXml(demo->get("account/verify_credentials.xml").body).value("followers_count").toInt());

    // Unfollowing and following again change what later reads return.
    const auto following = [&] {
        // Asked from the target's side: followed_by says whether the signed-in account follows it.
        return parseXml(demo->get("friendships/show.xml", {{"target_id", kOfficialAccountId}}).body)
            .child("target")
            ->value("followed_by");
    };
    // The starting state has to be known, because following an account twice is an error. The test
    // ends by unfollowing, so later tests find the same state.
    ASSERT_EQ(following(), "false");
    ASSERT_EQ(demo->post("friendships/create.xml", {{"user_id", kOfficialAccountId}}).status, 200);
    EXPECT_EQ(following(), "true");
    EXPECT_EQ(demo->post("friendships/create.xml", {{"user_id", kOfficialAccountId}}).status, 400);
    ASSERT_EQ(demo->post("friendships/destroy.xml", {{"user_id", kOfficialAccountId}}).status, 200);
    EXPECT_EQ(following(), "false");
}

TEST_F(StandInServiceTest, AnUploadedPictureIsServedInThreeSizes)
{
    auto demo = signedIn(kDemoLogin, kDemoPassword);
    const Reply upload = demo->postMultipart("statuses/upload.xml", {{"status", "图片 a&b"}}, jpegPicture(1200, 900));
    ASSERT_EQ(upload.status, 200) << upload.body.constData();
    const XmlNode status = parseXml(upload.body);
    EXPECT_EQ(decodeEntities(status.value("text")), "图片 a&b");
    QList<QSize> sizes;
    for (const char* key : {"thumbnail_pic", "bmiddle_pic", "original_pic"}) {
        const Reply picture = demo->fetch(status.value(key));
        ASSERT_EQ(picture.status, 200) << key;
        const QImage image = QImage::fromData(picture.body);
        ASSERT_FALSE(image.isNull()) << key;
        sizes << image.size();
    }
    EXPECT_EQ(sizes[0].width(), 120);
    EXPECT_EQ(sizes[1].width(), 440);
    EXPECT_EQ(sizes[2], QSize(1200, 900));
    EXPECT_TRUE(status.value("bmiddle_pic").contains("/bmiddle/"));
    EXPECT_EQ(QString(status.value("bmiddle_pic")).replace("/bmiddle/", "/large/"), status.value("original_pic"));

    const Reply notAPicture =
        demo->postMultipart("statuses/upload.xml", {{"status", "坏图"}}, QByteArray::fromHex("ffd8ffe000104a464946"));
    EXPECT_EQ(notAPicture.status, 400);
    EXPECT_EQ(parseXml(notAPicture.body).name, "hash");
}

TEST_F(StandInServiceTest, FaultsComeOnRequestAndGoAway)
{
    auto demo = signedIn(kDemoLogin, kDemoPassword);
    const Params query{{"source", kConsumerKey}};
    struct Case {
        const char* kind;
        int status; // HTTP status, 0: no reply
        QNetworkReply::NetworkError error;
        bool wellFormed;
    };
    const Case cases[] = {
        {"error", 503, QNetworkReply::ServiceUnavailableError, true},
        {"garble", 200, QNetworkReply::NoError, false},
        {"cut", 200, QNetworkReply::NoError, false},
        {"slow", 200, QNetworkReply::NoError, true},
        {"drop", 200, QNetworkReply::RemoteHostClosedError, false},
        {"reset", 0, QNetworkReply::RemoteHostClosedError, false},
    };
    for (const Case& c : cases) {
        ASSERT_TRUE(service->addFault("statuses/unread.xml", c.kind, 1, 503, 300)) << c.kind;
        const Reply faulty = demo->get("statuses/unread.xml", query);
        if (c.status) {
            EXPECT_EQ(faulty.status, c.status) << c.kind;
        }
        if (c.error == QNetworkReply::NoError) {
            EXPECT_EQ(faulty.error, QNetworkReply::NoError) << c.kind << " " << faulty.errorText.toStdString();
        } else {
            EXPECT_NE(faulty.error, QNetworkReply::NoError) << c.kind;
        }
        EXPECT_EQ(!parseXml(faulty.body).name.isEmpty(), c.wellFormed) << c.kind << ": " << faulty.body.constData();
        if (QByteArray(c.kind) == "garble") {
            EXPECT_FALSE(QString::fromUtf8(faulty.body).toUtf8() == faulty.body) << "garbled bytes are not UTF-8";
        }

        // The next reply is whole again.
        const Reply next = demo->get("statuses/unread.xml", query);
        EXPECT_EQ(next.status, 200) << c.kind;
        EXPECT_EQ(parseXml(next.body).name, "count") << c.kind;
    }
    // A fault on another path leaves this one alone.
    ASSERT_TRUE(service->addFault("statuses/mentions.xml", "reset"));
    EXPECT_EQ(demo->get("statuses/unread.xml", query).status, 200);
}

TEST_F(StandInServiceTest, ChannelsCarryTokensOfTheirAccounts)
{
    StandInClient client(*service);
    const Reply channels = client.fetch(service->companionBaseUrl() + "/api/i_" + kCompanionAppId +
                                        "/index.php?a=channel_list&pn=1&version=1100");
    ASSERT_EQ(channels.status, 200) << channels.errorText.toStdString();
    const XmlNode list = parseXml(channels.body);
    const QList<const XmlNode*> items = list.all("item");
    ASSERT_GE(items.size(), 3);
    for (const XmlNode* item : items) {
        EXPECT_FALSE(item->value("title").isEmpty());
        EXPECT_EQ(client.fetch(item->value("thumb_url")).status, 200);
        StandInClient channel(*service);
        channel.setToken({item->value("access_token_key"), item->value("access_token_secret")});
        const Reply home = channel.get("statuses/home_timeline.xml", {{"count", "20"}});
        EXPECT_EQ(home.status, 200);
        EXPECT_FALSE(statusIds(home).isEmpty()) << item->value("title").toStdString();
    }

    // Everybody who lists the channels holds their token pairs: they read what a channel shows,
    // the account's home timeline and the counts of its posts, and nothing else.
    StandInClient channel(*service);
    channel.setToken({items[0]->value("access_token_key"), items[0]->value("access_token_secret")});
    auto account = signedIn("travel@corvane.test", "travel123"); // the first channel's account
    ASSERT_EQ(statusIds(account->get("statuses/home_timeline.xml", {{"count", "5"}})),
              statusIds(channel.get("statuses/home_timeline.xml", {{"count", "5"}})));
    const auto ownLatest = [&] { return statusIds(account->get("statuses/user_timeline.xml", {{"count", "1"}})); };
    const QStringList latestBefore = ownLatest();
    const QString someonesPost = statusIds(channel.get("statuses/home_timeline.xml", {{"count", "1"}})).value(0);
    ASSERT_FALSE(someonesPost.isEmpty());
    EXPECT_EQ(channel.get("statuses/counts.xml", {{"ids", someonesPost + ","}}).status, 200);
    auto friendClient = signedIn(kFriendLogin, kFriendPassword);
    ASSERT_EQ(
        friendClient->post("statuses/comment.xml", {{"id", latestBefore.value(0)}, {"comment", "给频道账号的评论"}})
            .status,
        200);
    const auto unread = [&] {
        return parseXml(account->get("statuses/unread.xml", {{"source", kConsumerKey}}).body).value("comments");
    };
    const QString unreadBefore = unread();
    ASSERT_NE(unreadBefore.toInt(), 0);
    const struct {
        QString path;
        Params query;
    } reads[] = {
        {"statuses/reset_count.xml", {{"type", "1"}}},
        {"statuses/unread.xml", {{"source", kConsumerKey}}},
        {"statuses/mentions.xml", {}},
        {"statuses/comments_to_me.xml", {}},
        {"direct_messages/userlist.xml", {{"cursor", "0"}}},
        {"statuses/user_timeline.xml", {}},
        {"favorites.xml", {}},
        {"account/verify_credentials.xml", {}},
    };
    for (const auto& read : reads) {
        const Reply refused = channel.get(read.path, read.query);
        EXPECT_EQ(refused.status, 403) << read.path.toStdString() << ": " << refused.body.constData();
        EXPECT_EQ(parseXml(refused.body).value("error_code"), "3013") << read.path.toStdString();
    }
    EXPECT_EQ(unread(), unreadBefore) << "the channel's pair reset the account's unread counts";
    const struct {
        QString path;
        Params form;
    } writes[] = {
        {"statuses/update.xml", {{"status", "频道令牌发的"}}},
        {"statuses/comment.xml", {{"id", someonesPost}, {"comment", "频道令牌评论"}}},
        {"friendships/create.xml", {{"user_id", kDemoAccountId}}},
        {"favorites/create/" + someonesPost + ".xml", {}},
    };
    for (const auto& write : writes) {
        const Reply refused = channel.post(write.path, write.form);
        EXPECT_EQ(refused.status, 403) << write.path.toStdString() << ": " << refused.body.constData();
        const XmlNode error = parseXml(refused.body);
        EXPECT_EQ(error.name, "hash") << write.path.toStdString();
        EXPECT_EQ(error.value("error_code"), "3013") << write.path.toStdString();
    }
    EXPECT_EQ(ownLatest(), latestBefore) << "nothing was posted as the channel's account";
    EXPECT_TRUE(parseXml(client
                             .fetch(service->companionBaseUrl() + "/api/i_" + kCompanionAppId +
                                    "/index.php?a=channel_list&pn=2&version=1100")
                             .body)
                    .all("item")
                    .isEmpty());

    // The configuration follows the control endpoint: a notice can be made due or removed.
    const QString appInfo = service->companionBaseUrl() +
                            "api/i_app/index.php?a=get_app_info&appid=" + kCompanionAppId + "&version=1100&dt=x86_64";
    ASSERT_TRUE(
        service->setAppInfo({{"alert_notice", "测试通知"}, {"alert_expire_interval", "60"}, {"version", "1101"}}));
    XmlNode ret = *parseXml(client.fetch(appInfo).body).child("ret");
    EXPECT_EQ(ret.value("alert_notice"), "测试通知");
    EXPECT_EQ(ret.value("version"), "1101");
    ASSERT_TRUE(service->setAppInfo({{"alert_notice", ""}}));
    ret = *parseXml(client.fetch(appInfo).body).child("ret");
    EXPECT_EQ(ret.child("alert_notice"), nullptr);
    ASSERT_TRUE(service->setAppInfo({{"_reset", "defaults"}}));
}

// Its own process: the log is read after a clean stop.
TEST(StandInServiceLifetime, StopsOnSigtermAndLogsNoSecrets)
{
    StandInProcess service;
    ASSERT_TRUE(service.start({"--app-info", "auto_follow=0", "--app-info", "alert_notice="}))
        << service.errorText().toStdString();
    StandInClient client(service);
    const std::optional<TokenPair> token = client.login(kFriendLogin, kFriendPassword);
    ASSERT_TRUE(token);
    client.setToken(*token);
    EXPECT_EQ(client.get("users/show.xml", {{"screen_name", QStringLiteral("演示用户")}}).status, 200);
    EXPECT_EQ(client.get("users/show.xml", {{"screen_name", QStringLiteral("没有这个人")}}).status, 400);
    const QString appInfo = service.companionBaseUrl() + "api/i_app/index.php?a=get_app_info&appid=" + kCompanionAppId +
                            "&version=1100&dt=x86_64";
    const XmlNode info = parseXml(client.fetch(appInfo).body);
    ASSERT_NE(info.child("ret"), nullptr);
    EXPECT_EQ(info.child("ret")->value("auto_follow"), "0");
    EXPECT_EQ(info.child("ret")->child("alert_notice"), nullptr);

    EXPECT_TRUE(service.stop()) << "a clean exit with code 0";
    const QByteArray log = service.output();
    EXPECT_TRUE(log.contains("/oauth/access_token")) << log.constData();
    EXPECT_TRUE(log.contains("/users/show.xml")) << log.constData();
    for (const QByteArray& secret : {QByteArray(kFriendPassword), token->key.toUtf8(), token->secret.toUtf8(),
                                     QByteArray("oauth_signature"), QByteArray("screen_name")})
        EXPECT_FALSE(log.contains(secret)) << secret.constData();
}

QList<const XmlNode*> channelItems(StandInClient& client, const StandInProcess& service, XmlNode& list)
{
    list = parseXml(client
                        .fetch(service.companionBaseUrl() + "/api/i_" + kCompanionAppId +
                               "/index.php?a=channel_list&pn=1&version=1100")
                        .body);
    return list.all("item");
}

TEST(StandInServiceLifetime, ARestartKeepsTheDataAndWritesItsLinksWithTheNewAddress)
{
    StandInProcess service;
    ASSERT_TRUE(service.start({"--channels", "2"})) << service.errorText().toStdString();
    StandInClient client(service);
    XmlNode list;
    EXPECT_EQ(channelItems(client, service, list).size(), 2);
    const std::optional<TokenPair> token = client.login(kDemoLogin, kDemoPassword);
    ASSERT_TRUE(token);
    client.setToken(*token);
    const QString id = parseXml(client.post("statuses/update.xml", {{"status", "重启之前"}}).body).value("id");
    ASSERT_FALSE(id.isEmpty());
    QFile certificate(service.caFile());
    ASSERT_TRUE(certificate.open(QIODevice::ReadOnly));
    const QByteArray firstCertificate = certificate.readAll();
    certificate.close();
    ASSERT_TRUE(service.stop());

    ASSERT_TRUE(service.start({"--channels", "6"})) << service.errorText().toStdString();
    ASSERT_TRUE(certificate.open(QIODevice::ReadOnly));
    EXPECT_EQ(certificate.readAll(), firstCertificate) << "the certificate the client trusts stays";
    StandInClient again(service);
    again.setToken(*token);
    EXPECT_EQ(statusIds(again.get("statuses/user_timeline.xml", {{"count", "1"}})), QStringList{id});

    // More channels than the sample's four: added to the kept data, each with a pair of its own
    // that reads its account's timeline.
    const QList<const XmlNode*> channels = channelItems(again, service, list);
    ASSERT_EQ(channels.size(), 6);
    EXPECT_EQ(channels[1]->value("title"), QStringLiteral("美食频道"));
    EXPECT_EQ(channels[5]->value("title"), QStringLiteral("美食频道 6"));
    QSet<QString> keys;
    for (const XmlNode* item : channels)
        keys.insert(item->value("access_token_key"));
    EXPECT_EQ(keys.size(), 6);
    StandInClient sixth(service);
    sixth.setToken({channels[5]->value("access_token_key"), channels[5]->value("access_token_secret")});
    EXPECT_FALSE(statusIds(sixth.get("statuses/home_timeline.xml", {{"count", "5"}})).isEmpty());

    const XmlNode found =
        parseXml(again.get("2/search/statuses.json", {{"q", QStringLiteral("详情：")}, {"count", "50"}}).body);
    const QList<const XmlNode*> withLinks = found.child("statuses")->all("status");
    ASSERT_FALSE(withLinks.isEmpty());
    for (const XmlNode* status : withLinks) {
        EXPECT_TRUE(status->value("text").contains(service.httpBase() + "/s/")) << status->value("text").toStdString();
        const Reply page = again.fetch(status->value("text").section(QStringLiteral("详情："), 1).trimmed());
        EXPECT_EQ(page.status, 200);
    }
}

TEST(StandInServiceLifetime, ItsCertificateIsNoAuthorityAndAnOlderAuthorityIsReplaced)
{
    // Reads the "ca" entry of the basicConstraints extension. A certificate without that
    // extension, or bytes that are no certificate, count as no authority.
    const auto isAuthority = [](const QByteArray& pem) {
        for (const QSslCertificateExtension& extension : QSslCertificate(pem, QSsl::Pem).extensions())
            if (extension.name() == QLatin1String("basicConstraints"))
                return extension.value().toMap().value(QStringLiteral("ca")).toBool();
        return false;
    };
    const auto readAll = [](const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    StandInProcess service;
    ASSERT_TRUE(service.start()) << service.errorText().toStdString();
    const QByteArray made = readAll(service.caFile());
    // Needed before the next check: a file that could not be read is empty here and would also
    // count as no authority.
    ASSERT_FALSE(made.isEmpty());
    EXPECT_FALSE(isAuthority(made));
    // Stopped before the files are exchanged, since the test is about what the next start does
    // with the certificate it finds.
    ASSERT_TRUE(service.stop());

    // A data folder of an older version holds an authority.
    const auto old = makeLoopbackAuthority();
    // Makes sure of the starting point. If this certificate were no authority, replacing it would
    // prove nothing.
    ASSERT_TRUE(old && isAuthority(old->certificate));
    const QString keyPath = service.dataDir() + "/tls/key.pem";
    // Certificate and key are exchanged together, as a matching pair. Each file is closed at the
    // end of its turn, so the bytes are on disk before the service starts.
    for (const auto& [path, bytes] : {std::pair{service.caFile(), old->certificate}, std::pair{keyPath, old->key}}) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }
    ASSERT_TRUE(service.start()) << service.errorText().toStdString();
    const QByteArray replaced = readAll(service.caFile());
    // The certificate has to be a different one and no authority; the key is checked as well,
    // since keeping it would leave the old authority's key in use.
    EXPECT_NE(replaced, old->certificate);
    EXPECT_FALSE(isAuthority(replaced));
    EXPECT_NE(readAll(keyPath), old->key) << "a new key with the new certificate";
    // New key and new certificate must belong together, or the handshake of this request would
    // fail.
    EXPECT_EQ(StandInClient(service).fetch(service.httpsBase() + "/avatar/" + kDemoAccountId + "/50.jpg").status, 200);
}

} // namespace
