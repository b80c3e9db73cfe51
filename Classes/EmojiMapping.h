#pragma once
// The service's emoji are private-use code points (the emoticon table and the compose picker keep
// them in the stored text). No installed font draws those, so every place that measures or draws
// text passes it through here first: each known code point becomes the standard emoji it stands
// for. Measuring and drawing must both use it, or row heights stop matching what is drawn.
// The first call also puts the colour emoji font right behind the system font, so emoji never
// come out as plain outlines from another text font.
#include <QString>

// `text` with every known private-use emoji replaced by its standard emoji; returned unchanged
// (and without a copy of the characters) when it holds none.
QString emojiDisplayText(const QString& text);

// The standard emoji for one private-use code point, or an empty string when it is not one of ours.
QString standardEmojiForCodePoint(char16_t codePoint);
