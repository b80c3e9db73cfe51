#include "ListFixture.h"

#include <QDateTime>

namespace {

const char* const kSentences[] = {
    "今天下班路上看到了特别美的晚霞，整个天空都被染成了橘红色。",
    "新开的那家面馆味道真不错，牛肉面的汤头很浓，价格也实惠。",
    "周末带孩子去了科技馆，他对机器人展区特别感兴趣，玩了一下午。",
    "最近在读一本关于城市历史的书，才知道我们住的这条街已经有三百年了。",
    "早上跑步五公里，坚持第二十一天，感觉身体状态越来越好。",
    "地铁上有位大爷在看报纸，旁边的小朋友一直在偷看他的漫画版。",
    "项目终于上线了，团队连续加班两周，今晚一起去吃火锅庆祝！",
    "雨后的公园空气特别清新，湖面上有几只鸭子在悠闲地游来游去。",
    "推荐一部纪录片，讲的是深海生物，画面太震撼了。",
    "和老同学聚会，大家聊起大学时候的趣事，笑得停不下来。",
    "阳台上种的番茄终于红了，虽然只有三个，但是特别有成就感。",
    "The weather is great today, going hiking with friends.",
};
const char* const kEmoticons[] = {"[哈哈]", "[心]", "[太阳]", "[good]", "[泪]", "[鼓掌]", "[蛋糕]", "[月亮]"};
// Colour emoji as the compose picker and other clients put them in a text.
const char* const kColourEmoji[] = {"😀", "🎉", "👍", "🌸", "☕", "😂", "❤️", "🐱"};
const char* const kNames[] = {"城市观察者", "小林同学", "面包与咖啡", "跑步的阿杰", "读书笔记",
                              "旅行的猫",   "科技前沿", "张大厨",     "摄影爱好者", "一只程序员"};
// The draw for the source uses a literal 3, so it must change along with this array; the other
// tables are indexed by their own size.
const char* const kSources[] = {"网页", "平板客户端", "手机客户端"};

// A fixed sequence (no random state), so every run lays out the same rows.
unsigned next(unsigned& state)
{
    // Unsigned arithmetic wraps by definition, so the sequence is the same everywhere. The result,
    // 0 to 32767, comes from the upper bits because the low bits of such a generator repeat after
    // short periods.
    state = state * 1103515245u + 12345u;
    return (state >> 16) & 0x7fff;
}

QString text(unsigned& state, int minChars, int maxChars)
{
    // Both ends are included: 10 and 140 give 10 + (draw % 131). Lengths are in UTF-16 units, so
    // most emoji count as two.
    const int target = minChars + int(next(state) % unsigned(maxChars - minChars + 1));
    QString out;
    while (out.size() < target) {
        out += QString::fromUtf8(kSentences[next(state) % std::size(kSentences)]);
        if (next(state) % 4 == 0)
            out += QString::fromUtf8(kEmoticons[next(state) % std::size(kEmoticons)]);
        if (next(state) % 4 == 0)
            out += QString::fromUtf8(kColourEmoji[next(state) % std::size(kColourEmoji)]);
    }
    out.truncate(target);
    if (!out.isEmpty() && out.back().isHighSurrogate())
        out.chop(1); // never half an emoji
    return out;
}

// The kind becomes a path segment, such as "/avatar/3.png", and the benchmark recognises avatars
// by that segment.
QString picture(const QString& base, int i, const char* kind)
{
    return QStringLiteral("%1/%2/%3.png").arg(base, kind).arg(i);
}

QVariantMap user(unsigned& state, const QString& base)
{
    // Id, name and avatar all follow from one index, so a repeated author is the same in each
    // post.
    const int who = int(next(state) % std::size(kNames));
    return QVariantMap{{"id", QString::number(2000 + who)},
                       {"screen_name", QString::fromUtf8(kNames[who])},
                       {"profile_image_url", picture(base, who, "avatar")}};
}

} // namespace

QList<QVariantMap> makeListFixture(int count, const QString& pictureBase)
{
    QList<QVariantMap> posts;
    unsigned state = 20240601;
    const QDateTime base = QDateTime::fromSecsSinceEpoch(1700000000);
    for (int i = 0; i < count; ++i) {
        // Newest first: row 3 has id 899997 and a time 30 minutes before row 0.
        QVariantMap post{
            {"id", QString::number(900000 - i)},
            {"created_at", base.addSecs(-600 * i).toString(QStringLiteral("ddd MMM dd HH:mm:ss +0800 yyyy"))},
            {"text", text(state, 10, 140)},
            {"user", user(state, pictureBase)},
            {"source", QVariantMap{{"a", QString::fromUtf8(kSources[next(state) % 3])}}}};
        if (next(state) % 10 < 3)
            post.insert("thumbnail_pic", picture(pictureBase, i, "thumb"));
        if (next(state) % 10 < 4) {
            QVariantMap quoted{{"id", QString::number(500000 - i)},
                               {"text", text(state, 20, 140)},
                               {"user", user(state, pictureBase)}};
            if (next(state) % 10 < 5)
                quoted.insert("thumbnail_pic", picture(pictureBase, i, "quoted"));
            post.insert("retweeted_status", quoted);
        }
        if (next(state) % 10 < 8)
            post.insert("crNum", QVariantMap{{"rt", QString::number(next(state) % 500)},
                                             {"comments", QString::number(next(state) % 200)}});
        posts.append(post);
    }
    return posts;
}

// Lists a thumbnail and a quoted picture for every row, whether or not its post has one, which
// avoids replaying the draws. A count of 12 gives 10 avatars + 24 pictures = 34 addresses.
QStringList listFixturePictureURLs(int count, const QString& pictureBase)
{
    QStringList urls;
    for (int who = 0; who < int(std::size(kNames)); ++who)
        urls << picture(pictureBase, who, "avatar");
    for (int i = 0; i < count; ++i)
        urls << picture(pictureBase, i, "thumb") << picture(pictureBase, i, "quoted");
    return urls;
}
