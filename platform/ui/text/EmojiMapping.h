#pragma once
// The service's emoji are private-use code points (the emoticon table and the compose picker keep
// them in the stored text). No installed font draws those, so text measuring and drawing (Text.h)
// pass every text through here: each known code point becomes the standard emoji it stands for.
// Both sides map the same way, so measured heights keep matching what is drawn; callers hand the
// stored text as it is and never map it themselves.
#include <QString>

namespace kit {

// `text` with every known private-use emoji replaced by its standard emoji; returned unchanged
// (and without a copy of the characters) when it holds none.
QString emojiDisplayText(const QString& text);

// The standard emoji for one private-use code point, or an empty string when it is not one of ours.
QString standardEmojiForCodePoint(char16_t codePoint);

} // namespace kit
