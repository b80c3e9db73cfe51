// Every emoticon code of the service's post texts is stored as a private-use code point and shown
// as a standard emoji by the text layer (the mapping itself is tested with the layer).
#include "text/EmojiMapping.h"
#include "EmojiChecks.h"
#include "core/AppUtil.h"

#include <gtest/gtest.h>

using testsupport::drawsInColour;
using testsupport::hasPrivateUse;

TEST(EmojiMapping, EveryEmoticonCodeBecomesAStandardEmoji)
{
    const char16_t* codes[] = {u"[呵呵]", u"[嘻嘻]", u"[哈哈]", u"[爱你]", u"[泪]",   u"[怒]",   u"[汗]",
                               u"[衰]",   u"[花心]", u"[鼓掌]", u"[失望]", u"[亲亲]", u"[耶]",   u"[弱]",
                               u"[good]", u"[不要]", u"[ok]",   u"[蛋糕]", u"[心]",   u"[伤心]", u"[钟]",
                               u"[猪头]", u"[话筒]", u"[月亮]", u"[太阳]"};
    for (const char16_t* code : codes) {
        const QString stored = AppUtil::replaceWeiboEmotionsToEmoji(QString::fromUtf16(code));
        ASSERT_TRUE(hasPrivateUse(stored)) << QString::fromUtf16(code).toStdString();
        const QString shown = kit::emojiDisplayText(stored);
        EXPECT_FALSE(hasPrivateUse(shown)) << QString::fromUtf16(code).toStdString();
        EXPECT_FALSE(shown.isEmpty());
    }
}

// The stored text is handed to the layer as it is, the way the post cell draws it.
TEST(EmojiMapping, StoredEmoticonsAreDrawnInColour)
{
    for (const char16_t* code : {u"[钟]", u"[猪头]", u"[话筒]", u"[不要]", u"[ok]", u"[鼓掌]"}) {
        const QString stored = AppUtil::replaceWeiboEmotionsToEmoji(QString::fromUtf16(code));
        ASSERT_TRUE(hasPrivateUse(stored)) << QString::fromUtf16(code).toStdString();
        EXPECT_TRUE(drawsInColour(stored)) << QString::fromUtf16(code).toStdString();
    }
}
