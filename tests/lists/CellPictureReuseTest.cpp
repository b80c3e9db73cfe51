// A reused post cell never shows a picture that was meant for the row it showed before, even when
// that picture arrives late. Pictures come from a small HTTP server on loopback.
#include "LoopbackHttpServer.h"
#include "cells/WeiboCell.h"
#include "common/AppUtilMetrics.h"
#include "images/WebImageManager.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QImage>
#include <QTcpSocket>
#include <QTimer>
#include <gtest/gtest.h>
#include <memory>

namespace {

QByteArray png(QColor color)
{
    QImage image(120, 90, QImage::Format_RGB32);
    image.fill(color);
    return testsupport::pngBytes(image);
}

// Serves /slow-*.png (red, after 400 ms) and /fast-*.png (blue, at once).
class PictureServer {
public:
    QString url(const QString& name) const
    {
        return QStringLiteral("http://127.0.0.1:%1/%2.png").arg(server.port()).arg(name);
    }
    testsupport::LoopbackHttpServer server{[](QTcpSocket* socket, const testsupport::HttpRequest& request) {
        const bool slow = request.target.contains("/slow-");
        const QByteArray body = png(slow ? Qt::red : Qt::blue);
        auto reply = [socket, body] { testsupport::LoopbackHttpServer::reply(socket, "200 OK", "image/png", body); };
        if (slow)
            QTimer::singleShot(400, socket, reply);
        else
            reply();
    }};
};

QVariantMap postWithPictures(const QString& avatar, const QString& thumbnail)
{
    QVariantMap r{{"id", "1"},
                  {"text", QStringLiteral("有图")},
                  {"user", QVariantMap{{"screen_name", "作者"}, {"profile_image_url", avatar}}},
                  {"thumbnail_pic", thumbnail}};
    AppUtil::calcHeightForWeibo(r);
    return r;
}

QColor shownColour(const kit::ViewPtr& view)
{
    auto imageView = std::dynamic_pointer_cast<kit::ImageView>(view);
    if (!imageView || !imageView->image())
        return QColor();
    const QImage& image = imageView->image()->qimage();
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

void runEventsUntil(const std::function<bool()>& done, int timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < timeoutMs) {
        QEventLoop loop;
        QTimer::singleShot(20, &loop, &QEventLoop::quit);
        loop.exec();
    }
}

} // namespace

TEST(CellPictureReuse, ALatePictureOfTheEarlierRowNeverLands)
{
    PictureServer server;
    ASSERT_TRUE(server.server.isListening());
    kit::WebImageManager::sharedManager().clearMemory();
    auto cell = std::make_shared<WeiboCell>(kit::TableViewCellStyle::Default, "itemCell");
    const kit::ViewPtr avatar = cell->contentView()->viewWithTag(WeiboCell::AvatarTag);
    const kit::ViewPtr thumbnail = cell->contentView()->viewWithTag(WeiboCell::ThumbnailTag);

    QVariantMap earlier = postWithPictures(server.url("slow-avatar"), server.url("slow-thumb"));
    QVariantMap later = postWithPictures(server.url("fast-avatar"), server.url("fast-thumb"));
    cell->setInfo(earlier, 0);
    cell->setInfo(later, 1);

    runEventsUntil(
        [&] { return shownColour(avatar) == QColor(Qt::blue) && shownColour(thumbnail) == QColor(Qt::blue); }, 3000);
    ASSERT_EQ(shownColour(avatar), QColor(Qt::blue));
    ASSERT_EQ(shownColour(thumbnail), QColor(Qt::blue));
    // Long enough for the slow pictures to have come, had they not been cancelled.
    runEventsUntil([] { return false; }, 900);
    EXPECT_EQ(shownColour(avatar), QColor(Qt::blue));
    EXPECT_EQ(shownColour(thumbnail), QColor(Qt::blue));

    // The slow pictures do come to a cell that still wants them, so the wait above could have
    // seen a stray one.
    auto other = std::make_shared<WeiboCell>(kit::TableViewCellStyle::Default, "itemCell");
    QVariantMap again = postWithPictures(server.url("slow-avatar"), server.url("slow-thumb"));
    other->setInfo(again, 0);
    const kit::ViewPtr otherThumbnail = other->contentView()->viewWithTag(WeiboCell::ThumbnailTag);
    runEventsUntil([&] { return shownColour(otherThumbnail) == QColor(Qt::red); }, 3000);
    EXPECT_EQ(shownColour(otherThumbnail), QColor(Qt::red));
}
