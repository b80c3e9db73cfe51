#include "core/AppUtil.h"

#include "Device.h"
#include "Record.h"
#include "Uuid.h"
#include "core/util.h"

#include <algorithm>
#include <array>

namespace {

struct Emoticon {
    const char16_t* code;
    char16_t emoji; // a private-use code point that the emoji font draws
};

// Every code is a bracketed word with no bracket inside, so two occurrences never overlap and a
// replacement (a private-use character) never completes another code: replacing every occurrence
// in one pass gives what replacing the codes one after the other gives.
constexpr std::array<Emoticon, 25> kEmoticons{{
    // clang-format off
    {u"[呵呵]", 0xE056}, {u"[嘻嘻]", 0xE057}, {u"[哈哈]", 0xE415}, {u"[爱你]", 0xE418},
    {u"[泪]", 0xE411},   {u"[怒]", 0xE416},   {u"[汗]", 0xE108},   {u"[衰]", 0xE107},
    {u"[花心]", 0xE106}, {u"[鼓掌]", 0xE41F}, {u"[失望]", 0xE058}, {u"[亲亲]", 0xE417},
    {u"[耶]", 0xE011},   {u"[弱]", 0xE421},   {u"[good]", 0xE00E}, {u"[不要]", 0xE00F},
    {u"[ok]", 0xE420},   {u"[蛋糕]", 0xE34B}, {u"[心]", 0xE022},   {u"[伤心]", 0xE023},
    {u"[钟]", 0xE026},   {u"[猪头]", 0xE10B}, {u"[话筒]", 0xE03C}, {u"[月亮]", 0xE04C},
    {u"[太阳]", 0xE04A},
    // clang-format on
}};

constexpr qsizetype kLongestCode = 6; // "[good]"

// The emoji of the code that `candidate` ("[" ... "]") spells, ignoring case as QString does; 0
// when it spells none.
char16_t emoticonFor(QStringView candidate)
{
    for (const Emoticon& row : kEmoticons) {
        const QStringView code(row.code);
        if (code.size() == candidate.size() && candidate.compare(code, Qt::CaseInsensitive) == 0)
            return row.emoji;
    }
    return 0;
}

} // namespace

QString AppUtil::replaceWeiboEmotionsToEmoji(const QString& text)
{
    qsizetype open = text.indexOf(QLatin1Char('['));
    if (open < 0)
        return text;
    QString result;
    qsizetype copied = 0;
    while (open >= 0) {
        // The code starting here ends at the first bracket after it, within the longest code.
        qsizetype end = open + 1;
        const qsizetype limit = std::min(text.size(), open + kLongestCode);
        while (end < limit && text[end] != QLatin1Char(']') && text[end] != QLatin1Char('['))
            ++end;
        if (end < limit && text[end] == QLatin1Char(']')) {
            if (const char16_t emoji = emoticonFor(QStringView(text).mid(open, end - open + 1))) {
                if (result.isNull())
                    result.reserve(text.size());
                result.append(QStringView(text).mid(copied, open - copied));
                result.append(QChar(emoji));
                copied = end + 1;
                open = text.indexOf(QLatin1Char('['), copied);
                continue;
            }
        }
        open = text.indexOf(QLatin1Char('['), open + 1);
    }
    if (copied == 0)
        return text;
    result.append(QStringView(text).mid(copied));
    return result;
}

QString AppUtil::devicePlatform() { return kit::hardwareModel(); }

QString AppUtil::weiboDisplayText(const QVariantMap& status)
{
    return replaceWeiboEmotionsToEmoji(DecodeEntities(kit::str(status, QStringLiteral("text"))));
}

QString AppUtil::quotedWeiboText(const QVariantMap& quotedStatus)
{
    return QStringLiteral("@%1：%2").arg(
        kit::str(kit::rec(quotedStatus, QStringLiteral("user")), QStringLiteral("screen_name")),
        weiboDisplayText(quotedStatus));
}

QString AppUtil::repliedWeiboText(const QVariantMap& commentedStatus)
{
    const QString text = weiboDisplayText(commentedStatus);
    return text.isEmpty() ? text : QStringLiteral("回复：") + text;
}

QString AppUtil::stringWithNewUUID() { return kit::newUuidString(); }

QString AppUtil::networkFailedMessage() { return QStringLiteral("联网失败，请检查您的网络是否正常"); }
