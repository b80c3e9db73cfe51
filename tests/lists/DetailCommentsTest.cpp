// The post detail's comments and favourite, the engine's replies handed in directly (nothing is
// delivered from the network while the test does not run the event loop): the page request's
// reply alone fills the list, a failed page is asked again, an empty page ends paging until the
// next reload, a new comment reloads page 1 and empties the list only when it arrives; rows are
// as high as their text measured; favourite confirmations and failures belong to their request.
#include "LoadingMoreFooterView.h"
#include "detail/WeiboDetailViewController.h"
#include "detail/WeiboReviewCell.h"

#include "presentation/MessageCenter.h"
#include "text/Font.h"

#include <Clock.h>
#include <Record.h>

#include <QImage>
#include <gtest/gtest.h>
#include <iterator>

namespace {

QVariantList comments(int count, int from = 0)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariantMap{{"id", QString::number(1000 + from + i)},
                            {"text", QStringLiteral("评论%1").arg(from + i)},
                            {"created_at", "Sat Dec 19 06:00:00 +0800 2026"},
                            {"user", QVariantMap{{"screen_name", "路人"}, {"profile_image_url", ""}}},
                            {"source", QVariantMap{{"a", "网页"}}}};
    return list;
}

class DetailComments : public ::testing::Test {
protected:
    void SetUp() override
    {
        kit::MessageCenter::defaultCenter().reset();
        detail = std::make_shared<WeiboDetailViewController>(QVariantMap{{"id", "42"}, {"text", "正文"}});
        detail->view()->setFrame(QRectF(0, 0, 477, 733));
    }
    void TearDown() override { kit::MessageCenter::defaultCenter().reset(); }

    // The reply of the request under way.
    void pageArrives(const QVariantList& page)
    {
        const QString id = detail->pageRequest();
        ASSERT_FALSE(id.isEmpty());
        detail->requestSucceeded(id);
        detail->statusesReceived(page, QXResponseComments);
    }
    void scrollToEnd()
    {
        kit::TableView& table = *detail->tableView();
        table.setContentOffset(QPointF(0, std::max(101.0, table.contentSize().height() - table.frame().height())));
    }
    // Taps the favourite button; the identifier of the request it sent.
    QString tapFavourite()
    {
        const QStringList before = detail->engine()->connectionIdentifiers();
        detail->onButtonWeiboFavTouched();
        for (const QString& id : detail->engine()->connectionIdentifiers())
            if (!before.contains(id))
                return id;
        return QString();
    }
    bool hasLoadingFooter() const
    {
        return bool(std::dynamic_pointer_cast<LoadingMoreFooterView>(detail->tableView()->tableFooterView()));
    }

    kit::ScopedManualClock time;
    std::shared_ptr<WeiboDetailViewController> detail;
};

TEST_F(DetailComments, PagesFollowTheirRequests)
{
    ASSERT_TRUE(detail->isReloading());
    // Another request's reply (a favourite's) fills nothing.
    detail->requestSucceeded(QStringLiteral("other"));
    detail->statusesReceived(comments(30), QXResponseComments);
    EXPECT_TRUE(detail->items().isEmpty());

    pageArrives(comments(30));
    EXPECT_EQ(detail->items().size(), 30);
    EXPECT_FALSE(detail->isReloading());
    EXPECT_TRUE(hasLoadingFooter());

    // The next page fails: it is asked for again at the next scroll to the end.
    scrollToEnd();
    EXPECT_EQ(detail->pageNumber(), 2);
    ASSERT_TRUE(detail->isReloading());
    detail->requestFailed(detail->pageRequest(), kit::NetError{});
    EXPECT_FALSE(detail->isReloading());
    EXPECT_EQ(detail->pageNumber(), 2);
    detail->tableView()->setContentOffset(QPointF(0, 0));
    scrollToEnd();
    EXPECT_EQ(detail->pageNumber(), 2);
    pageArrives(comments(12, 30));
    EXPECT_EQ(detail->items().size(), 42);
    // A shorter later page leaves the footer.
    EXPECT_TRUE(hasLoadingFooter());

    // An empty page removes the footer and ends paging until the next reload.
    detail->tableView()->setContentOffset(QPointF(0, 0));
    scrollToEnd();
    EXPECT_EQ(detail->pageNumber(), 3);
    pageArrives({});
    EXPECT_FALSE(hasLoadingFooter());
    EXPECT_FALSE(detail->hasMorePages());
    detail->tableView()->setContentOffset(QPointF(0, 0));
    scrollToEnd();
    EXPECT_FALSE(detail->isReloading());

    // A new comment: page 1 again; the list stays until that page arrives.
    detail->onCommentSuccessfully();
    EXPECT_EQ(detail->pageNumber(), 1);
    EXPECT_TRUE(detail->isReloading());
    EXPECT_EQ(detail->items().size(), 42);
    pageArrives(comments(29));
    EXPECT_EQ(detail->items().size(), 29);
    EXPECT_TRUE(detail->hasMorePages());
    EXPECT_FALSE(hasLoadingFooter());
}

