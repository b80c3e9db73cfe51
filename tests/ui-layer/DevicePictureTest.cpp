// Pictures drawn from copies made at the device size: the same pixels as drawing the picture
// scaled, one copy per picture and size, never a stale one, a bounded cache, and the double-size
// resource file chosen on a denser device.
#include "GuiApp.h"
#include "images/DevicePictureCache.h"
#include "images/Image.h"
#include "images/ImageView.h"
#include "views/Window.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace kit;

namespace {

// A cell background like the lists': 3 x 26, caps 1 / 12, a translucent top gradient, a flat
// middle, a white line and a dark separator at the bottom, and a different left column.
QImage cellBackground()
{
    QImage img(3, 26, QImage::Format_ARGB32);
    for (int y = 0; y < 26; ++y)
        for (int x = 0; x < 3; ++x) {
            QColor c = y == 25 ? QColor(40, 60, 90) : y == 24 ? QColor(255, 255, 255) : QColor(240, 244, 250);
            if (y < 12)
                c.setAlpha(120 + y * 10);
            if (x == 0)
                c = c.darker(130);
            img.setPixelColor(x, y, c);
        }
    return img;
}

QImage canvas(const QSize& points, double ratio)
{
    QImage out(QSize(int(points.width() * ratio), int(points.height() * ratio)), QImage::Format_ARGB32_Premultiplied);
    out.setDevicePixelRatio(ratio);
    out.fill(QColor(30, 120, 60));
    return out;
}

// The picture scaled as it is painted, nine pieces with their own source and target rects: what
// the copies must look like.
QImage directNinePart(const QImage& src, const QRectF& r, double ratio)
{
    QImage out = canvas(QSize(500, 300), ratio);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double xs[] = {0, 1, 2, 3}, ys[] = {0, 12, 13, 26};
    const double xt[] = {r.left(), r.left() + 1, r.right() - 1, r.right()};
    const double yt[] = {r.top(), r.top() + 12, r.bottom() - 13, r.bottom()};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            p.drawImage(QRectF(xt[i], yt[j], xt[i + 1] - xt[i], yt[j + 1] - yt[j]), src,
                        QRectF(xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]));
    return out;
}

QImage throughImage(const ImagePtr& image, const QRectF& r, double ratio, QSize points = QSize(500, 300))
{
    QImage out = canvas(points, ratio);
    QPainter p(&out);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    image->drawInRect(p, r);
    return out;
}

int maxChannelDifference(const QImage& a, const QImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                              std::abs(qBlue(p) - qBlue(q)), std::abs(qAlpha(p) - qAlpha(q))});
        }
    return worst;
}

struct DevicePictures : ::testing::Test {
    void SetUp() override
    {
        ensureGuiApp();
        DevicePictureCache::shared().clear();
    }
    void TearDown() override { DevicePictureCache::shared().setCapacity(24LL * 1024 * 1024); }
};

TEST_F(DevicePictures, ANinePartBackgroundThroughTheCacheLooksLikeItsDirectDraw)
{
    const ImagePtr bg = Image::imageWithQImage(cellBackground())->stretchableImageWithLeftCapWidth(1, 12);
    const struct {
        double ratio;
        QRectF rect;
    } cases[] = {
        {1, {0, 0, 477, 131}}, {2, {0, 0, 477, 131}}, {2, {10, 7, 300, 64}}, {1, {3, 4, 200, 90}}, {2, {0, 0, 40, 26}},
    };
    for (const auto& c : cases) {
        const QImage direct = directNinePart(cellBackground(), c.rect, c.ratio);
        const QImage cached = throughImage(bg, c.rect, c.ratio);
        EXPECT_LE(maxChannelDifference(direct, cached), 4)
            << "ratio " << c.ratio << " rect " << c.rect.width() << "x" << c.rect.height();
        // The separator along the bottom edge and the translucent top keep their colour and alpha.
        const int bottom = int(std::lround(c.rect.bottom() * c.ratio)) - 1;
        const int mid = int((c.rect.center().x()) * c.ratio);
        EXPECT_EQ(cached.pixel(mid, bottom), direct.pixel(mid, bottom));
        const int top = int(std::lround(c.rect.top() * c.ratio));
        EXPECT_EQ(cached.pixel(mid, top), direct.pixel(mid, top));
    }
}

