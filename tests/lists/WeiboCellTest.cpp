// The post cell: where its picture views go for each kind of record, the counts it keeps, the
// narrow-thumbnail rule, avatar taps, and what its drawing view draws where.
#include "cells/WeiboCell.h"
#include "Record.h"
#include "common/AppUtilMetrics.h"
#include "controls/Button.h"
#include "images/Image.h"
#include "text/Font.h"
#include "views/Painter.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>

#include <cmath>

namespace {

// Builds post records by hand and checks the cell and its drawing view against them. A record
// first goes through AppUtil::calcHeightForWeibo, which writes the measured heights into it, and
// then to setInfo. View positions are compared as exact frames, while drawn content is rendered
// into a transparent bitmap and looked for as ink in chosen areas. Expected positions are worked
// out from the heights stored in the record, so they follow the font in use.
const QString kOwnPic = QStringLiteral("http://127.0.0.1:9/own.jpg");
// Differs from the own picture's address, so a test can tell which of the two the cell chose.
const QString kQuotedPic = QStringLiteral("http://127.0.0.1:9/quoted.jpg");

// quotedPicture counts only together with quote, because the picture goes into the quoted record.
QVariantMap post(bool picture, bool quote, bool quotedPicture)
{
    QVariantMap r{{"id", "42"},
                  {"text", QStringLiteral("一条普通的微博，写了几句话。")},
                  {"created_at", "Tue Nov 14 22:13:20 +0800 2023"},
                  {"user", QVariantMap{{"screen_name", "作者"}, {"profile_image_url", "http://127.0.0.1:9/a.jpg"}}},
                  {"source", QVariantMap{{"a", "网页"}}}};
    if (picture)
        r.insert("thumbnail_pic", kOwnPic);
    if (quote) {
        QVariantMap q{{"text", QStringLiteral("被转发的原文")}, {"user", QVariantMap{{"screen_name", "原作者"}}}};
        if (quotedPicture)
            q.insert("thumbnail_pic", kQuotedPic);
        r.insert("retweeted_status", q);
    }
    // The tests read weiboTextHeight back from the record, so the measuring has to happen before
    // it is returned.
    AppUtil::calcHeightForWeibo(r);
    return r;
}

struct Cell {
    WeiboCellPtr cell = std::make_shared<WeiboCell>(kit::TableViewCellStyle::Default, "itemCell");
    kit::ViewPtr tagged(int tag) { return cell->contentView()->viewWithTag(tag); }
    // Gives null when the tagged view is missing or of another type. The tests use the result
    // without asking, so a cell must have built its thumbnail.
    std::shared_ptr<UIImageViewWithCache> thumbnail()
    {
        return std::dynamic_pointer_cast<UIImageViewWithCache>(tagged(WeiboCell::ThumbnailTag));
    }
    kit::ViewPtr frameView() { return tagged(WeiboCell::PictureFrameTag); }
};

// The drawing view rendered into a transparent bitmap of the row's size.
QImage render(WeiboCellView& view, double height)
{
    // The frame comes first because drawRect is given the view's bounds.
    view.setFrame(QRectF(0, 0, 477, height));
    QImage image(477, int(height), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels. Starting from full transparency is what lets inkIn take
    // alpha as a sign of drawing.
    image.fill(Qt::transparent);
    QPainter qp(&image);
    kit::Painter painter(qp);
    view.drawRect(painter, view.bounds());
    return image;
}

// Tells whether a pixel in the area has an alpha above 40 of 255, so the faintest edges of
// smoothed glyphs don't count as ink.
bool inkIn(const QImage& image, const QRect& area)
{
    // Clipping keeps pixel() inside the bitmap. An area wholly outside becomes empty, the loops
    // don't run and the answer is false.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (qAlpha(image.pixel(x, y)) > 40)
                return true;
    return false;
}

// Keeps each reported row in order, so a missing call, a doubled call and a wrong row all show in
// one comparison.
class AvatarTaps : public WeiboCellDelegate {
public:
    std::vector<int> rows;
    void onUserAvatarTouched(int row) override { rows.push_back(row); }
};

} // namespace

// No record is set here: these are the views as the constructor leaves them, with the picture
// frame hidden until a record asks for it.
TEST(WeiboCell, BuildsItsViews)
{
    Cell c;
    EXPECT_EQ(c.cell->theContentView()->tag(), WeiboCell::DrawingViewTag);
    EXPECT_EQ(c.tagged(WeiboCell::AvatarTag)->frame(), QRectF(12, 11, 46, 46));
    EXPECT_TRUE(c.frameView()->isHidden());
    EXPECT_EQ(c.thumbnail()->contentMode(), kit::ContentMode::ScaleAspectFill);
    EXPECT_TRUE(c.thumbnail()->clipsToBounds());
    EXPECT_TRUE(c.cell->backgroundView());
    EXPECT_TRUE(c.cell->selectedBackgroundView());
}

TEST(WeiboCell, PictureViewsFollowTheRecord)
{
    struct Case {
        const char* name;
        bool picture, quote, quotedPicture;
        bool shown;
        QString url;
        bool frameBelowText;
    };
    const Case cases[] = {
        {"own picture", true, false, false, true, kOwnPic, false},
        {"both pictures: only the own one", true, true, true, true, kOwnPic, false},
        {"quoted picture", false, true, true, true, kQuotedPic, true},
        {"quote without picture", false, true, false, false, QString(), false},
        {"plain text", false, false, false, false, QString(), false},
    };
    Cell c; // one cell for all, as a table reuses it
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        QVariantMap r = post(k.picture, k.quote, k.quotedPicture);
        c.cell->setInfo(r, 7);
        const int t = r.value("weiboTextHeight").toInt();
        EXPECT_EQ(c.thumbnail()->isHidden(), !k.shown);
        EXPECT_EQ(c.frameView()->isHidden(), !k.shown);
        if (!k.shown)
            continue;
        EXPECT_EQ(c.thumbnail()->imageURL(), QUrl(k.url));
        EXPECT_TRUE(c.thumbnail()->image()); // the placeholder until the picture comes
        const double top = k.frameBelowText ? t + 53 : 25;
        EXPECT_EQ(c.frameView()->frame(), QRectF(368, top, 105, 118));
        EXPECT_EQ(c.thumbnail()->frame(), QRectF(376, top + 26, 80, 80));
    }
    EXPECT_EQ(c.cell->row(), 7);
    auto avatar = std::dynamic_pointer_cast<kit::ImageView>(c.tagged(WeiboCell::AvatarTag));
    ASSERT_TRUE(avatar);
    EXPECT_TRUE(avatar->image());
}

