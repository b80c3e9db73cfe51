// The picture viewer against a small HTTP server on 127.0.0.1: the download starts 0.1 s after
// the view loaded, the bar follows its progress, the picture then shows at zoom 1 centred; the
// user's zoom stays within the viewer's limits; saving writes the downloaded bytes into the photo
// album (a temporary pictures folder) once the picture is there; a 404 or a body that is no
// picture keeps the placeholder and saves nothing.
#include "LoopbackHttpServer.h"
#include "TempHome.h"
#include "detail/ImageViewerViewController.h"

#include "images/Image.h"
#include "images/PhotoAlbum.h"
#include "images/WebImageManager.h"
#include "presentation/MessageCenter.h"

#include <Clock.h>

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPointer>
#include <QTcpSocket>
#include <gtest/gtest.h>

namespace {

QByteArray picture()
{
    QImage image(300, 200, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return testsupport::pngBytes(image);
}

// "/half.png" sends the head and half of the picture, the rest on finish(); "/404" and "/text"
// what they say.
class Server {
public:
    Server()
        : m_server([this](QTcpSocket* socket, const testsupport::HttpRequest& request) {
              ++m_requests;
              const QByteArray path = request.path();
              if (path == "/half.png") {
                  const QByteArray body = picture();
                  socket->write("HTTP/1.1 200 OK\r\nContent-Type: image/png\r\nContent-Length: " +
                                QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n");
                  socket->write(body.left(body.size() / 2));
                  m_held = socket;
              } else if (path.startsWith("/sized/")) {
                  // The picture followed by zero bytes, `n` bytes in all.
                  const QByteArray body = picture();
                  const qsizetype size = path.mid(7).toLongLong();
                  testsupport::LoopbackHttpServer::reply(socket, "200 OK", "image/png",
                                                         body + QByteArray(size - body.size(), '\0'));
              } else if (path == "/text") {
                  testsupport::LoopbackHttpServer::reply(socket, "200 OK", "text/plain", "no picture here");
              } else {
                  testsupport::LoopbackHttpServer::reply(socket, "404 Not Found", "text/plain", "none");
              }
          })
    {
    }
    QString url(const char* path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.port()).arg(QLatin1String(path));
    }
    void finish()
    {
        if (!m_held)
            return;
        const QByteArray body = picture();
        m_held->write(body.mid(body.size() / 2));
        m_held->disconnectFromHost();
    }
    int requests() const { return m_requests; }

private:
    testsupport::LoopbackHttpServer m_server;
    QPointer<QTcpSocket> m_held;
    int m_requests = 0;
};

class PictureViewer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user's pictures folder, as the desktop names it.
        pictures = testsupport::tempHome().path() + "/pictures-" + QString::number(++s_run);
        QFile dirs(qEnvironmentVariable("XDG_CONFIG_HOME") + "/user-dirs.dirs");
        ASSERT_TRUE(dirs.open(QIODevice::WriteOnly | QIODevice::Truncate));
        dirs.write("XDG_PICTURES_DIR=\"" + pictures.toUtf8() + "\"\n");
        dirs.close();
        kit::PhotoAlbum::setAlbumName(QStringLiteral("Corvane HD"));
        kit::MessageCenter::defaultCenter().reset();
    }
    void TearDown() override { kit::MessageCenter::defaultCenter().reset(); }

    std::shared_ptr<ImageViewerViewController> open(const QString& url)
    {
        auto viewer = std::make_shared<ImageViewerViewController>(url);
        viewer->view()->setFrame(QRectF(0, 0, 628, 733));
        viewer->viewDidAppear(false);
        return viewer;
    }
    bool waitFor(const std::function<bool()>& condition)
    {
        QElapsedTimer timer;
        timer.start();
        while (!condition()) {
            if (timer.elapsed() > 10000)
                return false;
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            time.clock.runPending();
        }
        return true;
    }
    QStringList saved() const { return QDir(pictures + "/Corvane HD").entryList(QDir::Files); }

    static int s_run;
    kit::ScopedManualClock time;
    Server server;
    QString pictures;
};
int PictureViewer::s_run = 0;

