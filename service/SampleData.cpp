#include "SampleData.h"

#include "Pictures.h"

#include <QHash>
#include <QStringList>

#include <algorithm>
#include <numeric>
#include <random>

namespace service {

// addUsers matches these rows to the personas by user id and copies login and password from them.
// The extra accounts never pass through that lookup, so they get no login here.
const SampleLogin kSampleLogins[] = {
    // clang-format off
    {"official@corvane.test", "official123", 1000000001},
    {"demo@corvane.test", "demo123", 1000000002},
    {"friend@corvane.test", "friend123", 1000000003},
    {"travel@corvane.test", "travel123", 1000000004},
    {"food@corvane.test", "food123", 1000000005},
    {"tech@corvane.test", "tech123", 1000000006},
    {"photo@corvane.test", "photo123", 1000000007},
    {"books@corvane.test", "books123", 1000000008},
    {"run@corvane.test", "run123", 1000000009},
    {"music@corvane.test", "music123", 1000000010},
    // clang-format on
};
// Computed from the array, so it follows when a row is added or removed.
const int kSampleLoginCount = int(sizeof kSampleLogins / sizeof kSampleLogins[0]);

namespace {

constexpr qint64 kDay = 24 * 3600;
constexpr qint64 kTravel = 1000000004, kFood = 1000000005, kTech = 1000000006, kPhoto = 1000000007, kBooks = 1000000008,
                 kRun = 1000000009, kMusic = 1000000010;
// The extra accounts are numbered upwards from here, 24 of them: 1000000101 to 1000000124.
// addPosts tests `author >= kFirstExtra` to tell them from the main accounts, so a main account's
// id has to stay below this value.
constexpr qint64 kFirstExtra = 1000000101;

// Template for one main account. The texts are UTF-8 literals, turned into QStrings in addUsers.
struct Persona {
    qint64 id;
    const char* screenName;
    const char* location;
    const char* gender;
    const char* description;
    bool verified;
    // Must not be empty: originalText and addArchive draw an index from it without checking.
    QStringList sentences;
    // Put in front of a sentence by originalText, which does check for an empty list.
    QStringList topics;
};

// The order here becomes the order of m_mainIds, which random draws index into. Moving a persona
// therefore changes the authors, mentions and follows that come out for the same seed.
QList<Persona> mainPersonas()
{
    return {
        // clang-format off
        {kOfficialAccountId, "科凡微博客户端", "北京 海淀区", "m",
         "Corvane HD 官方帐号。使用问题和建议欢迎发微博告诉我们。", true,
         {"Corvane HD 1.1.0 版本发布啦！支持多帐号切换，欢迎大家升级体验。",
          "小贴士：向右拖动面板，可以回到上一层浏览的内容。",
          "感谢大家的反馈，我们正在优化图片加载速度，下个版本见。",
          "小贴士：发微博时点一下表情按钮，就能插入各种表情。",
          "周末愉快！今天凌晨服务器维护了半小时，给大家带来不便，抱歉。",
          "新功能预告：频道里可以看到编辑精选的优质内容。",
          "小贴士：下拉列表可以刷新，拉到底部会自动加载更多。",
          "谢谢所有参与内测的朋友，你们的建议让客户端越来越好用。",
          "小贴士：在设置里可以添加多个帐号，随时切换。",
          "横屏竖屏都能用，旋转一下试试看。"},
         {"#新版本#", "#使用小贴士#"}},
        {kDemoAccountId, "演示用户", "上海 徐汇区", "f", "热爱生活，喜欢拍照和美食。", false,
         {"今天终于把书架整理好了，周末的下午阳光正好。",
          "早上在地铁上看完了一本小说，结局有点意外。",
          "新买的咖啡豆味道不错，有点坚果的香气。",
          "加班到九点，回家路上买了一个烤红薯，幸福感满满。",
          "周末去郊外爬山，山顶的风景太美了。",
          "第一次尝试做红烧肉，居然成功了！",
          "下雨天最适合窝在家里听歌看电影。",
          "楼下新开了一家面馆，牛肉面分量很足。",
          "今天学会了一个新的拍照构图技巧，迫不及待想去试试。",
          "给阳台的多肉换了新盆，希望它们长得更好。",
          "和老同学约了周末聚餐，好久不见了。",
          "早睡早起第三天，感觉精神好多了。"},
         {"#周末去哪儿#", "#随手拍#", "#今日美食#"}},
        {kFriendAccountId, "小伙伴阿明", "浙江 杭州", "m", "杭州土著，爱骑行，爱足球。", false,
         {"西湖边散步，荷花开得正好。",
          "今天公司团建，玩了一下午密室逃脱，太刺激了。",
          "有没有人推荐几部好看的纪录片？",
          "终于把拖了很久的报告写完了，奖励自己一杯奶茶。",
          "晚上和朋友去吃了火锅，辣得直冒汗。",
          "给自己定个小目标：每周读一本书。",
          "刚看完一场球赛，最后一分钟绝杀，太精彩了！",
          "杭州的秋天真舒服，桂花香飘满城。",
          "周末打算去骑行，有一起的吗？",
          "今天的晚霞美得不像话，可惜手机拍不出来。"},
         {"#周末去哪儿#", "#每日一笑#"}},
        {kTravel, "旅行日记_小舟", "四川 成都", "f", "背包走过三十个城市，还在路上。", true,
         {"在稻城亚丁的第三天，雪山在阳光下闪闪发光。",
          "大理古城的早晨很安静，适合一个人慢慢走。",
          "推荐一条徒步路线：从虎跳峡上段走到中途客栈，风景绝美。",
          "坐了十二个小时的绿皮火车，窗外的风景一直在变。",
          "青海湖边的油菜花开了，一望无际的金黄色。",
          "在鼓浪屿迷路了，却意外发现一家很棒的书店。",
          "旅行的意义，大概就是遇见不一样的自己。",
          "凌晨四点起床看日出，等待是值得的。",
          "敦煌的夜空，星星多得数不过来。",
          "整理了一份西藏旅行的准备清单，需要的朋友可以看看。"},
         {"#旅行的意义#", "#周末去哪儿#", "#随手拍#"}},
        {kFood, "吃货研究所", "广东 广州", "m", "每天研究一道菜，吃遍大街小巷。", true,
         {"广州早茶必点：虾饺、烧卖、叉烧包，你最爱哪一样？",
          "今天试做了芒果班戟，奶油一定要打发到位。",
          "深夜食堂第十期：一碗热腾腾的云吞面。",
          "教大家一个小窍门：煮饺子的时候加点盐，皮不容易破。",
          "成都的串串香，一口一个停不下来。",
          "自制酸梅汤，夏天喝最解暑。",
          "在老街发现一家开了三十年的糖水铺，双皮奶很正宗。",
          "周末做了一桌家常菜，番茄炒蛋永远是第一个被吃光的。",
          "今天的早餐：煎饼果子加两个鸡蛋。",
          "秋天到了，又到了吃大闸蟹的季节。"},
         {"#今日美食#", "#深夜食堂#"}},
        {kTech, "科技前沿观察", "广东 深圳", "m", "关注科技与生活，每天分享一点新东西。", true,
         {"新一代平板的屏幕刷新率提升明显，滑动列表更流畅了。",
          "开源社区又发布了一个很实用的数据库工具，值得关注。",
          "关于手机续航：其实后台刷新才是耗电大户。",
          "今天体验了一下最新的语音助手，识别准确率提高了不少。",
          "程序员的快乐：代码一次编译通过。",
          "聊聊为什么加密连接很重要：你的密码不应该明文传输。",
          "C++ & Qt 开发心得：信号和槽用起来真方便。",
          "推荐一本书《代码大全》，书里说\"先让它工作，再让它更好\"。",
          "推荐几本适合入门的编程书，新手也能看懂。",
          "智能手表的健康监测功能越来越实用了。"},
         {"#科技早知道#"}},
        {kPhoto, "摄影师老陈", "北京 东城区", "m", "用镜头记录城市的温度。", false,
         {"胡同里的午后，光影刚刚好。",
          "用手机也能拍出好照片，关键在于光线和构图。",
          "今天的故宫，红墙黄瓦配蓝天。",
          "扫街偶遇一只橘猫，它很配合地看向了镜头。",
          "长曝光拍的车流，城市的脉搏。",
          "清晨的薄雾笼罩着湖面，像一幅水墨画。",
          "人像摄影小技巧：让模特自然地聊天，表情会更放松。",
          "黑白照片总有一种特别的故事感。",
          "雨后的街道，倒影很有意思。",
          "这周的作业：用五十毫米定焦拍一组街头人物。"},
         {"#随手拍#", "#摄影#"}},
        {kBooks, "读书会的猫", "江苏 南京", "f", "一只爱看书的猫，每周组织一次读书会。", false,
         {"本周共读《平凡的世界》第二部，大家读到哪里了？",
          "读书笔记：真正的自由，是在所有时候都能控制自己。",
          "推荐一本散文集，适合睡前慢慢读。",
          "图书馆的角落是我最喜欢的地方。",
          "今天读完了一本关于宋朝历史的书，收获很多。",
          "读书会下周六下午两点，地点还是老地方。",
          "纸质书和电子书，你更喜欢哪一种？",
          "有些书年轻时读不懂，过几年再读才明白。",
          "在旧书摊淘到一本八十年代的诗集，品相很好。",
          "今天的书签是一片银杏叶。"},
         {"#读书打卡#"}},
        {kRun, "城市跑者Lily", "上海 浦东新区", "f", "跑步是最好的冥想。", false,
         {"今天晨跑十公里，配速五分半，状态不错。",
          "报名了明年春天的半程马拉松，开始备赛！",
          "跑步的时候听播客，时间过得特别快。",
          "雨天跑步也别有一番滋味，就是鞋子湿透了。",
          "分享一下拉伸动作，跑完一定要做。",
          "滨江跑道的夜景太美了，一边跑一边看。",
          "坚持跑步一百天，体重轻了，心情也好了。",
          "新跑鞋到了，缓震效果很棒。",
          "周末约跑，有没有上海的小伙伴？",
          "跑完步来一碗豆浆油条，完美的周日早晨。"},
         {"#晨跑打卡#"}},
        {kMusic, "音乐电台FM", "湖北 武汉", "m", "每晚十点，陪你听歌。", true,
         {"今晚十点的节目，我们聊聊那些陪伴我们长大的老歌。",
          "单曲循环了一整天，这首歌的前奏太好听了。",
          "周末的音乐节你们去了吗？现场气氛超级棒。",
          "推荐一张适合下雨天听的专辑。",
          "古筝和电子乐的结合，意外地和谐。",
          "深夜电台：今天想对谁说一声谢谢？",
          "听众来信：一首歌让我想起了大学时光。",
          "新歌速递：本周最值得一听的五首歌。",
          "钢琴曲配一杯热茶，工作效率翻倍。",
          "民谣总是能唱出生活里最细腻的情感。"},
         {"#好歌推荐#"}},
        // clang-format on
    };
}

const QStringList kExtraAdjectives = {"爱笑的", "安静的", "快乐的", "认真的", "迷路的", "早起的"};
const QStringList kExtraNouns = {"小鱼", "橘子", "企鹅", "大树"};
const QStringList kExtraCities = {"北京 朝阳区", "上海 静安区", "广东 深圳", "浙江 宁波", "湖南 长沙", "陕西 西安"};
const QStringList kEverydaySentences = {"今天天气不错，出门走走。",       "上班路上堵车了，又要迟到了。",
                                        "周五啦，终于可以休息两天。",     "刚吃完午饭，有点犯困。",
                                        "这首歌好好听，推荐给大家。",     "有人知道附近哪里有好吃的小吃吗？",
                                        "晚安，明天又是新的一天。",       "今天运动了一个小时，出了一身汗。",
                                        "看了一部老电影，还是那么感人。", "好久没有这么开心了。"};

const QStringList kEmoticons = {"[哈哈]", "[good]", "[嘻嘻]", "[爱你]", "[鼓掌]", "[心]",   "[太阳]", "[月亮]",
                                "[呵呵]", "[泪]",   "[汗]",   "[耶]",   "[ok]",   "[蛋糕]", "[围观]", "[威武]"};
const QStringList kRepostReasons = {
    "说得太对了[good]", "收藏了，回头试试", "哈哈哈哈[哈哈]", "好美！[爱你]", "同感",         "学习了[鼓掌]",
    "推荐大家看看",     "周末就去",         "mark一下",       "这个必须转",   "[心][心][心]", ""};
const QStringList kComments = {"好棒！[good]",     "哈哈哈[哈哈]",   "看起来好好吃",     "同意楼上",
                               "什么时候一起去？", "拍得真好[鼓掌]", "学到了，谢谢分享", "羡慕[泪]",
                               "加油！",           "求地址",         "太美了[爱你]",     "我也想去",
                               "说得有道理",       "沙发！",         "好可爱[嘻嘻]",     "周末约起来",
                               "收藏了",           "真不错[ok]",     "支持一下",         "好久不见，最近怎么样？"};
const QStringList kReplies = {"是的，下次一起", "谢谢[嘻嘻]", "哈哈，你也是",
                              "地址私信你了",   "好呀好呀",   "必须的[good]"};

// The sample's channels, each the home timeline of one of these accounts.
constexpr int kSampleChannelCount = 4;
const QPair<const char*, qint64> kChannelAccounts[kSampleChannelCount] = {
    {"旅行频道", kTravel}, {"美食频道", kFood}, {"科技频道", kTech}, {"摄影频道", kPhoto}};

// The channel at `index` (from 0): the sample's four first, then more of the same accounts
// with a number in the title.
void addSampleChannel(Store& store, int index)
{
    // Wraps round the four accounts: index 5 gives 5 % 4 = 1, the food account again, under the
    // title "美食频道 6".
    const auto& [title, account] = kChannelAccounts[index % kSampleChannelCount];
    QString name = QString::fromUtf8(title);
    if (index >= kSampleChannelCount)
        name += QStringLiteral(" %1").arg(index + 1);
    // The channel gets a token issued for its account. The thumbnail seed depends on the index
    // rather than the account, so repeated accounts still get different seeds.
    store.addChannel(name, account, store.issueToken(account), channelThumbnail(quint32(101 + index)));
}

class Seeder {
public:
    Seeder(Store& store, const QString& baseUrl, qint64 now, int archivePosts)
        : m_store(store), m_baseUrl(baseUrl), m_now(now), m_archivePosts(archivePosts)
    {
    }

