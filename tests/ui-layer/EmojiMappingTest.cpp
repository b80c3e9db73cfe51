// The service's private-use emoji are measured and drawn as the standard emoji they stand for,
// by every text path of the layer, while the text itself keeps its code points.
#include "text/EmojiMapping.h"
#include "EmojiChecks.h"
#include "GuiApp.h"
#include "text/Label.h"
#include "text/Text.h"
#include "views/Painter.h"

#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <gtest/gtest.h>

using namespace kit;
using testsupport::drawsInColour;
using testsupport::hasColour;
using testsupport::hasPrivateUse;

namespace {

class EmojiMapping : public ::testing::Test {
protected:
    void SetUp() override { ensureGuiApp(); }
};

// The width Qt itself gives the characters as they are, without the layer's mapping.
double unmappedWidth(const QString& text, const Font& font)
{
    QTextLayout layout(text, font.qfont());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setUseDesignMetrics(true);
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e9);
    layout.endLayout();
    return line.naturalTextWidth();
}

QString ofCodePoints(std::initializer_list<char16_t> codePoints)
{
    QString s;
    for (char16_t c : codePoints)
        s += QChar(c);
    return s;
}

// The code points the 25 bracketed emoticon codes of the post texts become (in their order:
// 呵呵 嘻嘻 哈哈 爱你 泪 怒 汗 衰 花心 鼓掌 失望 亲亲 耶 弱 good 不要 ok 蛋糕 心 伤心 钟 猪头 话筒 月亮 太阳).
const char16_t kEmoticons[] = {0xE056, 0xE057, 0xE415, 0xE418, 0xE411, 0xE416, 0xE108, 0xE107, 0xE106,
                               0xE41F, 0xE058, 0xE417, 0xE011, 0xE421, 0xE00E, 0xE00F, 0xE420, 0xE34B,
                               0xE022, 0xE023, 0xE026, 0xE10B, 0xE03C, 0xE04C, 0xE04A};

const char16_t kPicker[] = {0xE415, 0xE056, 0xE414, 0xE405, 0xE106, 0xE418, 0xE417, 0xE40D, 0xE40A, 0xE404,
                            0xE105, 0xE409, 0xE40E, 0xE402, 0xE108, 0xE403, 0xE058, 0xE407, 0xE401, 0xE40F,
                            0xE40B, 0xE406, 0xE413, 0xE411, 0xE412, 0xE410, 0xE107, 0xE059, 0xE416, 0xE408,
                            0xE40C, 0xE11A, 0xE10C, 0xE022, 0xE023, 0xE00E, 0xE421, 0xE13C, 0xE00D, 0xE05A,
                            0xE011, 0xE003, 0xE111, 0xE032, 0xE34B, 0xE04A, 0xE04C, 0xE41D};

} // namespace

TEST_F(EmojiMapping, EveryEmoticonCodePointBecomesAStandardEmoji)
{
    for (char16_t c : kEmoticons) {
        const QString shown = emojiDisplayText(QStringLiteral("x") + QChar(c) + "y");
        EXPECT_FALSE(hasPrivateUse(shown)) << std::hex << int(c);
        EXPECT_GT(shown.size(), 2) << std::hex << int(c);
    }
}

TEST_F(EmojiMapping, EveryPickerEmojiHasAStandardEmoji)
{
    for (char16_t c : kPicker)
        EXPECT_FALSE(standardEmojiForCodePoint(c).isEmpty()) << std::hex << int(c);
}

TEST_F(EmojiMapping, EmojiAreDrawnInColour)
{
    // The picker, and the emoticons it lacks: clock, pig, microphone, pointing up, OK, clapping.
    const QString all = QString::fromUtf16(kPicker, std::size(kPicker)) +
                        ofCodePoints({0xE026, 0xE10B, 0xE03C, 0xE00F, 0xE420, 0xE41F});
    for (QChar c : all)
        EXPECT_TRUE(drawsInColour(emojiDisplayText(QString(c)))) << std::hex << int(c.unicode());
}

TEST_F(EmojiMapping, TheStoredCodePointIsDrawnInColourWithoutMappingByTheCaller)
{
    for (char16_t c : kEmoticons)
        EXPECT_TRUE(drawsInColour(QString(QChar(c)))) << std::hex << int(c);
}

TEST_F(EmojiMapping, OtherTextIsLeftAlone)
{
    const QString text = QStringLiteral("普通文字 plain \U0001F600 ") + QChar(0xE999);
    EXPECT_EQ(emojiDisplayText(text), text);
    EXPECT_EQ(emojiDisplayText(QStringLiteral("a") + QChar(0xE415) + "b"), QStringLiteral("a\U0001F604b"));
}

TEST_F(EmojiMapping, ALabelMeasuresAndDrawsTheStandardEmojiAndKeepsItsText)
{
    const Font font = Font::systemFontOfSize(18);
    const QString stored = QStringLiteral("好") + ofCodePoints({0xE415, 0xE022, 0xE04A, 0xE00E});
    const QString standard = emojiDisplayText(stored);
    ASSERT_NE(unmappedWidth(stored, font), unmappedWidth(standard, font));

    Label label(QRectF(0, 0, 200, 40));
    label.setFont(font);
    label.setText(stored);
    EXPECT_EQ(label.text(), stored);
    const QSizeF fits = label.sizeThatFits(QSizeF(200, 40));
    EXPECT_DOUBLE_EQ(fits.width(), unmappedWidth(standard, font));
    EXPECT_DOUBLE_EQ(fits.height(), font.lineHeight());

    QImage image(200, 40, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter qp(&image);
    Painter painter(qp);
    label.drawRect(painter, label.bounds());
    qp.end();
    EXPECT_TRUE(hasColour(image));
}

TEST_F(EmojiMapping, MeasuredSizeOfWrappedEmojiIsTheDrawnSize)
{
    const Font font = Font::systemFontOfSize(18);
    QString text = QStringLiteral("今天");
    for (int i = 0; i < 3; ++i)
        text += QString::fromUtf16(kPicker, std::size(kPicker)) + QStringLiteral("天气不错");
    const QSizeF measured = sizeWithFont(text, font, QSizeF(150, 2000), LineBreakMode::CharacterWrap);
    ASSERT_GT(measured.height(), 10 * font.lineHeight());

    QImage image(150, 2000, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter qp(&image);
    Painter painter(qp);
    const QSizeF drawn = drawInRect(text, painter, QRectF(0, 0, 150, 2000), font, LineBreakMode::CharacterWrap);
    qp.end();
    EXPECT_EQ(drawn, measured);
}