TEST_F(DetailComments, NewCommentDropsThePageUnderWay)
{
    pageArrives(comments(30));
    scrollToEnd();
    const QString page2 = detail->pageRequest();
    ASSERT_FALSE(page2.isEmpty());
    detail->onCommentSuccessfully();
    EXPECT_NE(detail->pageRequest(), page2);
    // A late reply of the dropped page appends nothing.
    detail->requestSucceeded(page2);
    detail->statusesReceived(comments(30, 30), QXResponseComments);
    EXPECT_EQ(detail->items().size(), 30);
}

TEST_F(DetailComments, RowsAreAsHighAsTheirTextAt13Points)
{
    // Worked by hand: the system font at 13 points lays out lines 18.828125 points high, and its
    // ideographs are 13 points wide, so a line of 380 points holds 29 of them ("路人: " takes the
    // room of two and a half). One line: 18, two: 37.66 -> 37, three: 56.48 -> 56; 1000 points hold
    // 53 lines: 997.9 -> 997. Each row is 53 points more.
    ASSERT_DOUBLE_EQ(kit::Font::systemFontOfSize(13).lineHeight(), 18.828125);
    const QString ten = QStringLiteral("山间小路旁边开满野花");
    struct Case {
        const char* name;
        QString text;
        int textHeight;
    } const cases[] = {
        {"one line", QStringLiteral("评论"), 18},
        {"two lines", ten.repeated(4), 37},
        {"three lines", ten.repeated(7), 56},
        // "路人: " and 25 ideographs take 357.5 points, then a space; 53 letters "a" (7.3125
        // each) take 387.6, more than a line: by character the first line takes two of them and
        // the second the rest, where breaking between words would move the word down and need a
        // third line.
        {"wrapped at any character", ten.repeated(3).left(25) + QStringLiteral(" ") + QString(53, QLatin1Char('a')),
         37},
        {"at most a thousand points", ten.repeated(200), 997},
    };
    QVariantList page = comments(int(std::size(cases)));
    for (int row = 0; row < page.size(); ++row) {
        QVariantMap comment = page[row].toMap();
        comment["text"] = cases[row].text;
        page[row] = comment;
    }
    pageArrives(page);
    kit::TableView& table = *detail->tableView();
    for (int row = 0; row < page.size(); ++row) {
        const Case& c = cases[row];
        SCOPED_TRACE(c.name);
        const int t = c.textHeight;
        EXPECT_EQ(detail->heightForRowAtIndexPath(table, kit::IndexPath{0, row}), t + 53);
        EXPECT_EQ(kit::str(detail->items().at(row).toMap(), "contentTextHeight"), QString::number(t));
        auto cell =
            std::dynamic_pointer_cast<WeiboReviewCell>(detail->cellForRowAtIndexPath(table, kit::IndexPath{0, row}));
        ASSERT_TRUE(cell);
        EXPECT_EQ(cell->shownText(), QStringLiteral("路人: ") + c.text);
        EXPECT_EQ(cell->viewWithTag(WeiboReviewCell::TextTag)->frame(), QRectF(70, 10, 380, t));
        EXPECT_EQ(cell->timeLabel()->frame(), QRectF(70, t + 32, 380, 13));
        EXPECT_EQ(cell->replyButton()->frame(), QRectF(398, t + 12, 54, 30));
    }

    // Drawn at 13 points: one line's ideographs are about 12 pixels high (at 18 points, 16).
    auto cell = std::dynamic_pointer_cast<WeiboReviewCell>(detail->cellForRowAtIndexPath(table, kit::IndexPath{0, 0}));
    const kit::ViewPtr text = cell->viewWithTag(WeiboReviewCell::TextTag);
    ASSERT_TRUE(text->updateContentImage());
    const QImage& drawn = *text->contentImage();
    int top = drawn.height(), bottom = -1;
    for (int y = 0; y < drawn.height(); ++y)
        for (int x = 0; x < drawn.width(); ++x)
            if (qAlpha(drawn.pixel(x, y)) > 128) {
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    EXPECT_GE(bottom - top + 1, 10);
    EXPECT_LE(bottom - top + 1, 14);
}

TEST_F(DetailComments, FavouriteRepliesBelongToTheirRequests)
{
    kit::MessageCenter& messages = kit::MessageCenter::defaultCenter();
    // Two taps: favourite, then unfavourite before the first reply.
    const QString favourite = tapFavourite();
    const QString unfavourite = tapFavourite();
    ASSERT_FALSE(favourite.isEmpty());
    ASSERT_FALSE(unfavourite.isEmpty());
    EXPECT_FALSE(detail->isWeiboFavorited());

    // The first request's confirmation names its own action.
    detail->requestSucceeded(favourite);
    detail->statusesReceived({}, QXResponseFavoriteToggled);
    EXPECT_EQ(messages.currentMessage(), QStringLiteral("微博收藏成功！"));

    // The second fails: back to what it replaced.
    detail->requestFailed(unfavourite, kit::NetError{});
    EXPECT_TRUE(detail->isWeiboFavorited());

    // A failure of an earlier tap leaves a later tap's state alone.
    const QString third = tapFavourite();
    tapFavourite();
    detail->requestFailed(third, kit::NetError{});
    EXPECT_TRUE(detail->isWeiboFavorited());
}

} // namespace