    void run()
    {
        // Users come first because the later steps need m_mainIds and m_extraIds. The archive goes
        // in before the posts so that its older entries get the smaller ids, and the unread marks
        // come last because they are set from comments and mentions already stored.
        addUsers();
        addFollows();
        addGroups();
        addArchive();
        addPosts();
        addComments();
        addFavorites();
        addDirectMessages();
        addChannels();
        setUnreadMarks();
    }

private:
    int roll(int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(m_rng)); }
    bool chance(int percent) { return roll(100) < percent; }
    template <typename T> const T& pick(const QList<T>& list) { return list.at(roll(int(list.size()))); }

    // An id that addUsers has not registered yields an empty name.
    QString nameOf(qint64 id) const { return m_names.value(id); }

    void addUsers()
    {
        for (const Persona& p : mainPersonas()) {
            NewUser u;
            u.id = p.id;
            for (const SampleLogin& login : kSampleLogins)
                if (login.userId == p.id) {
                    u.login = QString::fromLatin1(login.login);
                    u.password = QString::fromLatin1(login.password);
                }
            u.profile = User{p.id,
                             QString::fromUtf8(p.screenName),
                             QString::fromUtf8(p.location),
                             QString::fromUtf8(p.description),
                             QString(),
                             QString::fromLatin1(p.gender),
                             p.verified,
                             m_now - (400 + roll(1100)) * kDay};
            m_store.addUser(u);
            m_names.insert(p.id, u.profile.screenName);
            m_sentences.insert(p.id, p.sentences);
            m_topics.insert(p.id, p.topics);
            m_mainIds.append(p.id);
        }
        int index = 0;
        for (const QString& adjective : kExtraAdjectives) {
            for (const QString& noun : kExtraNouns) {
                const qint64 id = kFirstExtra + index;
                NewUser u;
                u.id = id;
                u.profile = User{id,
                                 adjective + noun,
                                 kExtraCities.at(index % kExtraCities.size()),
                                 QStringLiteral("路过的人，偶尔发发微博。"),
                                 QString(),
                                 index % 2 ? QStringLiteral("f") : QStringLiteral("m"),
                                 false,
                                 m_now - (30 + roll(700)) * kDay};
                m_store.addUser(u);
                m_names.insert(id, u.profile.screenName);
                m_sentences.insert(id, kEverydaySentences);
                m_extraIds.append(id);
                ++index;
            }
        }
        for (const qint64 id : m_mainIds + m_extraIds) {
            const AvatarPair avatar = sampleAvatar(quint32(id));
            m_store.setAvatar(id, avatar.large, avatar.small);
        }
    }