TEST(WeiboCell, CountsAreKeptInTheListsRecord)
{
    Cell c;
    QVariantMap r = post(false, false, false);
    // The dictionary handed to setInfo is keyed by post id, so these counts sit under "42", the id
    // that post() gives.
    const QVariantMap counts{{"id", "42"}, {"rt", "3"}, {"comments", "5"}};
    c.cell->setInfo(r, 0, QVariantMap{{"42", counts}});
    // setInfo writes the counts into the caller's own record under crNum. That is how they outlast
    // the cell, which may show another row next.
    EXPECT_EQ(kit::rec(r, "crNum"), counts);
    EXPECT_EQ(kit::rec(c.cell->theContentView()->info(), "crNum"), counts);

    // Neither a dictionary without the post nor no dictionary at all takes them away.
    c.cell->setInfo(r, 0, QVariantMap{{"43", QVariantMap{{"rt", "9"}}}});
    EXPECT_EQ(kit::rec(r, "crNum"), counts);
    c.cell->setInfo(r, 0);
    EXPECT_EQ(kit::rec(r, "crNum"), counts);
}

TEST(WeiboCell, NarrowThumbnailsAreShownWhole)
{
    Cell c;
    QVariantMap r = post(true, false, false);
    c.cell->setInfo(r, 0);
    struct Case {
        int width;
        kit::ContentMode mode;
    };
    for (const Case& k : {Case{20, kit::ContentMode::ScaleAspectFit}, Case{30, kit::ContentMode::ScaleAspectFill}}) {
        SCOPED_TRACE(k.width);
        c.cell->setInfo(r, 0);
        QImage picture(k.width, 120, QImage::Format_ARGB32);
        picture.fill(Qt::red);
        c.thumbnail()->webImageManagerDidFinishWithImage(kit::WebImageManager::sharedManager(),
                                                         kit::Image::imageWithQImage(picture));
        EXPECT_EQ(c.thumbnail()->contentMode(), k.mode);
        EXPECT_TRUE(c.thumbnail()->image());
    }
    // The next row of a reused cell starts from aspect fill again.
    c.thumbnail()->setContentMode(kit::ContentMode::ScaleAspectFit);
    QVariantMap next = post(true, false, false);
    c.cell->setInfo(next, 1);
    EXPECT_EQ(c.thumbnail()->contentMode(), kit::ContentMode::ScaleAspectFill);
}

