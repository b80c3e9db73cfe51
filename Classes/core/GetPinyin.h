#pragma once
// Pinyin first letters of the common Chinese characters, for filtering names by their initials.
#include <cstddef>

// One entry per code point from U+4E00 to U+9FA5; entry i belongs to U+4E00 + i.
inline constexpr std::size_t kFirstLetterArraySize = 20902;
extern const char firstLetterArray[kFirstLetterArraySize];

// The lowercase pinyin first letter of `hanzi`, or '#' for a code unit outside U+4E00..U+9FA5.
char pinyinFirstLetter(char16_t hanzi);