    // Dates the follow a whole number of hours back. With the default of 60 days the roll is 0 to
    // 1439, so it lands between 1 and 1440 hours ago and never in the future.
    void follow(qint64 from, qint64 to, qint64 daysAgoMax = 60)
    {
        m_store.follow(from, to, m_now - 3600 - roll(int(daysAgoMax * 24)) * 3600);
    }

    void addFollows()
    {
        // The key is the follower, the list holds the accounts it follows. Links to and from the
        // extra accounts are added below.
        const QHash<qint64, QList<qint64>> follows = {
            {kDemoAccountId, {kFriendAccountId, kTravel, kFood, kTech, kPhoto, kBooks, kRun, kMusic}},
            {kFriendAccountId, {kDemoAccountId, kOfficialAccountId, kTravel, kFood, kRun, kMusic, kPhoto}},
            {kTravel, {kPhoto, kFood, kRun, kOfficialAccountId}},
            {kFood, {kTravel, kPhoto}},
            {kTech, {kOfficialAccountId, kMusic, kBooks}},
            {kPhoto, {kTravel, kFood, kDemoAccountId}},
            {kBooks, {kMusic, kTech, kDemoAccountId}},
            {kRun, {kDemoAccountId, kFriendAccountId, kTravel}},
            {kMusic, {kBooks, kRun}},
            {kOfficialAccountId, {kTech}},
        };
        for (auto it = follows.begin(); it != follows.end(); ++it)
            for (const qint64 to : it.value())
                follow(it.key(), to);
        // The demo account follows more than one page of people and has more than one page of
        // followers, two of them new since yesterday.
        for (int i = 0; i < 15; ++i)
            follow(kDemoAccountId, m_extraIds.at(i));
        // The first two extras follow 3 and 8 hours ago, which is later than the Followers mark
        // that setUnreadMarks puts one day back.
        for (int i = 0; i < m_extraIds.size(); ++i) {
            const qint64 extra = m_extraIds.at(i);
            if (i < 2)
                m_store.follow(extra, kDemoAccountId, m_now - 3600 * (3 + i * 5));
            else
                follow(extra, kDemoAccountId);
            // Three independent draws, so the same account can come up twice or be the demo
            // account again; a pair may be requested more than once.
            for (int k = 0; k < 3; ++k)
                follow(extra, pick(m_mainIds));
        }
        // Takes three separate blocks of five extras: positions 0 to 4, 5 to 9 and 10 to 14.
        for (int i = 0; i < 5; ++i) {
            follow(kTravel, m_extraIds.at(i));
            follow(kFood, m_extraIds.at(5 + i));
            follow(kTech, m_extraIds.at(10 + i));
        }
    }

