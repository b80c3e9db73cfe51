// The remote-image cache against a small HTTP server on 127.0.0.1: a reused view never shows an
// earlier address's picture, pictures come back from the disk cache, results reach their delegates
// on the main thread and never after a cancel, and refused addresses and replies leave the
// placeholder.
#include "LoopbackHttpServer.h"
#include "images/WebImageView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QTcpSocket>
#include <QThread>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// Each test drives the shared WebImageManager, through a view or a bare delegate, against a
// PictureServer running in the same event loop. The server counts every request and answers or
// holds it, and waitFor turns the loop until a counter or a shown size reaches what the test
// wants. Pictures are told apart by size: 3 by 3 is the placeholder, 10 by 10 the red picture, 40
// by 40 the blue one. The shared manager lives on from test to test and SetUp empties only its
// memory cache, so tests that count downloads put a query such as "?c" or "?w" on addresses that
// would otherwise be shared.
QByteArray png(int side, Qt::GlobalColor color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return testsupport::pngBytes(image);
}

// Serves a few fixed paths; "/slow/..." waits until release().
class PictureServer {
public:
    PictureServer()
        : m_server([this](QTcpSocket* socket, const testsupport::HttpRequest& request) {
              read(socket, QString::fromLatin1(request.target));
          })
    {
    }
    QUrl url(const QString& path) const
    {
        return QUrl(QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.port()).arg(path));
    }
    int hits(const QString& path) const { return m_hits.value(path); }
    void release()
    {
        m_released = true;
        for (const QPointer<QTcpSocket>& socket : m_held)
            if (socket)
                answer(socket, QStringLiteral("/red.png"));
        m_held.clear();
    }

private:
    void read(QTcpSocket* socket, const QString& path)
    {
        ++m_hits[path];
        if (path.startsWith(QLatin1String("/slow")) && !m_released) {
            m_held.push_back(socket);
            return;
        }
        answer(socket, path.startsWith(QLatin1String("/slow")) ? QStringLiteral("/red.png") : path);
    }
    void answer(QTcpSocket* socket, const QString& target)
    {
        const QString path = target.section(QLatin1Char('?'), 0, 0); // "?n" makes a fresh address
        if (path == QLatin1String("/red.png"))
            testsupport::LoopbackHttpServer::reply(socket, "200 OK", "image/png", png(10, Qt::red));
        else if (path == QLatin1String("/blue.png"))
            testsupport::LoopbackHttpServer::reply(socket, "200 OK", "image/png", png(40, Qt::blue));
        else if (path == QLatin1String("/text"))
            testsupport::LoopbackHttpServer::reply(socket, "200 OK", "text/plain", "not a picture");
        else if (path == QLatin1String("/huge.png")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 20000000\r\n\r\n");
            socket->write(QByteArray(1000, 'x')); // never finishes
        } else
            testsupport::LoopbackHttpServer::reply(socket, "404 Not Found", "text/plain", "missing");
    }

    testsupport::LoopbackHttpServer m_server;
    QMap<QString, int> m_hits;
    std::vector<QPointer<QTcpSocket>> m_held;
    bool m_released = false;
};

// Counts what the manager reports to a view. A finished picture is handed on to the base class,
// which has to show it; a failure is only counted.
class ProbeView : public WebImageView {
public:
    int finished = 0;
    int failed = 0;
    void webImageManagerDidFinishWithImage(WebImageManager& manager, const ImagePtr& image) override
    {
        ++finished;
        WebImageView::webImageManagerDidFinishWithImage(manager, image);
    }
    void webImageManagerDidFailWithError(WebImageManager&, const QString&) override { ++failed; }
};

// Runs the event loop until `done` holds; a generous deadline only keeps a broken build from
// hanging.
bool waitFor(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    // Each round handles events for at most 20 ms and then looks at the condition again, so the
    // wait ends soon after it holds.
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    // Asked once more, since the last round may have met the condition just as the deadline
    // passed.
    return done();
}

// Hears the manager directly and notes on which thread each result came.
struct ProbeDelegate : WebImageManagerDelegate {
    // Sizes in order of arrival, so a test can check both which pictures came and how many.
    std::vector<QSize> images;
    int failed = 0;
    int offMainThread = 0;
    void webImageManagerDidFinishWithImage(WebImageManager&, const ImagePtr& image) override
    {
        note();
        images.push_back(image->qimage().size());
    }
    void webImageManagerDidFailWithError(WebImageManager&, const QString&) override
    {
        note();
        ++failed;
    }
    // The comparison adds 1 for a call on another thread and 0 for one on the application's
    // thread.
    void note() { offMainThread += QThread::currentThread() != QCoreApplication::instance()->thread(); }
    // Successes and failures together, so a wait on it also ends when a download fails, and the
    // size checks then show what went wrong.
    int heard() const { return int(images.size()) + failed; }
};

