#include "core/AppUtil.h"
#include "core/util.h"

#include <QStringList>
#include <gtest/gtest.h>

namespace {

QString u(const char* utf8) { return QString::fromUtf8(utf8); }
QString ch(char16_t unit) { return QString(QChar(unit)); }

TEST(DecodeEntities, DecodesInOrderWithTheAmpersandLast)
{
    const std::pair<const char*, const char*> cases[] = {
        {"&lt;b&gt; &quot;hi&quot; &amp; bye", "<b> \"hi\" & bye"},
        {"&amp;lt;", "&lt;"},
        {"&amp;quot;", "&quot;"},
        {"&amp;amp;", "&amp;"},
        {"&LT; &apos; &#60;", "&LT; &apos; &#60;"}, // only the four, as written
        {"", ""},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(DecodeEntities(u(in)), u(out)) << in;
}

TEST(Emoticons, CodesAreReplacedIgnoringCaseEachByItsOwnCharacter)
{
    const std::pair<QString, QString> cases[] = {
        {u("[good]"), ch(0xE00E)},
        {u("[GOOD]"), ch(0xE00E)},
        {u("[Ok]"), ch(0xE420)},
        {u("[oK]!"), ch(0xE420) + "!"},
        {u("[花心]"), ch(0xE106)},
        {u("[伤心][心]"), ch(0xE023) + ch(0xE022)},
        {u("花心]"), u("花心]")},
        {u("[[哈哈]]"), "[" + ch(0xE415) + "]"},
        {u("今天[太阳]真好[呵呵][未知]"), u("今天") + ch(0xE04A) + u("真好") + ch(0xE056) + u("[未知]")},
        {u("[ good]"), u("[ good]")},
    };
    for (const auto& [in, out] : cases)
        EXPECT_EQ(AppUtil::replaceWeiboEmotionsToEmoji(in), out) << in.toStdString();
}

// The 25 codes in the service's order, and the character each stands for.
const char* const kCodes = "[呵呵][嘻嘻][哈哈][爱你][泪][怒][汗][衰][花心][鼓掌][失望][亲亲][耶][弱][good]"
                           "[不要][ok][蛋糕][心][伤心][钟][猪头][话筒][月亮][太阳]";
const char16_t kEmoji[] = {0xE056, 0xE057, 0xE415, 0xE418, 0xE411, 0xE416, 0xE108, 0xE107, 0xE106,
                           0xE41F, 0xE058, 0xE417, 0xE011, 0xE421, 0xE00E, 0xE00F, 0xE420, 0xE34B,
                           0xE022, 0xE023, 0xE026, 0xE10B, 0xE03C, 0xE04C, 0xE04A};

TEST(Emoticons, AllTwentyFiveCodes)
{
    QString expected;
    for (char16_t e : kEmoji)
        expected += ch(e);
    EXPECT_EQ(AppUtil::replaceWeiboEmotionsToEmoji(u(kCodes)), expected);
}

// The rule as the service states it: each code in turn, every occurrence, ignoring case.
QString replacedOneCodeAfterTheOther(QString text)
{
    const QStringList codes = u(kCodes).split(QLatin1Char(']'), Qt::SkipEmptyParts);
    for (int i = 0; i < codes.size(); ++i)
        text.replace(codes[i] + "]", ch(kEmoji[i]), Qt::CaseInsensitive);
    return text;
}

TEST(Emoticons, OnePassGivesWhatTheCodesOneAfterTheOtherGive)
{
    // Brackets inside and around codes, case (the Kelvin sign folds to k), full-width brackets,
    // surrogates around codes.
    const QString tricky[] = {
        u("[[心]]"),
        u("[[[[心]"),
        u("[心"),
        u("心]"),
        u("[]"),
        u("["),
        u("]"),
        u("[[[[[[[[["),
        u("[伤[心]"),
        u("[伤心]心]"),
        u("[花[伤心]]"),
        u("[泪][泪][泪]"),
        u("[good[ok]]"),
        u("[GoOd][OK][oK][Ok]"),
        u("[o") + ch(0x212A) + "]",
        u("[ｏｋ]"),
        u("［心］"),
        u("[😀][心]😀"),
        ch(0xD83D) + u("[心]") + ch(0xDE00),
        u("[goodgood]"),
        u("[go od]"),
        u("[未知][哈哈哈][哈哈]"),
        u("[话筒[月亮[太阳]"),
        u("a[b]c[心]d[e]f"),
        u("[心]\n[心]"),
        u(""),
        u("没有代码的文字"),
    };
    for (const QString& in : tricky)
        EXPECT_EQ(AppUtil::replaceWeiboEmotionsToEmoji(in), replacedOneCodeAfterTheOther(in)) << in.toStdString();

    // Pieces of codes and brackets in every order of three.
    const QString pieces[] = {u("["), u("]"), u("心"), u("[心]"), u("good"), u("[ok"), u("伤"), u("x")};
    for (const QString& a : pieces)
        for (const QString& b : pieces)
            for (const QString& c : pieces) {
                const QString in = a + b + c + a;
                EXPECT_EQ(AppUtil::replaceWeiboEmotionsToEmoji(in), replacedOneCodeAfterTheOther(in))
                    << in.toStdString();
            }
}

TEST(CalculateTextNumber, ThreeByteUnitsCountOneEverythingElseHalfRoundedUp)
{
    const std::pair<QString, int> cases[] = {
        // clang-format off
        {u(""), 0},
        {u("a"), 1},
        {u("abc"), 2},
        {u("中文"), 2},
        {u("中文a"), 3},
        {u("éé"), 1},                          // two UTF-8 bytes each
        {ch(0x07FF) + ch(0x07FF), 1},          // the last two-byte unit
        {ch(0x0800) + ch(0x0800), 2},          // the first three-byte unit
        {ch(0xE056), 1},                       // an emoticon's replacement
        {u("😀"), 1},                          // a surrogate pair: two halves
        {u("😀😀a"), 3},
        {ch(0xD83D) + "a", 1},                 // a lone surrogate counts half, not as U+FFFD
        {ch(0xDE00) + u("中"), 2},
        // clang-format on
    };
    for (const auto& [text, count] : cases)
        EXPECT_EQ(calculateTextNumber(text), count) << text.toStdString();
}

} // namespace