    void addGroups()
    {
        const auto group = [&](qint64 owner, const char* name, const char* description, QList<qint64> members) {
            const qint64 id = m_store.addGroup(
                Group{0, owner, QString::fromUtf8(name), QString::fromUtf8(description), m_now - roll(200) * kDay});
            for (const qint64 m : members)
                m_store.addGroupMember(id, m);
        };
        group(kDemoAccountId, "同学", "大学同学和老朋友",
              {kFriendAccountId, kRun, kBooks, m_extraIds.at(0), m_extraIds.at(1), m_extraIds.at(2), m_extraIds.at(3)});
        group(kDemoAccountId, "美食与旅行", "吃喝玩乐", {kFood, kTravel, kPhoto});
        group(kDemoAccountId, "科技资讯", "", {kTech, kMusic, m_extraIds.at(11), m_extraIds.at(12)});
        group(kFriendAccountId, "好友", "", {kDemoAccountId, kRun});
    }

    QString linkText()
    {
        // Leaves out characters that are easily confused: l, o, I, O, 0 and 1.
        static const QString letters = QStringLiteral("abcdefghijkmnpqrstuvwxyzABCDEFGHJKLMNPQRSTUVWXYZ23456789");
        QString code;
        for (int i = 0; i < 6; ++i)
            code += letters.at(roll(int(letters.size())));
        return m_baseUrl + QStringLiteral("/s/") + code;
    }