// A view without an image gives the invalid size (-1, -1), which equals none of the expected
// sizes.
QSizeF shownSize(const WebImageView& view) { return view.image() ? view.image()->size() : QSizeF(); }

class WebImageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WebImageManager::sharedManager().clearMemory();
        placeholder = Image::imageWithQImage(QImage(3, 3, QImage::Format_ARGB32));
    }
    PictureServer server;
    ImagePtr placeholder;
};

TEST_F(WebImageTest, ReusedViewNeverShowsTheEarlierAddressesPicture)
{
    auto cell = std::make_shared<ProbeView>();
    cell->setImageWithURL(server.url("/slow/a.png"), placeholder);
    // The first request must have reached the server before the view is reused; otherwise the test
    // would not cover a download already on its way.
    ASSERT_TRUE(waitFor([&] { return server.hits("/slow/a.png") == 1; }));
    cell->setImageWithURL(server.url("/blue.png"), placeholder);
    EXPECT_EQ(cell->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return shownSize(*cell) == QSizeF(40, 40); }));

    // The earlier picture does arrive (another view still wants it), and goes only there.
    auto other = std::make_shared<ProbeView>();
    other->setImageWithURL(server.url("/slow/a.png"), placeholder);
    // Reusing the cell dropped the first download, so this view needs a second request. Releasing
    // before it arrived would leave out the case of both sockets being held.
    ASSERT_TRUE(waitFor([&] { return server.hits("/slow/a.png") >= 2; }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return other->finished == 1; }));
    // One more turn gives a stray delivery to the first cell the chance to show itself before the
    // checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownSize(*other), QSizeF(10, 10));
    EXPECT_EQ(shownSize(*cell), QSizeF(40, 40));
    EXPECT_EQ(cell->finished, 1);
}

TEST_F(WebImageTest, CancelledLoadNeverArrives)
{
    auto view = std::make_shared<ProbeView>();
    view->setImageWithURL(server.url("/slow/b.png"), placeholder);
    ASSERT_TRUE(waitFor([&] { return server.hits("/slow/b.png") == 1; }));
    view->cancelCurrentImageLoad();
    auto probe = std::make_shared<ProbeView>();
    probe->setImageWithURL(server.url("/slow/b.png"));
    // A second hit shows that the cancelled download was not kept for the probe to join; its own
    // request is the one that gets answered.
    ASSERT_TRUE(waitFor([&] { return server.hits("/slow/b.png") == 2; }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return probe->finished == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->finished, 0);
    EXPECT_EQ(view->image(), placeholder);
}

TEST_F(WebImageTest, PicturesComeBackFromTheDiskCacheInALaterTurn)
{
    // The same address is loaded three times, from the network, the disk and memory, and the hit
    // count stays at 1 after the first.
    const QUrl address = server.url("/blue.png");
    auto first = std::make_shared<ProbeView>();
    first->setImageWithURL(address, placeholder);
    ASSERT_TRUE(waitFor([&] { return first->finished == 1; }));
    EXPECT_TRUE(QFile::exists(WebImageManager::diskCachePath(address)));
    EXPECT_EQ(server.hits("/blue.png"), 1);

    // Without this the second view would be served from memory and the disk file would never be
    // read.
    WebImageManager::sharedManager().clearMemory();
    auto second = std::make_shared<ProbeView>();
    second->setImageWithURL(address, placeholder);
    EXPECT_EQ(second->image(), placeholder) << "never inside the call";
    ASSERT_TRUE(waitFor([&] { return second->finished == 1; }));
    EXPECT_EQ(shownSize(*second), QSizeF(40, 40));
    EXPECT_EQ(server.hits("/blue.png"), 1) << "read from the disk, not downloaded again";

    // From memory now, still not inside the call.
    auto third = std::make_shared<ProbeView>();
    third->setImageWithURL(address, placeholder);
    EXPECT_EQ(third->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return third->finished == 1; }));
}

