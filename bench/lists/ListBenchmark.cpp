// A post list of 1000 rows whose avatars and pictures come from a loopback server (downloaded,
// decoded and drawn as in the application): the time to reload it (every row's height measured
// through the real font), the first reload (every text measured for the first time) apart from the
// median of the six after it, and the time per frame to scroll it from top to bottom painting
// every frame offscreen at 1024 x 768, median and 95th percentile against the 16.7 ms frame budget
// (goal: 95th percentile under 8.3 ms). Then the cost of appending a page of 20 new posts to a
// list of 20, 200, 2,000 and 5,000 rows, up to the painted frame the append causes (the list asks
// every height again), each beside its floor (a bare layout of the new page's texts) and the
// growth per row above the append at 20 rows.
// Usage: bench_lists [rows] [points-per-frame]
//        bench_lists --snapshot FOLDER
//   --snapshot shows a few posts with stand-in pictures primed into the image cache and saves the
//   window at the top of the list, pulled past the refresh threshold, loading, and at the bottom
//   (list-top.png, list-pulled.png, list-loading.png, list-bottom.png in FOLDER).
#include "../Floors.h"
#include "../Percentile.h"
#include "ListBenchPanel.h"
#include "ListFixture.h"
#include "LoadingMoreFooterView.h"
#include "LoopbackHttpServer.h"
#include "common/AppUtilMetrics.h"

#include "WindowHost.h"
#include "images/Image.h"
#include "images/WebImageManager.h"
#include "views/ViewController.h"
#include "views/Window.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

void runEventsFor(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Stand-in pictures in the disk cache, so the snapshot shows avatars and thumbnails.
void primePictures(const QStringList& urls)
{
    int i = 0;
    for (const QString& url : urls) {
        const bool avatar = url.contains(QLatin1String("/avatar/"));
        QImage image(avatar ? 46 : 160, avatar ? 46 : 120, QImage::Format_RGB32);
        const QColor base = QColor::fromHsv((i++ * 47) % 360, 120, 210);
        image.fill(base);
        QPainter p(&image);
        p.setBrush(base.darker(140));
        p.setPen(Qt::NoPen);
        if (avatar) {
            p.drawEllipse(QRectF(12, 6, 22, 22));
            p.drawEllipse(QRectF(4, 30, 38, 30));
        } else {
            p.drawPolygon(
                QPolygonF({QPointF(0, 120), QPointF(60, 40), QPointF(100, 90), QPointF(130, 60), QPointF(160, 120)}));
        }
        p.end();
        const QString path = kit::WebImageManager::diskCachePath(QUrl(url));
        QDir().mkpath(QFileInfo(path).path());
        image.save(path, "PNG");
    }
}

// Avatars and pictures on 127.0.0.1, served from a thread of their own so serving costs the list's
// main thread nothing. Each address gets a picture of its own, made once.
class PictureServer {
public:
    PictureServer()
    {
        m_thread.start();
        QObject home;
        home.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &home,
            [this] {
                m_server = std::make_unique<testsupport::LoopbackHttpServer>(
                    [this](QTcpSocket* socket, const testsupport::HttpRequest& request) {
                        answer(socket, request.path());
                    });
            },
            Qt::BlockingQueuedConnection);
    }
    ~PictureServer()
    {
        QObject home;
        home.moveToThread(&m_thread);
        QMetaObject::invokeMethod(
            &home, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }
    QString base() const { return QStringLiteral("http://127.0.0.1:%1").arg(m_server->port()); }
    int served() const { return m_served; }

private:
    void answer(QTcpSocket* socket, const QByteArray& path)
    {
        QByteArray& bytes = m_pictures[path];
        if (bytes.isEmpty()) {
            const bool avatar = path.startsWith("/avatar/");
            const int number = path.mid(path.lastIndexOf('/') + 1).split('.').value(0).toInt();
            QImage image(avatar ? 50 : 120, avatar ? 50 : 90 + number % 3 * 15, QImage::Format_RGB32);
            const QColor base = QColor::fromHsv((number * 47 + int(path.size()) * 13) % 360, 120, 210);
            image.fill(base);
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing);
            for (int i = 0; i < 6; ++i) {
                p.setBrush(base.darker(110 + 15 * i));
                p.setPen(Qt::NoPen);
                p.drawEllipse(QPointF((number * 31 + i * 17) % image.width(), (i * 23) % image.height()), 8.0 + i * 3,
                              8.0 + i * 3);
            }
            p.end();
            bytes = testsupport::pngBytes(image);
        }
        testsupport::LoopbackHttpServer::reply(socket, "200 OK", "image/png", bytes);
        ++m_served;
    }

    QThread m_thread;
    std::unique_ptr<testsupport::LoopbackHttpServer> m_server;
    QHash<QByteArray, QByteArray> m_pictures;
    std::atomic<int> m_served{0};
};

double residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toDouble() / 1024;
    return 0;
}

struct Scene {
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    std::shared_ptr<ListBenchPanel> panel = std::make_shared<ListBenchPanel>();
    std::unique_ptr<kit::qt::WindowHost> host;

    Scene()
    {
        auto root = std::make_shared<kit::ViewController>();
        window->setRootViewController(root);
        root->view()->setBackgroundColor(kit::Color::colorWithRed(0.2, 0.22, 0.25));
        const kit::ViewPtr& panelView = panel->view();
        panelView->setFrame(QRectF(292, 0, 477, 768));
        root->view()->addSubview(panelView);
        window->makeKeyAndVisible();
        host = std::make_unique<kit::qt::WindowHost>(window);
        host->show();
        QCoreApplication::processEvents();
    }
    kit::TableView& table() { return *panel->tableView(); }
};

int snapshot(const QString& folder)
{
    primePictures(listFixturePictureURLs(12));
    Scene scene;
    scene.panel->mItems = makeListFixture(12);
    scene.table().setTableFooterView(std::make_shared<LoadingMoreFooterView>(QRectF(0, 0, 477, 50)));
    scene.table().reloadData();
    runEventsFor(800); // the pictures arrive from the disk cache
    bool ok = true;
    auto save = [&](const char* name) {
        scene.host->syncScene();
        const QString path = QDir(folder).filePath(QString::fromLatin1(name));
        ok = scene.host->saveScreenshot(path) && ok;
        std::printf("%s\n", qPrintable(path));
    };
    save("list-top.png");

    scene.panel->scrollViewWillBeginDragging(scene.table());
    scene.table().setContentOffset(QPointF(0, -90));
    runEventsFor(300); // the arrow turns
    save("list-pulled.png");

    scene.panel->scrollViewDidEndDragging(scene.table(), true);
    runEventsFor(300);
    save("list-loading.png");

    scene.panel->ptrOnDataSourceDidFinishLoadingNewData();
    runEventsFor(400);
    const double bottom = scene.table().contentSize().height() - scene.table().frame().height();
    scene.table().setContentOffset(QPointF(0, bottom));
    runEventsFor(300);
    save("list-bottom.png");
    return ok ? 0 : 1;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The image cache writes under the cache folder: keep it out of the user's.
    QTemporaryDir home;
    qputenv("XDG_CACHE_HOME", home.path().toUtf8());
    QApplication app(argc, argv);

    QStringList args = app.arguments().mid(1);
    if (args.size() >= 2 && args[0] == QLatin1String("--snapshot"))
        return snapshot(args[1]);
    const int rows = args.size() > 0 ? std::max(100, args[0].toInt()) : 1000;
    const double step = args.size() > 1 ? std::max(1.0, args[1].toDouble()) : 24.0;

    PictureServer pictures;
    Scene scene;
    scene.panel->mItems = makeListFixture(rows, pictures.base());
    kit::TableView& table = scene.table();

    // Reload: every height measured, then the cells in view made and filled.
    std::vector<double> reloads;
    QElapsedTimer timer;
    for (int i = 0; i < 7; ++i) {
        table.setContentOffset(QPointF(0, 0));
        timer.start();
        table.reloadData();
        table.layoutIfNeeded();
        reloads.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const double firstReloadMs = reloads.front();
    const double reloadMs = percentile(std::vector<double>(reloads.begin() + 1, reloads.end()), 0.5);

    scene.host->syncScene();
    scene.host->repaint();
    const int paintedBefore = scene.host->framesPainted();
    const double bottom = table.contentSize().height() - table.frame().height();
    std::vector<double> frames;
    for (double y = step; y <= bottom + step; y += step) {
        timer.start();
        // What arrived meanwhile (pictures from the server and the decoding threads) is handled
        // in the frame, as the application's event loop does between frames.
        QCoreApplication::processEvents();
        table.setContentOffset(QPointF(0, std::min(y, bottom)));
        scene.host->syncScene();
        scene.host->repaint();
        frames.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    const int painted = scene.host->framesPainted() - paintedBefore;
    // Frames the window's own timer paints meanwhile count too; each step must have painted one.
    if (painted < int(frames.size())) {
        std::printf("only %d of %zu frames were painted\n", painted, frames.size());
        return 1;
    }
    const double median = percentile(frames, 0.5);
    const double p95 = percentile(frames, 0.95);
    std::printf("rows %d, content %.0f points\n", rows, table.contentSize().height());
    std::printf("first reload: %.2f ms for %d rows (every text measured for the first time)\n", firstReloadMs, rows);
    std::printf("reload: %.2f ms for %d rows = %.2f ms per 100 rows (median of the %zu after the first)\n", reloadMs,
                rows, reloadMs * 100.0 / rows, reloads.size() - 1);
    std::printf("scroll: %zu frames at %.0f points per frame: median %.2f ms, p95 %.2f ms, max %.2f ms "
                "(budget 16.7 ms, goal p95 < 8.3 ms: %s)\n",
                frames.size(), step, median, p95, *std::max_element(frames.begin(), frames.end()),
                p95 < 8.3 ? "met" : "missed");
    std::printf("next-page requests at the bottom: %d\n", scene.panel->loadMoreRequests);

    // Appending a page of 20 posts never seen before at the bottom of a list of `size` rows: the
    // list asks every height, lays out and fills the cells in view, and the frame is painted.
    constexpr int kPage = 20;
    constexpr int kSamples = 7;
    const int sizes[] = {20, 200, 2000, 5000};
    const int largest = sizes[std::size(sizes) - 1];
    QList<QVariantMap> posts = makeListFixture(largest + kPage * kSamples * int(std::size(sizes)), pictures.base());
    // The rows already listed were measured when they came; only the new page is measured anew.
    for (int i = 0; i < largest; ++i)
        AppUtil::calcHeightForWeibo(posts[i]);
    int fresh = largest;
    std::printf("append a page of %d new posts up to its painted frame (median of %d; floor: a bare layout of the "
                "page's texts):\n",
                kPage, kSamples);
    double appendAt20 = 0;
    for (const int size : sizes) {
        std::vector<double> appends, floors;
        for (int sample = 0; sample < kSamples; ++sample) {
            scene.panel->mItems = posts.mid(0, size - kPage);
            table.reloadData();
            table.setContentOffset(QPointF(0, std::max(0.0, table.contentSize().height() - table.frame().height())));
            table.layoutIfNeeded();
            runEventsFor(5);
            scene.host->paintFrame();
            const QList<QVariantMap> page = posts.mid(fresh, kPage);
            fresh += kPage;
            floors.push_back(bareLayoutMs(page));
            timer.start();
            scene.panel->mItems.append(page);
            table.reloadData();
            table.layoutIfNeeded();
            scene.host->paintFrame(); // the frame the append causes, painted as the window paints it
            appends.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
        const double append = percentile(appends, 0.5);
        const double floor = percentile(floors, 0.5);
        if (size == sizes[0])
            appendAt20 = append;
        const double perRow = size > sizes[0] ? (append - appendAt20) * 1000 / (size - sizes[0]) : 0;
        std::printf("  at %4d rows: %.2f ms, floor %.2f ms (%.1fx the floor, %.2fx the append at %d rows, "
                    "%+.3f us a row above it)\n",
                    size, append, floor, append / floor, append / appendAt20, sizes[0], perRow);
    }
    runEventsFor(300);
    std::printf("pictures served from the loopback server: %d; resident memory %.0f MiB\n", pictures.served(),
                residentMiB());
    return 0;
}
