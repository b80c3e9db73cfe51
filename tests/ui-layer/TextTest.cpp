// Text measuring and drawing, labels, images and their caps.
#include "text/Text.h"
#include "GuiApp.h"
#include "images/Image.h"
#include "images/ImageView.h"
#include "text/Label.h"
#include "text/MeasureCache.h"
#include "views/Painter.h"

#include <QDir>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <gtest/gtest.h>
#include <vector>

using namespace kit;

namespace {

// Checks that text is measured and drawn alike, and that labels and images place and stretch their
// content as expected. Sizes come from sizeWithFont(), whose results MeasureCache remembers, so
// the cache test clears it wherever a fresh layout is needed. Most expected values are worked out
// from the font's own line height or word width and hold for whatever metrics the font has.
// Drawing goes into a QImage, and the pixels are then compared with the measured size or with the
// source image. The fixture only makes sure that the application object exists, which Qt's fonts
// need.
class TextTest : public ::testing::Test {
protected:
    void SetUp() override { ensureGuiApp(); }
};

TEST_F(TextTest, SystemFontIsNotoSansCjkAtPixelSizes)
{
    const Font f = Font::systemFontOfSize(18);
    EXPECT_EQ(f.qfont().pixelSize(), 18);
    // QFontInfo reports the font Qt really matched, not the one asked for, so this fails where
    // Noto Sans CJK cannot be found.
    EXPECT_TRUE(QFontInfo(f.qfont()).family().contains("Noto Sans CJK")) << QFontInfo(f.qfont()).family().toStdString();
    EXPECT_TRUE(Font::boldSystemFontOfSize(18).qfont().bold());
    EXPECT_GT(f.lineHeight(), 18);
}

TEST_F(TextTest, CharacterWrapFillsLinesWordWrapBreaksBetweenWords)
{
    const Font f = Font::systemFontOfSize(15);
    const QString word = "abcdefghij";
    // Measured without a box, on one line; the widths below are multiples of it.
    const double wordWidth = sizeWithFont(word, f).width();
    // Two words that do not fit on one line together, on a line 1.5 words wide.
    const QString text = word + " " + word;
    const QSizeF box(wordWidth * 1.5, 1000);
    const QSizeF byWord = sizeWithFont(text, f, box, LineBreakMode::WordWrap);
    const QSizeF byChar = sizeWithFont(text, f, box, LineBreakMode::CharacterWrap);
    EXPECT_DOUBLE_EQ(byWord.height(), 2 * f.lineHeight());
    EXPECT_DOUBLE_EQ(byChar.height(), 2 * f.lineHeight());
    // The reported width is that of the widest line, here a single word, not the width of the box.
    EXPECT_NEAR(byWord.width(), wordWidth, 1.0) << "word wrap ends the first line after the first word";
    // The line has room for 1.5 words and character wrap leaves less than one character unused, so
    // 1.3 is a bound with some slack.
    EXPECT_GT(byChar.width(), wordWidth * 1.3) << "character wrap fills the first line";
    // A word longer than the line still breaks under word wrap.
    const QSizeF longWord = sizeWithFont(word + word + word, f, QSizeF(wordWidth, 1000), LineBreakMode::WordWrap);
    // Three words run together on lines one word wide need at least three lines, and more if a
    // character does not quite fit at a line's end.
    EXPECT_GE(longWord.height(), 3 * f.lineHeight());
}

TEST_F(TextTest, HeightIsCappedAtTheLinesThatFitTheLimit)
{
    const Font f = Font::systemFontOfSize(18);
    const QString cjk = QString::fromUtf8("测试文字").repeated(200);
    const double lh = f.lineHeight();
    const QSizeF unlimited = sizeWithFont(cjk, f, QSizeF(288, 1e6), LineBreakMode::CharacterWrap);
    const QSizeF capped = sizeWithFont(cjk, f, QSizeF(288, 1000), LineBreakMode::CharacterWrap);
    EXPECT_GT(unlimited.height(), 1000);
    EXPECT_DOUBLE_EQ(capped.height(), std::floor(1000 / lh) * lh);
    const double lines = unlimited.height() / lh;
    EXPECT_DOUBLE_EQ(lines, std::round(lines)) << "heights are whole lines";
    EXPECT_LE(capped.width(), 288);
}

TEST_F(TextTest, RememberedSizesAreTheOnesEachLayoutGivesAndTheMemoryIsBounded)
{
    // One text measured in every way that changes its layout; each way remembered apart.
    const QString text = QString::fromUtf8("今天天气 really nice [哈哈] 真不错😀 ") + QChar(0xE056);
    // One set of the inputs that decide a layout. The entries below differ in size, weight, width,
    // height limit or wrap mode, so a memory that ignored one of these would mix two of them up.
    struct Way {
        Font font;
        double width;
        double height;
        LineBreakMode mode;
    };
    const Way ways[] = {
        {Font::systemFontOfSize(18), 120, 1000, LineBreakMode::CharacterWrap},
        {Font::systemFontOfSize(18), 120, 1000, LineBreakMode::WordWrap},
        {Font::systemFontOfSize(18), 60, 1000, LineBreakMode::CharacterWrap},
        {Font::systemFontOfSize(18), 60, 30, LineBreakMode::CharacterWrap},
        {Font::systemFontOfSize(13), 120, 1000, LineBreakMode::CharacterWrap},
        {Font::boldSystemFontOfSize(18), 120, 1000, LineBreakMode::CharacterWrap},
    };
    std::vector<QSizeF> fresh;
    for (const Way& way : ways) {
        // Empties the memory so that each size comes from a real layout and can serve as the
        // reference.
        MeasureCache::clear();
        fresh.push_back(sizeWithFont(text, way.font, QSizeF(way.width, way.height), way.mode));
    }
    // Guards the test itself: if two ways gave the same size, a remembered size returned for the
    // wrong way would go unnoticed.
    for (size_t i = 0; i < fresh.size(); ++i)
        for (size_t j = i + 1; j < fresh.size(); ++j)
            ASSERT_NE(fresh[i], fresh[j]) << "ways " << i << " and " << j << " must lay the text out differently";
    MeasureCache::clear();
    // The first round fills the emptied memory, the second is answered from it; both have to match
    // the fresh layouts.
    for (int round = 0; round < 2; ++round)
        for (size_t i = 0; i < std::size(ways); ++i)
            EXPECT_EQ(sizeWithFont(text, ways[i].font, QSizeF(ways[i].width, ways[i].height), ways[i].mode), fresh[i])
                << "way " << i << ", round " << round;
    // Six ways leave six entries: the second round added none.
    EXPECT_EQ(MeasureCache::count(), int(std::size(ways)));

    // Past its capacity the memory drops the least recently used and stays correct.
    const Font f = Font::systemFontOfSize(18);
    // Each number is a new text, and there are more of them than the memory holds, so the six ways
    // measured earlier are pushed out.
    for (int i = 0; i < MeasureCache::kCapacity + 100; ++i)
        sizeWithFont(QString::number(i), f, QSizeF(200, 1000), LineBreakMode::CharacterWrap);
    EXPECT_EQ(MeasureCache::count(), MeasureCache::kCapacity);
    // This way was dropped by the loop above, so it is laid out anew and has to give the same size
    // as before.
    EXPECT_EQ(sizeWithFont(text, ways[0].font, QSizeF(ways[0].width, ways[0].height), ways[0].mode), fresh[0]);
}

TEST_F(TextTest, MeasuredTextIsDrawnFromTheLinesItWasMeasuredWith)
{
    const Font f = Font::systemFontOfSize(16);
    const QString text = QString::fromUtf8("保留排好的行 kept lines, 测试 ").repeated(8);
    auto draw = [&](const QRectF& box, LineBreakMode mode) {
        QImage image(320, 200, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter qp(&image);
        Painter p(qp);
        drawInRect(text, p, box, f, mode);
        return image;
    };
    struct Case {
        const char* name;
        QRectF box;
        LineBreakMode mode;
    } const cases[] = {
        {"the measured box", QRectF(0, 0, 300, 1000), LineBreakMode::WordWrap},
        {"two of its lines, the last truncated", QRectF(0, 0, 300, 2.5 * f.lineHeight()),
         LineBreakMode::TailTruncation},
        {"one line, truncated", QRectF(0, 0, 300, f.lineHeight()), LineBreakMode::TailTruncation},
        {"by character", QRectF(0, 0, 300, 1000), LineBreakMode::CharacterWrap},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        MeasureCache::clear();
        const QImage fresh = draw(c.box, c.mode);
        MeasureCache::clear();
        const QSizeF measured = sizeWithFont(text, f, QSizeF(300, 1000), c.mode);
        const int layouts = MeasureCache::layoutCount();
        EXPECT_EQ(draw(c.box, c.mode), fresh) << "drawn from the kept lines as from its own";
        if (c.box.height() >= measured.height()) {
            EXPECT_EQ(MeasureCache::layoutCount(), layouts) << "no second layout of the text";
        }
    }
    // Bounded.
    for (int i = 0; i < MeasureCache::kLayoutCapacity + 50; ++i)
        sizeWithFont(QString::number(i), f, QSizeF(200, 1000), LineBreakMode::WordWrap);
    EXPECT_EQ(MeasureCache::layoutCount(), MeasureCache::kLayoutCapacity);
}

TEST_F(TextTest, DrawnTextTakesTheMeasuredHeight)
{
    const Font f = Font::systemFontOfSize(16);
    const QString text = QString::fromUtf8("转发微博 with some words, 测试 ").repeated(6);
    for (LineBreakMode mode : {LineBreakMode::WordWrap, LineBreakMode::CharacterWrap}) {
        const QSizeF measured = sizeWithFont(text, f, QSizeF(300, 1000), mode);
        // 20 pixels wider than the text's box, so that ink running past the right edge would be
        // seen and not cut off by the image.
        QImage image(320, 800, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QSizeF drawn;
        {
            // The inner scope ends the painter before the image is read.
            QPainter qp(&image);
            Painter p(qp);
            drawn = drawInRect(text, p, QRectF(0, 0, 300, 1000), f, mode);
        }
        EXPECT_EQ(drawn.height(), measured.height());
        int lowestInk = -1, rightmostInk = -1;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qGray(image.pixel(x, y)) < 128) {
                    lowestInk = std::max(lowestInk, y);
                    rightmostInk = std::max(rightmostInk, x);
                }
        // The lowest ink has to lie within the last measured line: not above it, which would mean
        // a line was missing, and not below it, which would mean one too many.
        EXPECT_GT(lowestInk, measured.height() - f.lineHeight());
        EXPECT_LT(lowestInk, measured.height());
        EXPECT_LE(rightmostInk, 301);
    }
}

TEST_F(TextTest, LabelDefaultsAndVerticalCentring)
{
    auto label = std::make_shared<Label>(QRectF(0, 0, 200, 60));
    EXPECT_EQ(label->backgroundColor(), Color::whiteColor());
    EXPECT_TRUE(label->isOpaque());
    EXPECT_FALSE(label->isUserInteractionEnabled());
    EXPECT_EQ(label->font(), Font::systemFontOfSize(17));
    EXPECT_EQ(label->textColor(), Color::blackColor());
    EXPECT_EQ(label->textAlignment(), TextAlignment::Left);
    EXPECT_EQ(label->numberOfLines(), 1);
    label->setText("Title");
    const QRectF r = label->textRectForBounds(label->bounds());
    EXPECT_DOUBLE_EQ(r.height(), label->font().lineHeight());
    // One line in a label 60 high: what is left over is split evenly above and below.
    EXPECT_DOUBLE_EQ(r.y(), (60 - r.height()) / 2);
    // 0 lifts the limit on the number of lines, which leaves the label's height as the only one.
    label->setNumberOfLines(0);
    label->setText(QString("word ").repeated(60));
    EXPECT_LE(label->textRectForBounds(label->bounds()).height(), 60) << "no more lines than fit";
}

// A 3 x 3 image whose pixels are all distinct, to see which ones a stretch repeats.
ImagePtr grid()
{
    // Red grows with the column and green with the row (40, 120, 200), so a drawn pixel tells
    // which source column and row it came from.
    QImage img(3, 3, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x)
            img.setPixel(x, y, qRgb(40 + 80 * x, 40 + 80 * y, 0));
    return std::make_shared<Image>(img);
}

QImage drawn(const ImagePtr& image, const QSize& size)
{
    QImage out(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before anything is drawn on it.
    out.fill(Qt::transparent);
    QPainter qp(&out);
    image->drawInRect(qp, QRectF(QPointF(0, 0), size));
    return out;
}

TEST_F(TextTest, StretchableImagesKeepCapsAndStretchTheOnePixel)
{
    const QImage caps = drawn(grid()->stretchableImageWithLeftCapWidth(1, 1), QSize(30, 20));
    EXPECT_EQ(caps.pixel(0, 0), qRgb(40, 40, 0));     // left-top cap kept
    EXPECT_EQ(caps.pixel(29, 19), qRgb(200, 200, 0)); // right-bottom cap (width - left - 1 = 1)
    EXPECT_EQ(caps.pixel(15, 10), qRgb(120, 120, 0)); // the stretched middle pixel
    EXPECT_EQ(caps.pixel(15, 0), qRgb(120, 40, 0));
    // A left cap of 0 scales the whole width: the left column no longer stays 1 pixel wide.
    const QImage scaledWidth = drawn(grid()->stretchableImageWithLeftCapWidth(0, 1), QSize(30, 20));
    EXPECT_NEAR(qRed(scaledWidth.pixel(3, 10)), 40, 12);
    EXPECT_EQ(qGreen(scaledWidth.pixel(3, 10)), 120);
    EXPECT_NEAR(qRed(scaledWidth.pixel(15, 10)), 120, 12);
    EXPECT_EQ(qGreen(scaledWidth.pixel(15, 0)), 40);
}

TEST_F(TextTest, ImagesFromResourcesByNameWithOrWithoutPngCachedMissingIsNull)
{
    QTemporaryDir dir;
    qputenv("CORVANE_RESOURCES", dir.path().toUtf8());
    // Drops images kept from before, so that the names are looked up in the new directory.
    Image::clearCache();
    QImage img(4, 2, QImage::Format_ARGB32);
    img.fill(Qt::red);
    ASSERT_TRUE(img.save(dir.filePath("screen_bg.png")));
    const ImagePtr a = Image::imageNamed("screen_bg");
    const ImagePtr b = Image::imageNamed("screen_bg.png");
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->size(), QSizeF(4, 2));
    // Compares pointers: the second call returns the same Image object, not an equal copy.
    EXPECT_EQ(Image::imageNamed("screen_bg"), a) << "cached";
    EXPECT_EQ(Image::imageNamed("missing"), nullptr);
    EXPECT_EQ(Image::imageWithData("not a picture"), nullptr);
    auto view = std::make_shared<ImageView>(a);
    // Made from an image alone, the view sits at the origin and takes the image's size.
    EXPECT_EQ(view->frame(), QRectF(0, 0, 4, 2));
    // Environment and cache belong to the whole process, and the directory is deleted when the
    // test returns, so both are put back for the tests that follow.
    qunsetenv("CORVANE_RESOURCES");
    Image::clearCache();
}

TEST_F(TextTest, ContentModesPlaceTheImage)
{
    const QSizeF image(200, 100);
    const QRectF box(0, 0, 100, 100);
    EXPECT_EQ(ImageView::imageRect(image, box, ContentMode::ScaleToFill), box);
    // The smaller ratio, 100 / 200 = 0.5, gives 100 x 50, centred at y (100 - 50) / 2 = 25.
    EXPECT_EQ(ImageView::imageRect(image, box, ContentMode::ScaleAspectFit), QRectF(0, 25, 100, 50));
    // The larger ratio, 100 / 100 = 1, keeps 200 x 100, centred at x (100 - 200) / 2 = -50. The
    // rectangle reaches outside the box on both sides, and imageRect() does not cut it.
    EXPECT_EQ(ImageView::imageRect(image, box, ContentMode::ScaleAspectFill), QRectF(-50, 0, 200, 100));
}

} // namespace
