// Row heights of the post and comment lists, checked against the text height the real font
// gives, so the tests hold for any font metrics while the formulas stay exact.
#include "AppUtilMetrics.h"
#include "text/EmojiMapping.h"
#include "text/Font.h"
#include "text/Label.h"
#include "Record.h"
#include "text/Text.h"
#include "views/View.h"

#include <QList>
#include <gtest/gtest.h>

namespace {

const QString kShort = QStringLiteral("今天天气不错");
const QString kLong = QStringLiteral(
    "周末和朋友们去了城郊的湿地公园，湖边的芦苇已经开始泛黄，远处的白鹭一群一群地飞起来，"
    "我们沿着木栈道走了差不多两个小时，拍了很多照片，回来的路上还在小镇上吃了一碗热腾腾的米粉，"
    "感觉整个人都放松了下来，下个月还想再去一次，看看秋天最美的样子。");
const QString kVeryLong = kLong + kLong + kLong;

double measured(const QString& text, double width)
{
    return kit::sizeWithFont(kit::emojiDisplayText(text), kit::Font::systemFontOfSize(18), QSizeF(width, 1000),
                             kit::LineBreakMode::CharacterWrap)
        .height();
}

QVariantMap status(const QString& text, bool picture)
{
    QVariantMap r{{"id", "11"}, {"text", text}, {"user", QVariantMap{{"screen_name", "小明"}}}};
    if (picture)
        r.insert("thumbnail_pic", "http://127.0.0.1:1/t.jpg");
    return r;
}

QString quoted(const QVariantMap& q)
{
    return QStringLiteral("@%1：%2").arg(kit::str(kit::rec(q, "user"), "screen_name"), kit::str(q, "text"));
}

int textHeight(const QVariantMap& r) { return kit::intValue(r.value("weiboTextHeight")); }
int quoteHeight(const QVariantMap& r) { return kit::intValue(r.value("weiboRTAreaHeight")); }

} // namespace

TEST(RowHeight, PostWithPictureAndOneLineHasTheMinimumTextHeight)
{
    ASSERT_LT(measured(kShort, 288), 100);
    QVariantMap r = status(kShort, true);
    EXPECT_EQ(AppUtil::calcHeightForWeibo(r), 172);
    EXPECT_EQ(r.value("weiboTextHeight").toString(), "100");
    EXPECT_EQ(kit::rec(r, "calculatedInfo"), (QVariantMap{{"weiboHasPic", "1"}}));
    EXPECT_FALSE(r.contains("weiboRTAreaHeight"));
}

TEST(RowHeight, PostTextHeightIsTheMeasuredHeightCutToAnInteger)
{
    struct Case { QString text; bool picture; double width; };
    const Case cases[] = {
        {kShort, false, 380},
        {kLong, false, 380},
        {kVeryLong, true, 288},  // taller than the picture: the text decides
        {QString(), false, 380},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(10).toStdString());
        const double m = measured(c.text, c.width);
        if (c.picture) {
            ASSERT_GE(m, 100);
        }
        QVariantMap r = status(c.text, c.picture);
        const int expected = int(m);
        EXPECT_EQ(AppUtil::calcHeightForWeibo(r), expected + 72);
        EXPECT_EQ(textHeight(r), expected);
        EXPECT_EQ(r.value("weiboTextHeight").toString(), QString::number(expected));
    }
}

TEST(RowHeight, MeasuredTextIsLimitedToAThousandPoints)
{
    QString huge;
    for (int i = 0; i < 6; ++i)
        huge += kVeryLong;
    QVariantMap r = status(huge, false);
    const int h = AppUtil::calcHeightForWeibo(r) - 72;
    EXPECT_LE(h, 1000);
    EXPECT_GT(h, 1000 - kit::Font::systemFontOfSize(18).lineHeight());
}

TEST(RowHeight, QuotedAreaFollowsItsPictureAndText)
{
    struct Case { QString text; bool picture; };
    const Case cases[] = {{kShort, true}, {kShort, false}, {kVeryLong, true}, {kLong, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.left(10).toStdString() + (c.picture ? " pic" : ""));
        QVariantMap q = status(c.text, c.picture);
        QVariantMap r = status(kShort, false);
        r.insert("retweeted_status", q);
        const double m = measured(quoted(q), c.picture ? 278 : 350);
        const int area = c.picture && m < 100 ? 145 : int(m) + 45;
        const int own = int(measured(kShort, 380));
        EXPECT_EQ(AppUtil::calcHeightForWeibo(r), own + 72 + area);
        EXPECT_EQ(quoteHeight(r), area);
        EXPECT_EQ(kit::rec(r, "calculatedInfo").contains("weiboRTHasPic"), c.picture);
        EXPECT_FALSE(kit::rec(r, "calculatedInfo").contains("weiboHasPic"));
    }
}

