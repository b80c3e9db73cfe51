// Row heights of the post and comment lists, against values worked out by hand: the system font
// at 18 points lays out lines 26.0625 points high, so one line measures 26.0625, two 52.125,
// four 104.25, five 130.3125; Chinese characters are 18 points wide, so a line of 380 points holds
// 21 of them, 350 holds 19, 288 holds 16 and 278 holds 15.
#include "Record.h"
#include "common/AppUtilMetrics.h"
#include "text/Font.h"
#include "text/Label.h"
#include "views/View.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

namespace {

const QString kTen = QStringLiteral("山间小路旁边开满野花"); // ten characters, no punctuation
const QString kOneLine = QStringLiteral("今天天气不错");
const QString kThirty = kTen.repeated(3); // two lines at every width used
const QString kSixty = kTen.repeated(6);  // four lines at 288
const QString kQuoter = QStringLiteral("小明");

// Builds a post as a list would hold it. The presence of thumbnail_pic alone makes it a post with
// a picture; a quoted post is added by the tests that need one.
QVariantMap status(const QString& text, bool picture)
{
    QVariantMap r{{"id", "11"}, {"text", text}, {"user", QVariantMap{{"screen_name", kQuoter}}}};
    if (picture)
        r.insert("thumbnail_pic", "http://127.0.0.1:1/t.jpg");
    return r;
}

// This and quoteHeight read what a measuring call has written into the record, so the measuring
// must come first.
int textHeight(const QVariantMap& r) { return kit::intValue(r.value("weiboTextHeight")); }
int quoteHeight(const QVariantMap& r) { return kit::intValue(r.value("weiboRTAreaHeight")); }

} // namespace

// The expected heights below are multiples of this value cut down to whole points: 52.125 becomes
// 52 and 104.25 becomes 104. If this test fails, look at the font before the height rules.
TEST(RowHeight, TheHandWorkedFiguresRestOnTheFontsLineHeight)
{
    EXPECT_DOUBLE_EQ(kit::Font::systemFontOfSize(18).lineHeight(), 26.0625);
}

// The longest text has 1000 characters, 48 lines at 21 a line. The limit of a thousand points
// leaves room for 38 of them, 38 × 26.0625 = 990.375, as a 39th would reach 1016.
TEST(RowHeight, PostText)
{
    // The row is the text height plus 72: 26 gives 98, and no text gives 72. A picture raises the
    // text height to at least 100, so one line gives 172, while four lines at 104 exceed the
    // picture and give 176.
    struct Case {
        const char* name;
        QString text;
        bool picture;
        int textHeight;
        int rowHeight;
    } const cases[] = {
        {"one line beside a picture takes the picture's height", kOneLine, true, 100, 172},
        {"one line", kOneLine, false, 26, 98},
        {"two lines", kThirty, false, 52, 124},
        {"four lines beside a picture are taller than it", kSixty, true, 104, 176},
        {"no text", QString(), false, 0, 72},
        // As emoji the twelve codes fit one line; as codes they would take two.
        {"emoticons measured as the emoji they become", QStringLiteral("[哈哈]").repeated(12), false, 26, 98},
        // Decoded, each fits one line; as they come, each would take two.
        {"entities decoded: ampersand", kTen + QStringLiteral("山间小路旁边开满A&amp;B"), false, 26, 98},
        // clang-format off
        {"entities decoded: markup and quotes",
         QStringLiteral("看图&lt;img src=&quot;a.png&quot;&gt;") + kTen, false, 26, 98},
        // clang-format on
        {"at most a thousand points: 38 lines", kTen.repeated(100), false, 990, 1062},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Measuring writes its results into the record it is given, so each case works on its own.
        QVariantMap r = status(c.text, c.picture);
        EXPECT_EQ(AppUtil::calcHeightForWeibo(r), c.rowHeight);
        EXPECT_EQ(r.value("weiboTextHeight").toString(), QString::number(c.textHeight));
        // The whole map is compared, so an unexpected extra entry fails as well as a missing one.
        const QVariantMap info = c.picture ? QVariantMap{{"weiboHasPic", "1"}} : QVariantMap();
        EXPECT_EQ(kit::rec(r, "calculatedInfo"), info);
        // Without a quoted post the key must be absent, not zero.
        EXPECT_FALSE(r.contains("weiboRTAreaHeight"));
        // The record keeps its text as it came.
        EXPECT_EQ(kit::str(r, "text"), c.text);
    }
}