TEST_F(PictureViewer, DownloadsWithProgressShowsCentredZoomsAndSaves)
{
    auto viewer = open(server.url("/half.png"));
    const kit::ImagePtr placeholder = viewer->photoScrollView()->imgView()->image();
    ASSERT_TRUE(placeholder);
    EXPECT_FLOAT_EQ(viewer->progressBar()->progress(), 0.01f);

    // Saving before the picture is there writes nothing.
    viewer->onButtonSaveImageTouched(nullptr);
    EXPECT_TRUE(saved().isEmpty());

    time.clock.advance(0.09);
    QCoreApplication::processEvents();
    EXPECT_EQ(server.requests(), 0);
    time.clock.advance(0.01);
    ASSERT_TRUE(waitFor([&] { return viewer->imageDownloadProgress() > 0.4f; }));
    // The bar follows at the timer's next tick.
    time.clock.advance(ImageViewerViewController::kProgressInterval);
    EXPECT_NEAR(viewer->progressBar()->progress(), 0.5f, 0.01f);
    EXPECT_FALSE(viewer->progressBar()->isHidden());

    server.finish();
    ASSERT_TRUE(waitFor([&] { return viewer->hasPicture(); }));
    EXPECT_TRUE(viewer->progressBar()->isHidden());
    EXPECT_FALSE(viewer->isProgressTimerRunning());
    ScrollableImageView& zoom = *viewer->photoScrollView();
    EXPECT_NE(zoom.imgView()->image(), placeholder);
    EXPECT_EQ(zoom.zoomScale(), 1.0);
    EXPECT_EQ(zoom.imgView()->center(), QPointF(314, 366.5));

    // The user's zoom stays within 0.5 and 5; smaller than the bounds, the picture stays centred.
    const QPointF middle(314, 366.5);
    zoom.zoomByUser(100, middle);
    EXPECT_EQ(zoom.zoomScale(), 5.0);
    zoom.zoomByUser(0.001, zoom.contentOffset() + middle);
    EXPECT_EQ(zoom.zoomScale(), 0.5);
    EXPECT_EQ(zoom.imgView()->center(), QPointF(314, 366.5));
    viewer->willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation::Portrait, 0.4);
    EXPECT_EQ(zoom.zoomScale(), 1.0);

    // Saved as the bytes that came, each time under a new name.
    viewer->onButtonSaveImageTouched(nullptr);
    viewer->onButtonSaveImageTouched(nullptr);
    const QStringList files = saved();
    ASSERT_EQ(files.size(), 2);
    for (const QString& name : files) {
        QFile file(pictures + "/Corvane HD/" + name);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        EXPECT_EQ(file.readAll(), picture());
        EXPECT_TRUE(name.endsWith(QLatin1String(".png")));
    }
    EXPECT_EQ(kit::MessageCenter::defaultCenter().currentMessage(), QStringLiteral("已经保存图片到相册！"));
}

TEST_F(PictureViewer, FailedDownloadsKeepThePlaceholder)
{
    for (const char* path : {"/404", "/text"}) {
        SCOPED_TRACE(path);
        auto viewer = open(server.url(path));
        const kit::ImagePtr placeholder = viewer->photoScrollView()->imgView()->image();
        time.clock.advance(0.1);
        ASSERT_TRUE(waitFor([&] { return !viewer->isDownloading(); }));
        EXPECT_EQ(viewer->photoScrollView()->imgView()->image(), placeholder);
        EXPECT_TRUE(viewer->progressBar()->isHidden());
        EXPECT_FALSE(viewer->isProgressTimerRunning());
        viewer->onButtonSaveImageTouched(nullptr);
        EXPECT_TRUE(saved().isEmpty());
        EXPECT_TRUE(kit::MessageCenter::defaultCenter().currentMessage().isEmpty());
    }
    // Only web addresses are fetched.
    const int before = server.requests();
    auto viewer = open(QStringLiteral("file:///etc/hostname"));
    time.clock.advance(0.1);
    EXPECT_FALSE(viewer->isDownloading());
    EXPECT_FALSE(viewer->hasPicture());
    EXPECT_EQ(server.requests(), before);
}

TEST_F(PictureViewer, APictureOfMoreThanTenMegabytesIsNotShown)
{
    const qint64 limit = kit::WebImageManager::kMaxDownloadBytes;
    ASSERT_EQ(limit, 10 * 1024 * 1024);
    for (const qint64 size : {limit, limit + 1}) {
        SCOPED_TRACE(size);
        auto viewer = open(server.url(QByteArray("/sized/" + QByteArray::number(size)).constData()));
        time.clock.advance(0.1);
        ASSERT_TRUE(waitFor([&] { return !viewer->isDownloading(); }));
        EXPECT_EQ(viewer->hasPicture(), size <= limit);
    }
}

} // namespace

TEST_F(PictureViewer, ASavedPictureNeverTakesOverANameThatIsTaken)
{
    // Names the look before the commit cannot see: links to files that are not there (yet). The
    // saving of the next seconds finds every plain name of them taken.
    const QString album = kit::PhotoAlbum::folder(true);
    ASSERT_FALSE(album.isEmpty());
    const QDateTime now = QDateTime::currentDateTime();
    QStringList taken;
    for (int second = 0; second < 3; ++second) {
        const QString name = now.addSecs(second).toString(QStringLiteral("yyyyMMdd-HHmmss")) + ".png";
        ASSERT_TRUE(QFile::link(pictures + "/elsewhere-" + name, album + "/" + name));
        taken << album + "/" + name;
    }
    const QString path = kit::PhotoAlbum::savePicture(picture(), QStringLiteral("png"));
    ASSERT_FALSE(path.isEmpty());
    EXPECT_FALSE(taken.contains(path)) << path.toStdString();
    for (const QString& link : taken)
        EXPECT_TRUE(QFileInfo(link).isSymLink()) << link.toStdString() << " was replaced";
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), picture());
}
