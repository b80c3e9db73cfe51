// Every emoji the service's texts or the compose picker can hold is drawn as a standard emoji.
#include "AppUtil.h"
#include "EmojiMapping.h"
#include "Painter.h"
#include "Text.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

namespace {

bool hasPrivateUse(const QString& text)
{
    for (QChar c : text)
        if (c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF)
            return true;
    return false;
}

// Whether the text, drawn in black, puts any coloured pixel on white: an emoji taken from a
// plain text font comes out black and grey only.
bool drawsInColour(const QString& text)
{
    QImage image(48, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter qp(&image);
    kit::Painter painter(qp);
    kit::drawInRect(text, painter, QRectF(0, 0, 48, 40), kit::Font::systemFontOfSize(18));
    qp.end();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 40)
                return true;
        }
    return false;
}

const char16_t kPicker[] = {
    0xE415, 0xE056, 0xE414, 0xE405, 0xE106, 0xE418, 0xE417, 0xE40D, 0xE40A, 0xE404, 0xE105, 0xE409,
    0xE40E, 0xE402, 0xE108, 0xE403, 0xE058, 0xE407, 0xE401, 0xE40F, 0xE40B, 0xE406, 0xE413, 0xE411,
    0xE412, 0xE410, 0xE107, 0xE059, 0xE416, 0xE408, 0xE40C, 0xE11A, 0xE10C, 0xE022, 0xE023, 0xE00E,
    0xE421, 0xE13C, 0xE00D, 0xE05A, 0xE011, 0xE003, 0xE111, 0xE032, 0xE34B, 0xE04A, 0xE04C, 0xE41D};

} // namespace

TEST(EmojiMapping, EveryEmoticonCodeBecomesAStandardEmoji)
{
    const char16_t* codes[] = {u"[呵呵]", u"[嘻嘻]", u"[哈哈]", u"[爱你]", u"[泪]", u"[怒]", u"[汗]",
                               u"[衰]", u"[花心]", u"[鼓掌]", u"[失望]", u"[亲亲]", u"[耶]", u"[弱]",
                               u"[good]", u"[不要]", u"[ok]", u"[蛋糕]", u"[心]", u"[伤心]", u"[钟]",
                               u"[猪头]", u"[话筒]", u"[月亮]", u"[太阳]"};
    for (const char16_t* code : codes) {
        const QString stored = AppUtil::replaceWeiboEmotionsToEmoji(QString::fromUtf16(code));
        ASSERT_TRUE(hasPrivateUse(stored)) << QString::fromUtf16(code).toStdString();
        const QString shown = emojiDisplayText(stored);
        EXPECT_FALSE(hasPrivateUse(shown)) << QString::fromUtf16(code).toStdString();
        EXPECT_FALSE(shown.isEmpty());
    }
}

TEST(EmojiMapping, EveryPickerEmojiHasAStandardEmoji)
{
    for (char16_t c : kPicker)
        EXPECT_FALSE(standardEmojiForCodePoint(c).isEmpty()) << std::hex << int(c);
}

TEST(EmojiMapping, EmojiAreDrawnInColour)
{
    QString all;
    for (char16_t c : kPicker)
        all += QChar(c);
    for (const char16_t* code : {u"[钟]", u"[猪头]", u"[话筒]", u"[不要]", u"[ok]", u"[鼓掌]"})
        all += AppUtil::replaceWeiboEmotionsToEmoji(QString::fromUtf16(code));
    for (QChar c : all)
        EXPECT_TRUE(drawsInColour(emojiDisplayText(QString(c)))) << std::hex << int(c.unicode());
}

TEST(EmojiMapping, OtherTextIsLeftAlone)
{
    const QString text = QStringLiteral("普通文字 plain \U0001F600 ") + QChar(0xE999);
    EXPECT_EQ(emojiDisplayText(text), text);
    EXPECT_EQ(emojiDisplayText(QStringLiteral("a") + QChar(0xE415) + "b"),
              QStringLiteral("a\U0001F604b"));
}