// The area is the quoted text's height plus 45, with the same minimum of 100 beside a picture: 26
// gives 71, 52 gives 97 and a picture gives 145. Sixty characters fill exactly four lines of 15,
// so the author prefix pushes them to a fifth, and 130 + 45 = 175.
TEST(RowHeight, QuotedArea)
{
    // The quoted area measures "@小明：" and the text: 3 characters more on the first line.
    struct Case {
        const char* name;
        QVariantMap quoted;
        int area;
        bool quotedPicture;
    } const cases[] = {
        {"two lines beside a picture take the picture's area", status(kTen + kTen, true), 145, true},
        {"two lines", status(kTen + kTen, false), 97, false},
        {"one line", status(kTen, false), 71, false},
        {"five lines beside a picture are taller than it", status(kSixty, true), 175, true},
        {"entities decoded: one line, not two",
         status(QStringLiteral("看图&lt;img src=&quot;a.png&quot;&gt;山"), false), 71, false},
        // "@：" and 18 characters are wider than 350 points; the 18 characters alone are not.
        {"a quoted post without its author keeps the prefix", QVariantMap{{"text", kTen + kTen.left(8)}}, 97, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap r = status(kOneLine, false);
        r.insert("retweeted_status", c.quoted);
        // The outer post is one line without a picture, 26 + 72 = 98, and the area is added on
        // top.
        EXPECT_EQ(AppUtil::calcHeightForWeibo(r), 98 + c.area);
        EXPECT_EQ(quoteHeight(r), c.area);
        EXPECT_EQ(textHeight(r), 26);
        // The quoted post's picture has its own key and must not mark the outer post as having
        // one.
        EXPECT_EQ(kit::rec(r, "calculatedInfo").contains("weiboRTHasPic"), c.quotedPicture);
        EXPECT_FALSE(kit::rec(r, "calculatedInfo").contains("weiboHasPic"));
        // Results go into the outer record only; the quoted one stays as it came.
        EXPECT_EQ(kit::rec(r, "retweeted_status"), c.quoted);
    }
}

TEST(RowHeight, QuotedTextShowsTheAuthorAndTheDecodedText)
{
    const QVariantMap q{{"text", QStringLiteral("A&amp;B &quot;引号&quot; &lt;img src=x&gt; [哈哈]")},
                        {"user", QVariantMap{{"screen_name", kQuoter}}}};
    EXPECT_EQ(AppUtil::quotedWeiboText(q), QStringLiteral("@小明：A&B \"引号\" <img src=x> ") + QChar(0xE415));
    EXPECT_EQ(AppUtil::weiboDisplayText(QVariantMap{{"text", QStringLiteral("&amp;lt;")}}), QStringLiteral("&lt;"));
}

// Lists measure the same record repeatedly, so an entry from an earlier call must not survive:
// once the picture is gone, its mark disappears and the height drops from 100 to 26.
TEST(RowHeight, EachCallReplacesTheCalculatedInfo)
{
    QVariantMap r = status(kOneLine, true);
    AppUtil::calcHeightForWeibo(r);
    r.remove("thumbnail_pic");
    AppUtil::calcHeightForWeibo(r);
    EXPECT_TRUE(kit::rec(r, "calculatedInfo").isEmpty());
    EXPECT_EQ(textHeight(r), 26);
}

TEST(RowHeight, ARowMeasuredBeforeIsMeasuredAgainWhenWhatItDependsOnChanges)
{
    // Each change, made to a row measured (and asked again) before, must give the height of a
    // row that came with the changed parts; changes in place reach the record's own values.
    auto quotedOf = [](QVariantMap& r) -> QVariantMap& {
        // data() on a non-const QVariant gives its own storage, so the change reaches the nested
        // map without a new value being inserted in the record. The cast is valid only while the
        // entry really holds a QVariantMap, as every row here does when its change runs.
        return *static_cast<QVariantMap*>(r["retweeted_status"].data());
    };
    // The starting row is 98 + 71 = 169. For example, a picture on the quoted post makes it 98 +
    // 145 = 243, and removing the text makes it 72 + 71 = 143. The last case puts equal text in a
    // separate buffer, so the height must depend on the characters, not on where they are stored.
    struct Case {
        const char* name;
        std::function<void(QVariantMap&)> change;
        bool changesHeight = true;
    } const cases[] = {
        {"a new text", [](QVariantMap& r) { r.insert("text", kSixty); }},
        {"the text changed in place", [](QVariantMap& r) { static_cast<QString*>(r["text"].data())->append(kSixty); }},
        {"the text taken away", [](QVariantMap& r) { r.remove("text"); }},
        {"a picture added", [](QVariantMap& r) { r.insert("thumbnail_pic", "http://127.0.0.1:1/p.jpg"); }},
        {"the quoted post taken away", [](QVariantMap& r) { r.remove("retweeted_status"); }},
        {"a new quoted post", [](QVariantMap& r) { r.insert("retweeted_status", status(kSixty, false)); }},
        {"the quoted text changed in place", [&](QVariantMap& r) { quotedOf(r).insert("text", kSixty); }},
        {"a picture added to the quoted post in place",
         [&](QVariantMap& r) { quotedOf(r).insert("thumbnail_pic", "http://127.0.0.1:1/q.jpg"); }},
        {"the quoted author renamed in place",
         // clang-format off
         [&](QVariantMap& r) { quotedOf(r).insert("user", QVariantMap{{"screen_name", kTen + kTen}}); }},
        {"the same text again in a string of its own", [](QVariantMap& r) { r.insert("text", QString(kOneLine.data(), kOneLine.size())); }, false},
        // clang-format on
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap r = status(kOneLine, false);
        r.insert("retweeted_status", status(kTen, false));
        AppUtil::calcHeightForWeibo(r);
        // The second, unchanged call gives a result kept from the first one the chance to be used
        // before the change is made.
        const int before = AppUtil::calcHeightForWeibo(r);
        c.change(r);
        const int height = AppUtil::calcHeightForWeibo(r);

        QVariantMap fresh;
        // Only the source fields are copied. Carrying over the written heights would let an
        // outdated result agree with itself.
        for (const char* key : {"id", "text", "user", "thumbnail_pic", "retweeted_status"})
            if (r.contains(QLatin1String(key)))
                fresh.insert(QLatin1String(key), r.value(QLatin1String(key)));
        EXPECT_EQ(height, AppUtil::calcHeightForWeibo(fresh));
        // Makes sure the change really matters; otherwise an outdated height would pass unnoticed.
        if (c.changesHeight) {
            EXPECT_NE(height, before);
        }
        EXPECT_EQ(textHeight(r), textHeight(fresh));
        if (fresh.contains("retweeted_status")) {
            EXPECT_EQ(quoteHeight(r), quoteHeight(fresh));
        }
        EXPECT_EQ(kit::rec(r, "calculatedInfo"), kit::rec(fresh, "calculatedInfo"));
        EXPECT_EQ(AppUtil::calcHeightForWeibo(r), height) << "asked again unchanged";
    }
}

TEST(RowHeight, Comments)
{
    struct Case {
        const char* name;
        QVariantMap comment;
        int textHeight;
        int area; // -1: no status, no quoted area
        int rowHeight;
    } const cases[] = {
        {"without a status", QVariantMap{{"text", kThirty}}, 52, -1, 124},
        {"on a status without text", QVariantMap{{"text", kThirty}, {"status", QVariantMap{{"id", "5"}}}}, 52, 45, 169},
        {"on a one-line status", QVariantMap{{"text", kOneLine}, {"status", QVariantMap{{"text", kTen}}}}, 26, 71, 169},
        // Decoded, it fits one line; as it comes, it would take two.
        {"entities decoded", QVariantMap{{"text", kTen + QStringLiteral("山间小路旁边开满A&amp;B")}}, 26, -1, 98},
        // The area measures "回复：" and the text: 17 characters fit one line of 350 points, 20 do not.
        {"the status line with its prefix",
         QVariantMap{{"text", kOneLine}, {"status", QVariantMap{{"text", kTen + kTen.left(7)}}}}, 26, 97, 195},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QVariantMap c = k.comment;
        EXPECT_EQ(AppUtil::calcHeightForMyComment(c), k.rowHeight);
        EXPECT_EQ(textHeight(c), k.textHeight);
        ASSERT_TRUE(c.contains("calculatedInfo"));
        if (k.area < 0) {
            EXPECT_FALSE(c.contains("weiboRTAreaHeight"));
            EXPECT_TRUE(kit::rec(c, "calculatedInfo").isEmpty());
        } else {
            EXPECT_EQ(quoteHeight(c), k.area);
            EXPECT_EQ(kit::rec(c, "calculatedInfo").value("cellHeight").toString(), QString::number(k.rowHeight));
        }
    }
}

TEST(RowHeight, HeightsLandInTheListsOwnRecords)
{
    QList<QVariantMap> items{status(kOneLine, true), status(kThirty, false)};
    // The loop takes references, so the results are written into the list's own elements; a loop
    // over copies would lose them.
    for (QVariantMap& r : items)
        AppUtil::calcHeightForWeibo(r);
    EXPECT_EQ(items[0].value("weiboTextHeight").toString(), "100");
    EXPECT_EQ(items[1].value("weiboTextHeight").toString(), "52");
    EXPECT_TRUE(items[1].contains("calculatedInfo"));
}

TEST(StackTitleBar, BuildsTheBarAndTitlesIt)
{
    auto panel = std::make_shared<kit::View>(QRectF(0, 0, 477, 700));
    // An earlier subview shows that the bar is added after, and so above, what the panel already
    // holds.
    panel->addSubview(std::make_shared<kit::View>(QRectF(0, 0, 10, 10)));
    AppUtil::initStackTitleBarAtView(panel);
    const kit::ViewPtr bar = panel->subviews().back();
    EXPECT_EQ(bar->frame(), QRectF(0, 0, 477, 35));
    // The lookup starts at the panel but the label sits inside the bar, so it has to search deeper
    // than the direct subviews.
    auto label = std::dynamic_pointer_cast<kit::Label>(panel->viewWithTag(20110927));
    ASSERT_TRUE(label);
    EXPECT_EQ(label->superview(), bar.get());
    // Ten points are left free at each side: 477 - 20 = 457.
    EXPECT_EQ(label->frame(), QRectF(10, 0, 457, 35));
    EXPECT_EQ(label->shadowOffset(), QSizeF(0, 1));
    EXPECT_TRUE(label->backgroundColor().isClear());

    AppUtil::setStackTitle(QStringLiteral("我的主页"), panel);
    EXPECT_EQ(label->text(), QStringLiteral("我的主页"));
}

// The panel has a label, but not the bar's. Setting a title must neither write into that label nor
// build a bar, so the panel still has one subview.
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