TEST(WeiboCell, AvatarTapsReachTheDelegateWithTheRow)
{
    Cell c;
    AvatarTaps taps;
    QVariantMap r = post(false, false, false);
    c.cell->setInfo(r, 4);
    std::shared_ptr<kit::Button> button;
    for (const kit::ViewPtr& v : c.cell->contentView()->subviews())
        if (auto b = std::dynamic_pointer_cast<kit::Button>(v))
            button = b;
    ASSERT_TRUE(button);
    EXPECT_EQ(button->frame(), QRectF(10, 10, 50, 50));
    button->sendActionsForControlEvents(kit::ControlEventTouchUpInside); // no delegate: nothing
    c.cell->setDelegate(&taps);
    button->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(taps.rows, std::vector<int>{4});
}

TEST(WeiboCellView, TheRecordItShowsAlreadyDrawsNothingAgain)
{
    Cell c;
    QVariantMap r = post(false, true, false);
    const auto view = c.cell->theContentView();
    view->setFrame(QRectF(0, 0, 477, AppUtil::calcHeightForWeibo(r)));
    c.cell->setInfo(r, 0);
    ASSERT_TRUE(view->updateContentImage());
    c.cell->setInfo(r, 0); // a reload giving the row its cell back
    EXPECT_FALSE(view->needsDisplay());
    r.insert("text", QStringLiteral("改过的微博"));
    c.cell->setInfo(r, 0);
    EXPECT_TRUE(view->needsDisplay());
}

TEST(WeiboCellView, SourceLineSitsBelowTheTextOrTheQuote)
{
    for (bool quote : {false, true}) {
        SCOPED_TRACE(quote);
        QVariantMap r = post(false, quote, false);
        const int height = AppUtil::calcHeightForWeibo(r);
        const int t = r.value("weiboTextHeight").toInt();
        const int q = kit::intValue(r.value("weiboRTAreaHeight"));
        WeiboCellView view;
        view.setInfo(r);
        const QImage image = render(view, height);
        // Together with the next check this fixes the row's height as text + quote + 72. A text of
        // 22 without a quote puts the source line at 66 in a row of 94.
        const int sourceY = t + q + 44;
        EXPECT_EQ(sourceY, height - 28);
        EXPECT_TRUE(inkIn(image, QRect(70, sourceY, 100, 16)));
        // The quote bubble starts 43 below the text area's top and ends 8 above the source line.
        EXPECT_EQ(inkIn(image, QRect(400, t + 45, 40, q - 14)), quote);
        // Looks only at posts without a quote: the five pixel rows from 6 to 2 above the source
        // line must be blank. With a quote the check passes whatever is drawn there.
        EXPECT_FALSE(inkIn(image, QRect(70, sourceY - 6, 380, 5)) && !quote);
    }
}

TEST(WeiboCellView, CountsAreDrawnOnlyWhenKnownAndEndAtTheRightEdge)
{
    QVariantMap r = post(false, false, false);
    const int height = AppUtil::calcHeightForWeibo(r);
    const int sourceY = height - 28;
    WeiboCellView view;
    view.setInfo(r);
    // The first rendering has no crNum, so the place where the counts would go must stay blank.
    EXPECT_FALSE(inkIn(render(view, height), QRect(330, sourceY, 120, 14)));
    r.insert("crNum", QVariantMap{{"rt", "12"}, {"comments", "34"}});
    view.setInfo(r);
    const QImage image = render(view, height);
    EXPECT_TRUE(inkIn(image, QRect(420, sourceY, 30, 14)));
    // The area from 451 to 476 is the rest of the 477 wide row, so the counts have to end at about
    // 450, however many digits they have.
    EXPECT_FALSE(inkIn(image, QRect(451, sourceY, 26, 14)));
}

TEST(WeiboCellView, RecordsWithMissingPartsDrawWithoutThem)
{
    const QVariantMap records[] = {
        QVariantMap{{"text", QStringLiteral("没有作者")}},
        QVariantMap{{"text", QStringLiteral("转发")},
                    {"retweeted_status", QVariantMap{{"text", QStringLiteral("原文没有作者")}}}},
        QVariantMap{{"crNum", QVariantMap{}}},
        QVariantMap{},
    };
    for (QVariantMap r : records) {
        const int height = AppUtil::calcHeightForWeibo(r);
        Cell c;
        c.cell->setInfo(r, 0, QVariantMap{});
        const QImage image = render(*c.cell->theContentView(), height);
        EXPECT_FALSE(inkIn(image, QRect(70, 10, 200, 20))); // no author name
        EXPECT_FALSE(c.tagged(WeiboCell::AvatarTag) == nullptr);
    }
}

