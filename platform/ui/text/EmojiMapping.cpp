#include "text/EmojiMapping.h"

#include <algorithm>
#include <array>

namespace kit {

namespace {

struct EmojiPair {
    char16_t privateUse;
    char32_t standard;
};

// Sorted by the private-use code point (binary search). Covers the emoticon table of the post
// texts and every button of the compose picker.
constexpr std::array<EmojiPair, 55> kPairs{{
    {0xE003, 0x1F48B}, // kiss mark
    {0xE00D, 0x1F44A}, // fisted hand
    {0xE00E, 0x1F44D}, // thumbs up
    {0xE00F, 0x1F446}, // index pointing up (the text font has U+261D as a plain glyph)
    {0xE011, 0x270C},  // victory hand
    {0xE022, 0x2764},  // red heart
    {0xE023, 0x1F494}, // broken heart
    {0xE026, 0x1F552}, // three o'clock
    {0xE032, 0x1F339}, // rose
    {0xE03C, 0x1F3A4}, // microphone
    {0xE04A, 0x1F31E}, // sun (the text font has U+2600 as a plain glyph)
    {0xE04C, 0x1F319}, // crescent moon
    {0xE056, 0x1F60A}, // smiling face with smiling eyes
    {0xE057, 0x1F603}, // grinning face with big eyes
    {0xE058, 0x1F61E}, // disappointed face
    {0xE059, 0x1F620}, // angry face
    {0xE05A, 0x1F4A9}, // pile of poo
    {0xE105, 0x1F61C}, // winking face with tongue
    {0xE106, 0x1F60D}, // heart eyes
    {0xE107, 0x1F631}, // face screaming in fear
    {0xE108, 0x1F613}, // downcast face with sweat
    {0xE10B, 0x1F437}, // pig face
    {0xE10C, 0x1F47D}, // alien
    {0xE111, 0x1F48F}, // kiss
    {0xE11A, 0x1F47F}, // angry face with horns
    {0xE13C, 0x1F4A4}, // sleeping symbol
    {0xE34B, 0x1F382}, // birthday cake
    {0xE401, 0x1F625}, // sad but relieved face
    {0xE402, 0x1F60F}, // smirking face
    {0xE403, 0x1F614}, // pensive face
    {0xE404, 0x1F601}, // beaming face
    {0xE405, 0x1F609}, // winking face
    {0xE406, 0x1F623}, // persevering face
    {0xE407, 0x1F616}, // confounded face
    {0xE408, 0x1F62A}, // sleepy face
    {0xE409, 0x1F61D}, // squinting face with tongue
    {0xE40A, 0x1F60C}, // relieved face
    {0xE40B, 0x1F628}, // fearful face
    {0xE40C, 0x1F637}, // face with medical mask
    {0xE40D, 0x1F633}, // flushed face
    {0xE40E, 0x1F612}, // unamused face
    {0xE40F, 0x1F630}, // anxious face with sweat
    {0xE410, 0x1F632}, // astonished face
    {0xE411, 0x1F62D}, // loudly crying face
    {0xE412, 0x1F602}, // face with tears of joy
    {0xE413, 0x1F622}, // crying face
    {0xE414, 0x263A},  // smiling face
    {0xE415, 0x1F604}, // grinning face with smiling eyes
    {0xE416, 0x1F621}, // pouting face
    {0xE417, 0x1F61A}, // kissing face with closed eyes
    {0xE418, 0x1F618}, // face blowing a kiss
    {0xE41D, 0x1F64F}, // folded hands
    {0xE41F, 0x1F44F}, // clapping hands
    {0xE420, 0x1F44C}, // OK hand
    {0xE421, 0x1F44E}, // thumbs down
}};

constexpr bool sortedByCodePoint()
{
    for (std::size_t i = 1; i < kPairs.size(); ++i)
        if (kPairs[i - 1].privateUse >= kPairs[i].privateUse)
            return false;
    return true;
}
static_assert(sortedByCodePoint(), "the emoji table must stay sorted for the binary search");

bool inOurRange(char16_t c) { return c >= kPairs.front().privateUse && c <= kPairs.back().privateUse; }

const EmojiPair* find(char16_t c)
{
    if (!inOurRange(c))
        return nullptr;
    const auto* it = std::lower_bound(kPairs.begin(), kPairs.end(), c,
                                      [](const EmojiPair& p, char16_t v) { return p.privateUse < v; });
    return it != kPairs.end() && it->privateUse == c ? it : nullptr;
}

void appendStandard(QString& out, char32_t standard)
{
    const char32_t units[] = {standard};
    out += QString::fromUcs4(units, 1);
    // The few emoji in the symbol blocks draw as plain glyphs unless asked for emoji style.
    if (standard < 0x10000)
        out += QChar(0xFE0F);
}

} // namespace

QString standardEmojiForCodePoint(char16_t codePoint)
{
    QString out;
    if (const EmojiPair* pair = find(codePoint))
        appendStandard(out, pair->standard);
    return out;
}

QString emojiDisplayText(const QString& text)
{
    const auto first = std::find_if(text.begin(), text.end(), [](QChar c) { return find(c.unicode()); });
    if (first == text.end())
        return text;
    QString out;
    out.reserve(text.size() + 8);
    out.append(text.constData(), first - text.begin());
    for (auto it = first; it != text.end(); ++it) {
        if (const EmojiPair* pair = find(it->unicode()))
            appendStandard(out, pair->standard);
        else
            out += *it;
    }
    return out;
}

} // namespace kit