    // Never returns the author's own name. An author other than the demo and friend accounts gets
    // the demo account at 30 percent outright, and can still hit it in the draw below. The demo
    // account skips the first test, as it would otherwise mention itself.
    QString mentionFor(qint64 author)
    {
        // Friends mention the demo account most, so its mentions timeline has something to show.
        if (author == kFriendAccountId || (author != kDemoAccountId && chance(30)))
            return nameOf(kDemoAccountId);
        qint64 other = pick(m_mainIds);
        // Ends because m_mainIds holds more than one account.
        while (other == author)
            other = pick(m_mainIds);
        return nameOf(other);
    }

    QString originalText(qint64 author)
    {
        QString text = pick(m_sentences.value(author));
        const QStringList topics = m_topics.value(author);
        if (!topics.isEmpty() && chance(25))
            text = pick(topics) + text;
        if (chance(author == kFriendAccountId ? 45 : 15))
            text =
                (chance(50) ? QString()
                            : pick(QStringList{QStringLiteral("你看"), QStringLiteral("推荐给")}) + QLatin1Char(' ')) +
                QLatin1Char('@') + mentionFor(author) + QLatin1Char(' ') + text;
        if (chance(35))
            text += pick(kEmoticons);
        if (chance(10))
            text += QStringLiteral(" 详情：") + linkText();
        return text;
    }

