#include "core/util.h"

#include <QColor>
#include <gtest/gtest.h>
#include <string>

namespace {

QImage picture(int w, int h)
{
    // Left half red, right half blue, so a redraw that loses or flips the content shows.
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::blue);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w / 2; ++x)
            image.setPixelColor(x, y, Qt::red);
    return image;
}

TEST(ImageWithMaxLength, ScaledSizeKeepsTheSidesRatio)
{
    // Worked out by hand: the longer side becomes the maximum, the other side keeps the ratio.
    struct Case {
        QSize size;
        int max;
        float width;
        float height;
    } const cases[] = {
        // clang-format off
        {{3000, 1000}, 1600, 1600, 533.3333f},
        {{1000, 3000}, 1600, 533.3333f, 1600},
        {{4000, 3000}, 1600, 1600, 1200},
        {{1600, 1600}, 1600, 1600, 1600},
        {{2000, 2000}, 1600, 1600, 1600},
        {{1599, 1600}, 1600, 1599, 1600},
        // clang-format on
        {{1600, 900}, 1600, 1600, 900},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.size.width()) + "x" + std::to_string(c.size.height()));
        const QSizeF scaled = imageSizeForMaxLength(c.size, c.max);
        EXPECT_FLOAT_EQ(float(scaled.width()), c.width);
        EXPECT_FLOAT_EQ(float(scaled.height()), c.height);
    }
}

TEST(ImageWithMaxLength, SmallerPictureIsReturnedAsItIs)
{
    const QImage small = picture(1000, 1599);
    const QImage result = imageWithMaxLength(small, 1600);
    EXPECT_EQ(result.cacheKey(), small.cacheKey());
}

TEST(ImageWithMaxLength, LargerOrEqualPictureIsRedrawnAtTheScaledSize)
{
    const QImage wide = imageWithMaxLength(picture(3000, 1000), 1600);
    EXPECT_EQ(wide.size(), QSize(1600, 533));
    EXPECT_EQ(wide.devicePixelRatio(), 1.0);
    EXPECT_EQ(wide.pixelColor(10, 266), QColor(Qt::red));
    EXPECT_EQ(wide.pixelColor(1590, 266), QColor(Qt::blue));

    const QImage square = picture(1600, 1600);
    const QImage redrawn = imageWithMaxLength(square, 1600);
    EXPECT_EQ(redrawn.size(), QSize(1600, 1600));
    EXPECT_NE(redrawn.cacheKey(), square.cacheKey());

    // A side that would round to no pixel at all keeps one.
    EXPECT_EQ(imageWithMaxLength(picture(10000, 1), 1600).size(), QSize(1600, 1));
}

} // namespace
