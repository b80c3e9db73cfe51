#include "core/GetPinyin.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string_view>

TEST(PinyinTable, CoversExactlyTheCommonIdeographsWithAllowedLettersOnly)
{
    // 20902 entries from U+4E00 end at U+9FA5. The allowed letters lack i, u and v, with which no
    // pinyin syllable begins.
    ASSERT_EQ(std::size(firstLetterArray), 20902u);
    constexpr std::string_view allowed = "abcdefghjklmnopqrstwxyz";
    for (std::size_t i = 0; i < std::size(firstLetterArray); ++i)
        ASSERT_NE(allowed.find(firstLetterArray[i]), std::string_view::npos)
            << "entry for U+" << std::hex << 0x4E00 + i << " is '" << firstLetterArray[i] << "'";
}

TEST(PinyinTable, FixedReadingsForCharactersWithSeveralReadings)
{
    const struct {
        char16_t hanzi;
        char letter;
    } rows[] = {
        {u'一', 'y'}, {u'丁', 'd'}, {u'丂', 'k'}, {u'七', 'q'}, {u'中', 'z'}, {u'乐', 'l'},
        {u'会', 'h'}, {u'区', 'q'}, {u'单', 'd'}, {u'哦', 'e'}, {u'国', 'g'}, {u'小', 'x'},
        {u'曾', 'c'}, {u'朝', 'c'}, {u'行', 'x'}, {u'重', 'z'}, {u'长', 'z'}, {u'龥', 'y'},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(pinyinFirstLetter(row.hanzi), row.letter) << "U+" << std::hex << int(row.hanzi);
        // The index is the distance from U+4E00, so 丁 (U+4E01) is entry 1.
        EXPECT_EQ(firstLetterArray[row.hanzi - 0x4E00], row.letter);
    }
}

TEST(PinyinTable, EverythingOutsideTheTableIsHash)
{
    // U+4DFF and U+9FA6 are the table's direct neighbours; 0xD83D is half of a surrogate pair.
    for (char16_t unit : {u'\0', u'T', u'7', u'\u4DFF', u'\u9FA6', u'\u3400', char16_t(0xD83D), u'\uFFFF'})
        EXPECT_EQ(pinyinFirstLetter(unit), '#') << "U+" << std::hex << int(unit);
}
