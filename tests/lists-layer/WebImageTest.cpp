// The remote-image cache against a small HTTP server on 127.0.0.1: a reused view never shows an
// earlier address's picture, pictures come back from the disk cache, and refused addresses and
// replies leave the placeholder.
#include "LoopbackHttpServer.h"
#include "images/WebImageView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QMap>
#include <QPointer>
#include <QTcpSocket>
#include <gtest/gtest.h>

using namespace kit;

namespace {

QByteArray png(int side, Qt::GlobalColor color)
{
    QImage image(side, side, QImage::Format_ARGB32);
    image.fill(color);
    return testsupport::pngBytes(image);
}

// Serves a few fixed paths; "/slow/..." waits until release().
class PictureServer {
public:
    PictureServer() : m_server([this](QTcpSocket* socket, const testsupport::HttpRequest& request) {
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
    void answer(QTcpSocket* socket, const QString& path)
    {
        if (path == QLatin1String("/red.png"))
            testsupport::LoopbackHttpServer::reply(socket, "200 OK", "image/png", png(10, Qt::red));
        else if (path == QLatin1String("/blue.png"))
            testsupport::LoopbackHttpServer::reply(socket, "200 OK", "image/png", png(40, Qt::blue));
        else if (path == QLatin1String("/text"))
            testsupport::LoopbackHttpServer::reply(socket, "200 OK", "text/plain", "not a picture");
        else if (path == QLatin1String("/huge.png")) {
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: 20000000\r\n\r\n");
            socket->write(QByteArray(1000, 'x'));  // never finishes
        } else
            testsupport::LoopbackHttpServer::reply(socket, "404 Not Found", "text/plain", "missing");
    }

    testsupport::LoopbackHttpServer m_server;
    QMap<QString, int> m_hits;
    std::vector<QPointer<QTcpSocket>> m_held;
    bool m_released = false;
};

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
    while (!done() && clock.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return done();
}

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
    ASSERT_TRUE(waitFor([&] { return server.hits("/slow/a.png") == 1; }));
    cell->setImageWithURL(server.url("/blue.png"), placeholder);
    EXPECT_EQ(cell->image(), placeholder);
    ASSERT_TRUE(waitFor([&] { return shownSize(*cell) == QSizeF(40, 40); }));

    // The earlier picture does arrive (another view still wants it), and goes only there.
    auto other = std::make_shared<ProbeView>();
    other->setImageWithURL(server.url("/slow/a.png"), placeholder);
    ASSERT_TRUE(waitFor([&] { return server.hits("/slow/a.png") >= 2; }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return other->finished == 1; }));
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
    ASSERT_TRUE(waitFor([&] { return server.hits("/slow/b.png") == 2; }));
    server.release();
    ASSERT_TRUE(waitFor([&] { return probe->finished == 1; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(view->finished, 0);
    EXPECT_EQ(view->image(), placeholder);
}

TEST_F(WebImageTest, PicturesComeBackFromTheDiskCacheInALaterTurn)
{
    const QUrl address = server.url("/blue.png");
    auto first = std::make_shared<ProbeView>();
    first->setImageWithURL(address, placeholder);
    ASSERT_TRUE(waitFor([&] { return first->finished == 1; }));
    EXPECT_TRUE(QFile::exists(WebImageManager::diskCachePath(address)));
    EXPECT_EQ(server.hits("/blue.png"), 1);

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

TEST_F(WebImageTest, RefusedAddressesAndRepliesLeaveThePlaceholder)
{
    const std::vector<std::pair<const char*, QUrl>> cases = {
        {"file address", QUrl::fromLocalFile("/etc/hostname")},
        {"other scheme", QUrl("ftp://127.0.0.1/x.png")},
        {"not found", server.url("/missing.png")},
        {"not a picture", server.url("/text")},
        {"larger than the cap", server.url("/huge.png")},
    };
    for (const auto& [name, address] : cases) {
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
    view->setImage(Image::imageWithQImage(QImage(5, 5, QImage::Format_ARGB32)));
    view->setImageWithURL(QUrl(), placeholder);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->image(), placeholder);
    EXPECT_EQ(view->failed + view->finished, 0);
}

} // namespace