namespace {

// The rows of `a` that differ from `b`, lowest last.
std::vector<int> differingRows(const QImage& a, const QImage& b)
{
    std::vector<int> rows;
    // Only the rows both images have are compared, and the width is taken from the first, so both
    // must be equally wide.
    for (int y = 0; y < std::min(a.height(), b.height()); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y)) {
                rows.push_back(y);
                // One differing pixel is enough; leaving the inner loop keeps each row in the list
                // once.
                break;
            }
    return rows;
}

} // namespace

TEST(WeiboCellView, TextsTakeTheLinesTheirHeightsWereMeasuredFor)
{
    const QString version =
        QStringLiteral("@科凡微博客户端 #科凡微博HD反馈# 版本:1.1.0 横屏的时候能不能把图片显示得再大一点？[呵呵]");
    const QString address = QStringLiteral(
        "看看这个 http://127.0.0.1:8080/a/very/long/path/with/many/segments/and?query=string&more=values");
    // The comma may not start a line, so "行" goes down with it.
    const QString chinese = QStringLiteral("周末打算去骑行，有一起的吗？").repeated(3);
    struct Case {
        const char* name;
        QString text;
        bool quoted;
        bool picture;
    } const cases[] = {
        {"Chinese with punctuation at a line end", chinese, false, false},
        {"Latin words and numbers among Chinese", version, false, false},
        {"a word longer than the line", address, false, true},
        {"quoted: a word longer than the line", address, true, false},
        {"quoted: Latin words and numbers among Chinese", version, true, true},
    };
    const double line = kit::Font::systemFontOfSize(18).lineHeight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap r{{"text", c.quoted ? QStringLiteral("转发") : c.text},
                      {"user", QVariantMap{{"screen_name", "作者"}}},
                      {"source", QVariantMap{{"a", "网页"}}}};
        if (c.picture && !c.quoted)
            r.insert("thumbnail_pic", kOwnPic);
        if (c.quoted) {
            QVariantMap q{{"text", c.text}, {"user", QVariantMap{{"screen_name", "小伙伴阿明"}}}};
            if (c.picture)
                q.insert("thumbnail_pic", kQuotedPic);
            r.insert("retweeted_status", q);
        }
        const int height = AppUtil::calcHeightForWeibo(r);
        const int t = r.value("weiboTextHeight").toInt();
        const int q = kit::intValue(r.value("weiboRTAreaHeight"));
        // Where the text starts and how many lines its height was measured for.
        const double top = c.quoted ? t + 59 : 35;
        const int lines = int(std::lround((c.quoted ? q - 45 : t) / line));
        EXPECT_GE(lines, 2);

        // The text's own ink: the row against the same row with that text left out.
        QVariantMap without = r;
        if (c.quoted) {
            QVariantMap q2 = kit::rec(r, "retweeted_status");
            q2.insert("text", QString());
            without.insert("retweeted_status", q2);
        } else {
            without.insert("text", QString());
        }
        WeiboCellView view;
        view.setInfo(r);
        const QImage drawn = render(view, height);
        view.setInfo(without);
        const std::vector<int> rows = differingRows(drawn, render(view, height));
        if (rows.empty()) {
            ADD_FAILURE() << "no text drawn";
            continue;
        }
        // The last measured line is drawn, and nothing below it.
        EXPECT_GT(rows.back(), top + (lines - 1) * line);
        EXPECT_LT(rows.back(), top + lines * line);
    }
}

TEST(WeiboCellView, DrawsTheTextsWithTheServicesEntitiesDecoded)
{
    const QString raw = QStringLiteral("A&amp;B 说&quot;好&quot; &lt;img src=x&gt;");
    const QString decoded = QStringLiteral("A&B 说\"好\" <img src=x>");
    for (bool quoted : {false, true}) {
        SCOPED_TRACE(quoted ? "quoted post" : "post");
        auto record = [&](const QString& text) {
            QVariantMap r{{"text", quoted ? QStringLiteral("转发") : text},
                          {"user", QVariantMap{{"screen_name", "作者"}}}};
            if (quoted)
                r.insert("retweeted_status",
                         QVariantMap{{"text", text}, {"user", QVariantMap{{"screen_name", "原作者"}}}});
            return r;
        };
        QVariantMap asItCame = record(raw);
        QVariantMap asShown = record(decoded);
        const int height = AppUtil::calcHeightForWeibo(asItCame);
        EXPECT_EQ(AppUtil::calcHeightForWeibo(asShown), height);
        WeiboCellView view;
        view.setInfo(asItCame);
        const QImage drawn = render(view, height);
        view.setInfo(asShown);
        EXPECT_EQ(drawn, render(view, height));
    }
}
