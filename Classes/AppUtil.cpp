#include "AppUtil.h"

#include "Device.h"
#include "Record.h"
#include "Uuid.h"
#include "util.h"

#include <array>

namespace {

struct Emoticon {
    const char16_t* code;
    char16_t emoji; // a private-use code point that the emoji font draws
};

// Applied in this order; "[花心]" and "[伤心]" come before "[心]" but cannot contain it anyway,
// since the bracket of a code is never inside another code.
constexpr std::array<Emoticon, 25> kEmoticons{{
    {u"[呵呵]", 0xE056}, {u"[嘻嘻]", 0xE057}, {u"[哈哈]", 0xE415}, {u"[爱你]", 0xE418},
    {u"[泪]", 0xE411},   {u"[怒]", 0xE416},   {u"[汗]", 0xE108},   {u"[衰]", 0xE107},
    {u"[花心]", 0xE106}, {u"[鼓掌]", 0xE41F}, {u"[失望]", 0xE058}, {u"[亲亲]", 0xE417},
    {u"[耶]", 0xE011},   {u"[弱]", 0xE421},   {u"[good]", 0xE00E}, {u"[不要]", 0xE00F},
    {u"[ok]", 0xE420},   {u"[蛋糕]", 0xE34B}, {u"[心]", 0xE022},   {u"[伤心]", 0xE023},
    {u"[钟]", 0xE026},   {u"[猪头]", 0xE10B}, {u"[话筒]", 0xE03C}, {u"[月亮]", 0xE04C},
    {u"[太阳]", 0xE04A},
}};

} // namespace

QString AppUtil::replaceWeiboEmotionsToEmoji(const QString& text)
{
    QString result = text;
    for (const Emoticon& row : kEmoticons)
        result.replace(QString::fromUtf16(row.code), QString(QChar(row.emoji)), Qt::CaseInsensitive);
    return result;
}

QString AppUtil::devicePlatform()
{
    return kit::hardwareModel();
}

QString AppUtil::weiboDisplayText(const QVariantMap& status)
{
    return replaceWeiboEmotionsToEmoji(DecodeEntities(kit::str(status, QStringLiteral("text"))));
}

QString AppUtil::quotedWeiboText(const QVariantMap& quotedStatus)
{
    return QStringLiteral("@%1：%2")
        .arg(kit::str(kit::rec(quotedStatus, QStringLiteral("user")), QStringLiteral("screen_name")),
             weiboDisplayText(quotedStatus));
}

QString AppUtil::stringWithNewUUID()
{
    return kit::newUuidString();
}