TEST_F(DevicePictures, OneCopyServesAPictureAtOneSizeAndABackgroundAtEveryHeight)
{
    DevicePictureCache& cache = DevicePictureCache::shared();
    QImage face(50, 50, QImage::Format_ARGB32);
    face.fill(QColor(200, 100, 50));
    const ImagePtr avatar = Image::imageWithQImage(face);
    const ImagePtr bg = Image::imageWithQImage(cellBackground())->stretchableImageWithLeftCapWidth(1, 12);
    const qint64 before = cache.made();
    for (int row = 0; row < 10; ++row) {
        throughImage(avatar, QRectF(12, 11, 46, 46), 2, QSize(100, 100));
        throughImage(bg, QRectF(0, 0, 477, 60 + 17 * row), 2);
    }
    EXPECT_EQ(cache.made() - before, 2);
    EXPECT_LT(cache.bytes(), 92 * 92 * 4 + 4096) << "the background's copy holds its caps and one middle pixel";
    throughImage(avatar, QRectF(12, 11, 73, 73), 2, QSize(100, 100));
    EXPECT_EQ(cache.made() - before, 3) << "another size, another copy";
}

TEST_F(DevicePictures, AChangedPictureOrSizeIsNeverDrawnFromAStaleCopy)
{
    // Left half red, right half blue, scaled: where blue starts shows the size it was drawn at.
    auto halves = [](const QColor& left, const QColor& right) {
        QImage img(10, 10, QImage::Format_ARGB32);
        img.fill(left);
        for (int y = 0; y < 10; ++y)
            for (int x = 5; x < 10; ++x)
                img.setPixelColor(x, y, right);
        return Image::imageWithQImage(img);
    };
    const ImagePtr a = halves(Qt::red, Qt::blue);
    const ImagePtr b = halves(Qt::yellow, Qt::black);
    EXPECT_EQ(throughImage(a, QRectF(0, 0, 20, 20), 2).pixelColor(5, 20), QColor(Qt::red));
    EXPECT_EQ(throughImage(b, QRectF(0, 0, 20, 20), 2).pixelColor(5, 20), QColor(Qt::yellow)) << "another picture";
    const QImage wider = throughImage(a, QRectF(0, 0, 60, 20), 2);
    EXPECT_EQ(wider.pixelColor(50, 20), QColor(Qt::red)) << "another size";
    EXPECT_EQ(wider.pixelColor(70, 20), QColor(Qt::blue));
    // A view given a new picture of the same size draws the new one.
    auto window = std::make_shared<Window>(QRectF(0, 0, 100, 100));
    window->setDevicePixelRatio(2);
    auto view = std::make_shared<ImageView>(QRectF(0, 0, 20, 20));
    window->addSubview(view);
    view->setImage(a);
    ASSERT_TRUE(view->updateContentImage());
    EXPECT_EQ(view->contentImage()->pixelColor(5, 20), QColor(Qt::red));
    view->setImage(b);
    ASSERT_TRUE(view->updateContentImage());
    EXPECT_EQ(view->contentImage()->pixelColor(5, 20), QColor(Qt::yellow));
    window->setDevicePixelRatio(1); // the screen is shared by the tests
}

TEST_F(DevicePictures, TheCacheStaysWithinItsCapacityAndLargeCopiesAreNotKept)
{
    DevicePictureCache& cache = DevicePictureCache::shared();
    cache.setCapacity(200 * 1024);
    std::vector<ImagePtr> pictures;
    for (int i = 0; i < 40; ++i) {
        QImage img(20, 20, QImage::Format_ARGB32);
        img.fill(QColor(i * 6, 255 - i * 6, 90));
        pictures.push_back(Image::imageWithQImage(img));
        throughImage(pictures.back(), QRectF(0, 0, 46, 46), 2, QSize(50, 50)); // 92 x 92 pixels: 33 KB
        EXPECT_LE(cache.bytes(), cache.capacity());
    }
    EXPECT_LT(cache.count(), 40);
    const qint64 made = cache.made();
    throughImage(pictures.back(), QRectF(0, 0, 46, 46), 2, QSize(50, 50));
    EXPECT_EQ(cache.made(), made) << "the newest copy is still there";
    throughImage(pictures.front(), QRectF(0, 0, 46, 46), 2, QSize(50, 50));
    EXPECT_EQ(cache.made(), made + 1) << "the oldest went first";
    // Over a quarter of the capacity: drawn right, not kept.
    const QImage big = throughImage(pictures.front(), QRectF(0, 0, 200, 150), 2, QSize(200, 150));
    EXPECT_EQ(big.pixelColor(399, 299), QColor(0, 255, 90));
    EXPECT_LE(cache.bytes(), cache.capacity());
}