TEST(RowHeight, QuotedPostWithoutAuthorIsMeasuredWithAnEmptyName)
{
    QVariantMap r = status(kShort, false);
    r.insert("retweeted_status", QVariantMap{{"text", kLong}});
    AppUtil::calcHeightForWeibo(r);
    EXPECT_EQ(quoteHeight(r), int(measured(QStringLiteral("@：") + kLong, 350)) + 45);
}

TEST(RowHeight, EachCallReplacesTheCalculatedInfo)
{
    QVariantMap r = status(kShort, true);
    AppUtil::calcHeightForWeibo(r);
    r.remove("thumbnail_pic");
    AppUtil::calcHeightForWeibo(r);
    EXPECT_TRUE(kit::rec(r, "calculatedInfo").isEmpty());
    EXPECT_EQ(textHeight(r), int(measured(kShort, 380)));
}

TEST(RowHeight, EmoticonsAreMeasuredAsTheEmojiTheyBecome)
{
    const QString withCodes = QStringLiteral("[哈哈][心][太阳]好开心[good]");
    const QString replaced = AppUtil::replaceWeiboEmotionsToEmoji(withCodes);
    ASSERT_NE(replaced, withCodes);
    QVariantMap r = status(withCodes, false);
    AppUtil::calcHeightForWeibo(r);
    EXPECT_EQ(textHeight(r), int(measured(replaced, 380)));
    EXPECT_GT(textHeight(r), 0);
}

TEST(RowHeight, CommentWithoutStatus)
{
    QVariantMap c{{"text", kLong}};
    const int h = int(measured(kLong, 380));
    EXPECT_EQ(AppUtil::calcHeightForMyComment(c), h + 72);
    EXPECT_EQ(textHeight(c), h);
    EXPECT_TRUE(c.contains("calculatedInfo"));
    EXPECT_TRUE(kit::rec(c, "calculatedInfo").isEmpty());
    EXPECT_FALSE(c.contains("weiboRTAreaHeight"));
}

TEST(RowHeight, CommentOnAStatus)
{
    struct Case { QVariantMap status; int area; };
    const Case cases[] = {
        {QVariantMap{{"id", "5"}}, 45},
        {QVariantMap{{"text", kLong}}, int(measured(kLong, 350) + 45)},
    };
    for (const Case& k : cases) {
        QVariantMap c{{"text", kShort}, {"status", k.status}};
        const int total = AppUtil::calcHeightForMyComment(c);
        EXPECT_EQ(quoteHeight(c), k.area);
        EXPECT_EQ(total, int(measured(kShort, 380)) + 72 + k.area);
        EXPECT_EQ(kit::rec(c, "calculatedInfo").value("cellHeight").toString(), QString::number(total));
    }
}

TEST(RowHeight, HeightsLandInTheListsOwnRecords)
{
    QList<QVariantMap> items{status(kShort, true), status(kLong, false)};
    for (QVariantMap& r : items)
        AppUtil::calcHeightForWeibo(r);
    EXPECT_EQ(items[0].value("weiboTextHeight").toString(), "100");
    EXPECT_TRUE(items[1].contains("calculatedInfo"));
}

TEST(StackTitleBar, BuildsTheBarAndTitlesIt)
{
    auto panel = std::make_shared<kit::View>(QRectF(0, 0, 477, 700));
    panel->addSubview(std::make_shared<kit::View>(QRectF(0, 0, 10, 10)));
    AppUtil::initStackTitleBarAtView(panel);
    const kit::ViewPtr bar = panel->subviews().back();
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 477, 35));
    auto label = std::dynamic_pointer_cast<kit::Label>(panel->viewWithTag(20110927));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->superview(), bar.get());
    EXPECT_EQ(label->frame(), QRectF(10, 0, 457, 35));
    EXPECT_EQ(label->shadowOffset(), QSizeF(0, 1));
    EXPECT_TRUE(label->backgroundColor().isClear());

    AppUtil::setStackTitle(QStringLiteral("我的主页"), panel);
    EXPECT_EQ(label->text(), QStringLiteral("我的主页"));
}

TEST(StackTitleBar, TitleWithoutABarChangesNothing)
{
    auto panel = std::make_shared<kit::View>(QRectF(0, 0, 477, 700));
    auto other = std::make_shared<kit::Label>(QRectF(0, 0, 100, 20));
    other->setText(QStringLiteral("别的"));
    panel->addSubview(other);
    AppUtil::setStackTitle(QStringLiteral("标题"), panel);
    EXPECT_EQ(other->text(), QStringLiteral("别的"));
    EXPECT_EQ(panel->subviews().size(), 1u);
}