    // Older posts than the sample's (from two weeks back on, with smaller ids), by the main
    // accounts, for long paging runs. A generator of their own leaves the rest of the sample data
    // as it is without them.
    void addArchive()
    {
        // Zero or a negative count means no archive, and then its pictures are not stored either.
        if (m_archivePosts <= 0)
            return;
        std::mt19937 rng(19491001);
        // Hides the member of the same name, so the draws below use the local generator. pick and
        // chance must not be used in this method: they would draw from m_rng and change the rest
        // of the sample.
        const auto roll = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        QStringList pictures;
        // Eight pictures are stored once and shared by the posts, so the number of pictures does
        // not grow with the archive.
        for (quint32 i = 0; i < 8; ++i) {
            const PictureSet set = samplePictures(5003 * (i + 1));
            pictures.append(m_store.addPicture(set.large, set.middle, set.thumbnail));
        }
        // Counts down so that the oldest post is stored first. Posts are half an hour apart and
        // the last is exactly 14 days old; with 1000 posts the first lies 999 x 1800 s, about 20.8
        // days, before that.
        for (int i = m_archivePosts - 1; i >= 0; --i) {
            Status s;
            s.userId = m_mainIds.at(roll(int(m_mainIds.size())));
            s.createdAt = m_now - 14 * kDay - qint64(i) * 1800;
            const QStringList& sentences = m_sentences[s.userId];
            s.text = sentences.at(roll(int(sentences.size())));
            if (roll(3) == 0)
                s.text += kEmoticons.at(roll(int(kEmoticons.size())));
            if (roll(5) == 0)
                s.pictureId = pictures.at(roll(int(pictures.size())));
            s.sourceName = QStringLiteral("网页版");
            s.sourceUrl = m_baseUrl + QStringLiteral("/client");
            // Not added to m_posts, so the archive receives no reposts, comments or favourites
            // from the steps below.
            m_store.addStatus(s);
        }
    }

    void addPosts()
    {
        struct Plan {
            qint64 author;
            qint64 at;
        };
        QList<Plan> plans;
        for (const qint64 id : m_mainIds)
            for (int i = 0; i < 24; ++i)
                plans.append({id, 0});
        for (const qint64 id : m_extraIds)
            for (int i = 0, n = 2 + roll(3); i < n; ++i)
                plans.append({id, 0});
        for (Plan& p : plans) {
            // Most posts are recent: the timeline should look alive on first start.
            const double u = std::uniform_real_distribution<double>(0, 1)(m_rng);
            p.at = m_now - 600 - qint64(u * u * 12 * kDay);
        }
        // A few posts from the last hour, for the "minutes ago" times.
        for (int i = 0; i < 6; ++i)
            plans[i * 7].at = m_now - 120 - i * 500;
        std::sort(plans.begin(), plans.end(), [](const Plan& a, const Plan& b) { return a.at < b.at; });

        int pictureSeed = 1;
        for (const Plan& plan : plans) {
            Status s;
            s.userId = plan.author;
            s.createdAt = plan.at;
            s.sourceName =
                pick(QStringList{QStringLiteral("网页版"), QStringLiteral("手机客户端"), QStringLiteral("Corvane HD")});
            s.sourceUrl = m_baseUrl + QStringLiteral("/client");
            const bool repost = m_posts.size() > 20 && chance(16);
            if (repost) {
                // Recent posts get reposted, those with a picture more often.
                qsizetype targetIndex = m_posts.size() - 1 - roll(std::min<int>(int(m_posts.size()), 60));
                if (chance(45)) {
                    for (qsizetype i = m_posts.size() - 1; i >= 0 && i > m_posts.size() - 80; --i)
                        if (!m_posts.at(i).pictureId.isEmpty() && m_posts.at(i).userId != plan.author && chance(30)) {
                            targetIndex = i;
                            break;
                        }
                }
                const Status& target = m_posts.at(targetIndex);
                if (target.userId == plan.author)
                    continue;
                QString reason = pick(kRepostReasons);
                if (target.retweetedId) {
                    // A repost of a repost quotes the original and keeps the chain in its text,
                    // when that still fits.
                    s.retweetedId = target.retweetedId;
                    const QString chain = reason + QStringLiteral("//@%1:%2").arg(nameOf(target.userId), target.text);
                    if (chain.size() <= 140)
                        reason = chain;
                } else {
                    s.retweetedId = target.id;
                }
                s.text = reason.isEmpty() ? QStringLiteral("转发微博") : reason;
            } else {
                s.text = originalText(plan.author);
                if (chance(plan.author >= kFirstExtra ? 10 : 24)) {
                    const PictureSet set = samplePictures(quint32(pictureSeed++ * 7919));
                    s.pictureId = m_store.addPicture(set.large, set.middle, set.thumbnail);
                }
                if (plan.author == kTravel && chance(40)) {
                    s.latitude = 29.6 + roll(600) / 100.0;
                    s.longitude = 91.1 + roll(900) / 100.0;
                }
            }
            s.id = m_store.addStatus(s);
            m_posts.append(s);
        }
        // A feedback post from the demo account to the official one, the newest post of all
        // (ids grow with time, so it is dated after everything above).
        Status feedback;
        feedback.userId = kDemoAccountId;
        feedback.createdAt = m_now - 60;
        feedback.text =
            QStringLiteral("@科凡微博客户端 #科凡微博HD反馈# 版本:1.1.0 横屏的时候能不能把图片显示得再大一点？[呵呵]");
        feedback.sourceName = QStringLiteral("Corvane HD");
        feedback.sourceUrl = m_baseUrl + QStringLiteral("/client");
        feedback.id = m_store.addStatus(feedback);
        m_posts.append(feedback);
    }