TEST_F(DevicePictures, ADenserWindowDrawsTheDoubleSizeResource)
{
    QTemporaryDir dir;
    qputenv("CORVANE_RESOURCES", dir.path().toUtf8());
    Image::clearCache();
    // The double-size file has a detail one device pixel small that the plain one cannot hold.
    QImage plain(4, 4, QImage::Format_ARGB32);
    plain.fill(Qt::white);
    QImage sharp(8, 8, QImage::Format_ARGB32);
    sharp.fill(Qt::white);
    sharp.setPixelColor(5, 5, Qt::black);
    ASSERT_TRUE(plain.save(dir.filePath("dot.png")) && sharp.save(dir.filePath("dot@2x.png")));
    ASSERT_TRUE(plain.save(dir.filePath("odd.png")) && sharp.copy(0, 0, 7, 8).save(dir.filePath("odd@2x.png")));

    auto darkPixels = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                n += qGray(image.pixel(x, y)) < 100 ? 1 : 0;
        return n;
    };
    auto window = std::make_shared<Window>(QRectF(0, 0, 100, 100));
    for (double ratio : {1.0, 2.0}) {
        window->setDevicePixelRatio(ratio);
        auto view = std::make_shared<ImageView>(Image::imageNamed("dot"));
        window->addSubview(view);
        ASSERT_TRUE(view->updateContentImage());
        const QImage& drawn = *view->contentImage();
        EXPECT_EQ(view->frame(), QRectF(0, 0, 4, 4)) << "the same points at every ratio";
        if (ratio == 2) {
            EXPECT_EQ(drawn.pixelColor(5, 5), QColor(Qt::black));
            EXPECT_EQ(darkPixels(drawn), 1);
        } else {
            EXPECT_EQ(darkPixels(drawn), 0);
        }
        // Stretched and as a pattern, the double-size file is drawn too.
        const ImagePtr stretched = Image::imageNamed("dot")->stretchableImageWithLeftCapWidth(1, 1);
        EXPECT_EQ(darkPixels(throughImage(stretched, QRectF(0, 0, 4, 4), ratio, QSize(4, 4))), ratio == 2 ? 1 : 0);
        QImage pattern = canvas(QSize(8, 4), ratio);
        {
            QPainter p(&pattern);
            Image::imageNamed("dot")->drawAsPattern(p, QRectF(0, 0, 8, 4), QPointF(0, 0));
        }
        EXPECT_EQ(darkPixels(pattern), ratio == 2 ? 2 : 0);
        view->removeFromSuperview();
    }
    // A double-size file that is not twice the size is passed over: the plain one is drawn.
    const QImage odd = throughImage(Image::imageNamed("odd"), QRectF(0, 0, 4, 4), 2, QSize(4, 4));
    EXPECT_EQ(darkPixels(odd), 0);
    EXPECT_EQ(odd.pixelColor(7, 7), QColor(Qt::white));
    window->setDevicePixelRatio(1);
    qunsetenv("CORVANE_RESOURCES");
    Image::clearCache();
}

TEST(ResourceImages, EveryImageHasADoubleSizeFileOfTwiceItsSize)
{
    const QDir resources(QStringLiteral(CORVANE_SOURCE_DIR "/resources"));
    const QStringList names = resources.entryList({QStringLiteral("*.png")}, QDir::Files);
    int plain = 0;
    for (const QString& name : names) {
        if (name.endsWith(QStringLiteral("@2x.png")))
            continue;
        ++plain;
        const QString twice = name.left(name.size() - 4) + QStringLiteral("@2x.png");
        const QImage one(resources.filePath(name)), two(resources.filePath(twice));
        ASSERT_FALSE(one.isNull()) << name.toStdString();
        EXPECT_EQ(two.size(), one.size() * 2) << twice.toStdString() << " (run the generators in tools/)";
    }
    EXPECT_GT(plain, 50);
    EXPECT_EQ(names.size(), 2 * plain) << "no double-size file without its plain one";
}

} // namespace