TEST_F(WebImageTest, CancellingOneDelegateLeavesTheOthersWaiting)
{
    WebImageManager& manager = WebImageManager::sharedManager();
    ProbeDelegate gone, stays, alone;
    // One delegate is registered twice for the slow address and once for another, so a single
    // cancel has to remove all three entries and leave the other two delegates in place.
    manager.downloadWithURL(server.url("/slow/c.png"), &gone);
    manager.downloadWithURL(server.url("/slow/c.png"), &stays);
    manager.downloadWithURL(server.url("/slow/c.png"), &gone);
    manager.downloadWithURL(server.url("/blue.png?c"), &gone);
    manager.downloadWithURL(server.url("/blue.png?c"), &alone);
    manager.cancelForDelegate(&gone);
    manager.cancelForDelegate(&gone); // nothing left: harmless
    // The blue picture arrives while the slow one is still held, which shows that its download
    // outlived the cancel of the delegate that asked first.
    ASSERT_TRUE(waitFor([&] { return alone.heard() == 1 && server.hits("/slow/c.png") == 1; }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return stays.heard() == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(gone.heard(), 0);
    EXPECT_EQ(stays.images, std::vector<QSize>{QSize(10, 10)});
    EXPECT_EQ(alone.images, std::vector<QSize>{QSize(40, 40)});
    EXPECT_EQ(server.hits("/slow/c.png"), 1) << "one download for every delegate of an address";
}

TEST_F(WebImageTest, WorkersHandTheirResultsBackToTheMainLoop)
{
    // Pictures decoded off the main loop, from the network and then from the disk cache, reach
    // their delegates on the main thread.
    ProbeDelegate probe;
    WebImageManager::sharedManager().downloadWithURL(server.url("/blue.png?w"), &probe);
    ASSERT_TRUE(waitFor([&] { return probe.heard() == 1; }));
    // Emptying memory sends the second request to the disk; the hit count of 1 below confirms that
    // the server was not asked again.
    WebImageManager::sharedManager().clearMemory();
    WebImageManager::sharedManager().downloadWithURL(server.url("/blue.png?w"), &probe);
    ASSERT_TRUE(waitFor([&] { return probe.heard() == 2; }));
    EXPECT_EQ(probe.images, (std::vector<QSize>{QSize(40, 40), QSize(40, 40)}));
    EXPECT_EQ(probe.offMainThread, 0);
    EXPECT_EQ(server.hits("/blue.png?w"), 1);

    // A disk read handed back after its fetch was cancelled starts nothing: asked again at once,
    // the address is downloaded once, for the new request alone.
    ProbeDelegate first, again;
    // No event runs between these three calls, so whatever the first request started can only
    // report back once the second is already waiting.
    WebImageManager::sharedManager().downloadWithURL(server.url("/red.png?w"), &first);
    WebImageManager::sharedManager().cancelForDelegate(&first);
    WebImageManager::sharedManager().downloadWithURL(server.url("/red.png?w"), &again);
    ASSERT_TRUE(waitFor([&] { return again.heard() == 1; }));
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(first.heard(), 0);
    EXPECT_EQ(again.images, std::vector<QSize>{QSize(10, 10)});
    // Had the cancelled fetch gone on to download as well, this would be 2.
    EXPECT_EQ(server.hits("/red.png?w"), 1);

    // A manager that goes while its workers decode waits for them; what they hand back is dropped.
    ProbeDelegate late;
    {
        // The block ends this manager while work is pending. The delegate is declared outside it
        // and so outlives it, and both addresses were saved to disk by the earlier steps of this
        // test.
        WebImageManager own;
        for (const char* address : {"/blue.png?w", "/red.png?w"})
            own.downloadWithURL(server.url(address), &late); // both on disk: decoding at once
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents, 200);
    EXPECT_EQ(late.heard(), 0);
}

TEST_F(WebImageTest, RefusedAddressesAndRepliesLeaveThePlaceholder)
{
    // The first two are refused for their scheme, the others for what the server sends: a 404, a
    // body that does not decode, and an announced length that is too large.
    const std::vector<std::pair<const char*, QUrl>> cases = {
        {"file address", QUrl::fromLocalFile("/etc/hostname")},
        {"other scheme", QUrl("ftp://127.0.0.1/x.png")},
        {"not found", server.url("/missing.png")},
        {"not a picture", server.url("/text")},
        {"larger than the cap", server.url("/huge.png")},
    };
    for (const auto& [name, address] : cases) {
        // A new view for each case starts its counters at 0, and the checks do not stop the loop,
        // so one failing case does not hide the rest.
        auto view = std::make_shared<ProbeView>();
        view->setImageWithURL(address, placeholder);
        EXPECT_TRUE(waitFor([&] { return view->failed == 1; })) << name;
        EXPECT_EQ(view->finished, 0) << name;
        EXPECT_EQ(view->image(), placeholder) << name;
        EXPECT_FALSE(QFile::exists(WebImageManager::diskCachePath(address))) << name;
    }
}

TEST_F(WebImageTest, EmptyAddressShowsOnlyThePlaceholder)
{
    auto view = std::make_shared<ProbeView>();
    // A picture is set first, so the check shows that the placeholder replaces it and not merely
    // that the view started empty.
    view->setImage(Image::imageWithQImage(QImage(5, 5, QImage::Format_ARGB32)));
    view->setImageWithURL(QUrl(), placeholder);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(view->failed + view->finished, 0);
}

} // namespace