    // Works in two passes. The first plans the comments post by post, with replies pointing at
    // other plans by index; the second stores them in order of time, when the id of the comment
    // being answered is known.
    void addComments()
    {
        struct Plan {
            qint64 statusId;
            qint64 author;
            qint64 at;
            int replyTo; // index into plans, -1 for none
            QString text;
        };
        QList<Plan> plans;
        for (const Status& post : m_posts) {
            const bool demoPost = post.userId == kDemoAccountId;
            // Posts of the demo account always get comments, 1 to 4 of them; about 55 percent of
            // the others get 1 to 3.
            if (!demoPost && !chance(55))
                continue;
            // Where this post's comments begin in plans, so that `first + roll(i)` below picks an
            // earlier comment on the same post.
            const int first = int(plans.size());
            const int n = 1 + roll(demoPost ? 4 : 3);
            for (int i = 0; i < n; ++i) {
                Plan p;
                p.statusId = post.id;
                p.author = demoPost && i == 0 ? kFriendAccountId : (chance(60) ? pick(m_mainIds) : pick(m_extraIds));
                // An ordinary comment never comes from the post's own author, who appears only in
                // the replies below.
                if (p.author == post.userId)
                    p.author = post.userId == kDemoAccountId ? kRun : kDemoAccountId;
                // The inner minimum keeps the comment at least 30 seconds in the past, the outer
                // maximum keeps it after its post. For a post made 60 seconds ago the minimum may
                // give now - 130, which is then raised to now - 59.
                p.at = std::max(post.createdAt + 1,
                                std::min(post.createdAt + 60 + roll(36 * 3600), m_now - 30 - roll(300)));
                p.replyTo = -1;
                p.text = pick(kComments);
                if (i > 0 && chance(35)) {
                    // The post's author answers an earlier comment.
                    const int target = first + roll(i);
                    // The author does not answer their own comment. The 120 seconds guarantee that
                    // the reply is later than its target even when its time is capped at now - 20.
                    if (plans[target].author != post.userId && plans[target].at < m_now - 120) {
                        p.author = post.userId;
                        p.replyTo = target;
                        p.at = std::min(plans[target].at + 60 + roll(3 * 3600), m_now - 20);
                        p.text = QStringLiteral("回复@%1:%2").arg(nameOf(plans[target].author), pick(kReplies));
                    }
                }
                plans.append(p);
            }
        }
        // Sorts indices instead of the plans themselves, because replyTo holds positions in plans
        // that moving them would break.
        QList<int> order(plans.size());
        std::iota(order.begin(), order.end(), 0);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return plans[a].at < plans[b].at; });
        QHash<int, qint64> ids;
        for (const int index : order) {
            const Plan& p = plans[index];
            Comment c;
            c.statusId = p.statusId;
            c.userId = p.author;
            c.createdAt = p.at;
            c.text = p.text;
            c.sourceName = QStringLiteral("手机客户端");
            c.sourceUrl = m_baseUrl + QStringLiteral("/client");
            // A reply is dated later than its target, so the target has already been stored and
            // its id is in the map. Other comments carry 0.
            c.replyCommentId = p.replyTo >= 0 ? ids.value(p.replyTo) : 0;
            ids.insert(index, m_store.addComment(c));
        }
    }

    void addFavorites()
    {
        int added = 0;
        // Goes back from the newest post in steps of 1 to 6 until 12 favourites are stored or the
        // posts run out. The demo account's own posts are passed over and do not count.
        for (qsizetype i = m_posts.size() - 1; i >= 0 && added < 12; i -= 1 + roll(6)) {
            if (m_posts.at(i).userId != kDemoAccountId && m_store.addFavorite(kDemoAccountId, m_posts.at(i).id))
                ++added;
        }
        // Five independent draws; the same post may come up more than once.
        for (int i = 0; i < 5; ++i)
            m_store.addFavorite(kFriendAccountId, pick(m_posts).id);
    }

    void addDirectMessages()
    {
        m_store.addDirectMessage(kFriendAccountId, kDemoAccountId, QStringLiteral("周末一起去骑行吗？"),
                                 m_now - 3 * kDay);
        m_store.addDirectMessage(kDemoAccountId, kFriendAccountId, QStringLiteral("好啊，几点出发？"),
                                 m_now - 3 * kDay + 600);
        m_store.addDirectMessage(kPhoto, kDemoAccountId, QStringLiteral("你上次拍的照片很有感觉。"), m_now - 2 * kDay);
        m_store.addDirectMessage(kOfficialAccountId, kDemoAccountId, QStringLiteral("感谢反馈，我们会认真考虑。"),
                                 m_now - kDay);
    }

    void addChannels()
    {
        // Uses indices 0 to 3, so these titles carry no number, and ensureSampleChannels can carry
        // on from the next index.
        for (int i = 0; i < kSampleChannelCount; ++i)
            addSampleChannel(m_store, i);
    }

    void setUnreadMarks()
    {
        // Everything read, except a few new comments and mentions of the demo account.
        for (const qint64 id : m_mainIds) {
            for (const UnreadKind kind :
                 {UnreadKind::Comments, UnreadKind::Mentions, UnreadKind::DirectMessages, UnreadKind::Followers})
                m_store.resetUnread(id, kind);
        }
        const QList<Comment> comments = m_store.commentsToMe(kDemoAccountId, Paging{0, 0, 1, 4});
        if (comments.size() == 4)
            m_store.setUnreadMark(kDemoAccountId, UnreadKind::Comments, comments.last().id);
        const QList<Status> mentions = m_store.mentions(kDemoAccountId, Paging{0, 0, 1, 3});
        if (mentions.size() == 3)
            m_store.setUnreadMark(kDemoAccountId, UnreadKind::Mentions, mentions.last().id);
        m_store.setUnreadMark(kDemoAccountId, UnreadKind::Followers, m_now - kDay);
    }

    Store& m_store;
    QString m_baseUrl;
    // Seconds since the epoch, fixed for the whole run, so limits such as "at least 30 seconds
    // ago" hold between the steps.
    qint64 m_now;
    int m_archivePosts;
    // The fixed seed makes a repeated run draw the same number sequence.
    std::mt19937 m_rng{20111209};
    // Both id lists are in order of creation.
    QList<qint64> m_mainIds;
    QList<qint64> m_extraIds;
    QHash<qint64, QString> m_names;
    QHash<qint64, QStringList> m_sentences;
    // Filled for the main accounts; a lookup for an extra account gives an empty list.
    QHash<qint64, QStringList> m_topics;
    // What addPosts stored, reposts included, oldest first and with the ids the store assigned.
    QList<Status> m_posts;
};

} // namespace

// Takes the number of channels present as the next index and leaves those as they are; a count
// already reached adds nothing. With 4 present and a count of 6 it adds "旅行频道 5" and "美食频道 6".
void ensureSampleChannels(Store& store, int count)
{
    store.db().transaction([&] {
        for (int i = int(store.channels().size()); i < count; ++i)
            addSampleChannel(store, i);
    });
}

void seedSampleData(Store& store, const QString& baseUrl, qint64 now, int archivePosts)
{
    // The seeded mark is written in the same transaction as the data it vouches for. It records
    // the base URL that the generated links and source addresses start with.
    store.db().transaction([&] {
        Seeder(store, baseUrl, now, archivePosts).run();
        store.markSeeded(baseUrl);
    });
}

} // namespace service
