// The raw download client against a loopback server: status and bytes, the byte cap, progress,
// and cancel being final.
#include "LoopbackHttpServer.h"
#include "net/DataDownload.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Counts the two endings instead of setting flags, so a second callback for the same download is
// noticed.
struct Record : kit::DataDownloadDelegate {
    int finished = 0;
    int failed = 0;
    int status = 0;
    QByteArray bytes;
    kit::NetError error;
    QList<qint64> progress;
    // Starts at -2 to differ from any size and from -1, Qt's usual value for an unknown total.
    qint64 expected = -2;
    void downloadDidFinish(kit::DataDownload&, int httpStatus, const QByteArray& b) override
    {
        ++finished;
        status = httpStatus;
        bytes = b;
    }
    void downloadDidFail(kit::DataDownload&, const kit::NetError& e) override
    {
        ++failed;
        error = e;
    }
    void downloadProgress(kit::DataDownload&, qint64 received, qint64 total) override
    {
        progress << received;
        expected = total;
    }
    bool ended() const { return finished + failed > 0; }
};

// Callbacks arrive through the event loop, so waiting has to keep running it. The condition is
// evaluated once more at the end, so the result is right even if it came true just as the time ran
// out.
bool waitUntil(const std::function<bool()>& done, int ms = 10000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(1);
    }
    return done();
}

// Runs the loop for the full time with no early exit, to show that nothing more arrives.
void spin(int ms)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

// 307200 bytes, three times the cap of 102400 used below.
QByteArray bigBody() { return QByteArray(300 * 1024, 'x'); }

testsupport::LoopbackHttpServer& server()
{
    // Created on the first call and shared by the tests of this process, so the port stays the
    // same between them.
    static testsupport::LoopbackHttpServer s([](QTcpSocket* socket, const testsupport::HttpRequest& request) {
        const QByteArray path = request.path();
        if (path == "/ok")
            testsupport::LoopbackHttpServer::reply(socket, "200 OK", "image/jpeg", bigBody());
        else if (path == "/missing")
            testsupport::LoopbackHttpServer::reply(socket, "404 Not Found", "text/html", "<html>gone</html>");
        else if (path == "/slow")
            QTimer::singleShot(1500, socket, [socket] {
                // The socket is the timer's context object: if it is destroyed before the 1500 ms
                // are over, the reply is never run on a dead pointer.
                testsupport::LoopbackHttpServer::reply(socket, "200 OK", "image/jpeg", "late");
            });
        else if (path == "/unannounced") {
            // No length announced: the cap must stop the stream itself.
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/jpeg\r\nConnection: close\r\n\r\n");
            socket->write(bigBody());
            // Closes only after the pending bytes are written. With no length in the header, the
            // close is what marks the end of the body.
            socket->disconnectFromHost();
        }
    });
    return s;
}

QUrl at(const char* path)
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(server().port()).arg(QLatin1String(path)));
}

TEST(DataDownload, StatusBytesAndProgress)
{
    Record ok;
    kit::DataDownload download(at("/ok"), &ok);
    EXPECT_FALSE(ok.ended()); // nothing inside the constructor
    ASSERT_TRUE(waitUntil([&] { return ok.ended(); }));
    EXPECT_EQ(ok.finished, 1);
    EXPECT_EQ(ok.status, 200);
    EXPECT_EQ(ok.bytes, bigBody());
    ASSERT_FALSE(ok.progress.isEmpty());
    // The last progress call must report the complete body, 307200 of 307200.
    EXPECT_EQ(ok.progress.last(), bigBody().size());
    EXPECT_EQ(ok.expected, bigBody().size());
    EXPECT_FALSE(download.isRunning());

    // An error page is a completed transfer with its status: the caller decides.
    Record missing;
    kit::DataDownload page(at("/missing"), &missing);
    ASSERT_TRUE(waitUntil([&] { return missing.ended(); }));
    EXPECT_EQ(missing.finished, 1);
    EXPECT_EQ(missing.status, 404);
}

TEST(DataDownload, TheByteCapFailsAnnouncedAndStreamedReplies)
{
    for (const char* path : {"/ok", "/unannounced"}) {
        Record record;
        // For /ok the announced length already exceeds the cap; for /unannounced only the count of
        // received bytes can reveal it.
        kit::DataDownload download(at(path), &record, 100 * 1024);
        ASSERT_TRUE(waitUntil([&] { return record.ended(); })) << path;
        EXPECT_EQ(record.failed, 1) << path;
        EXPECT_EQ(record.finished, 0) << path;
        EXPECT_EQ(record.error.domain, QLatin1String(kit::DataDownload::domain));
        EXPECT_EQ(record.error.code, kit::DataDownload::TooLarge);
        // Leaves time for a late second callback, which would raise the sum to 2.
        spin(200);
        EXPECT_EQ(record.failed + record.finished, 1) << path;
    }
}

TEST(DataDownload, CancelIsFinalAndBadAddressesFailLater)
{
    Record slow;
    auto download = std::make_unique<kit::DataDownload>(at("/slow"), &slow);
    // Long enough for the request to go out, far too short for the answer due after 1500 ms.
    spin(100);
    download->cancel();
    // Outlasts the server's delay, so an answer that cancel had failed to stop would be recorded
    // by now.
    spin(2000);
    EXPECT_FALSE(slow.ended());
    EXPECT_TRUE(slow.progress.isEmpty());

    Record bad;
    // A scheme the client does not accept is still reported from the event loop, never from inside
    // the constructor, so the caller has its object before the delegate is called.
    kit::DataDownload file(QUrl(QStringLiteral("file:///etc/passwd")), &bad);
    EXPECT_FALSE(bad.ended());
    ASSERT_TRUE(waitUntil([&] { return bad.ended(); }));
    EXPECT_EQ(bad.failed, 1);
    EXPECT_EQ(bad.error.code, kit::DataDownload::BadAddress);
}

} // namespace

int main(int argc, char** argv)
{
    // Must exist before the tests run, since sockets, timers and processEvents depend on it.
    QCoreApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
