// The received comments: the panel's paging with the engine's replies handed in directly (nothing
// is delivered from the network while the test does not run the event loop), the counter reset
// as a side request, and the row: texts drawn decoded in the lines they were measured for, the
// reply button at the row's bottom with or without a post, and no call to a panel that has gone.
#include "LoadingMoreFooterView.h"
#include "common/AppUtilMetrics.h"
#include "people/MyCommentCell.h"
#include "people/MyCommentsListViewController.h"

#include "text/Font.h"
#include "views/Painter.h"

#include <Clock.h>
#include <Record.h>

#include <QImage>
#include <QPainter>
#include <QUrlQuery>
#include <gtest/gtest.h>

#include <cmath>

namespace {

QVariantMap comment(qint64 id, const QString& text = QStringLiteral("说得好"), bool onPost = true)
{
    // clang-format off
    QVariantMap c{{"id", QString::number(id)},
                  {"text", text},
                  {"created_at", "Sat Dec 19 06:00:00 +0800 2026"},
                  {"user", QVariantMap{{"id", "1000000003"}, {"screen_name", "小伙伴阿明"}, {"profile_image_url", ""}}}};
    // clang-format on
    if (onPost)
        c.insert("status", QVariantMap{{"id", "77"}, {"text", QStringLiteral("今天去骑行了")}});
    return c;
}

// `count` comments, newest first, below `below`.
QVariantList page(int count, qint64 below)
{
    QVariantList list;
    for (int i = 1; i <= count; ++i)
        list << comment(below - i);
    return list;
}

class MyComments : public ::testing::Test {
protected:
    void SetUp() override { panel->view(); }

    QXTwitterEngine& engine() { return *panel->engine(); }
    // The query of the request `identifier`, null when it is not running.
    std::optional<QUrlQuery> query(const QString& identifier)
    {
        const auto connection = engine().connectionWithIdentifier(identifier);
        if (!connection)
            return std::nullopt;
        return QUrlQuery(connection->URL());
    }
    QStringList requestsTo(const QString& path)
    {
        QStringList found;
        for (const QString& id : engine().connectionIdentifiers())
            if (engine().connectionWithIdentifier(id)->URL().path().endsWith(path))
                found << id;
        return found;
    }
    // The reply of `identifier` as the engine hands it on, to its end.
    void replies(const QString& identifier, const QVariantList& comments)
    {
        panel->requestSucceeded(identifier);
        panel->statusesReceived(comments, QXResponseComments);
        panel->connectionFinished(identifier);
    }
    QString pageRequest() { return panel->pager().pageRequest(); }
    void scrollToEnd()
    {
        kit::TableView& table = *panel->tableView();
        table.setContentOffset(QPointF(0, 0));
        table.setContentOffset(QPointF(0, std::max(101.0, table.contentSize().height() - table.frame().height())));
    }
    bool hasLoadingFooter()
    {
        return bool(std::dynamic_pointer_cast<LoadingMoreFooterView>(panel->tableView()->tableFooterView()));
    }
    QStringList ids()
    {
        QStringList list;
        for (const QVariant& item : panel->items())
            list << kit::str(item.toMap(), "id");
        return list;
    }

    kit::ScopedManualClock time;
    std::shared_ptr<MyCommentsListViewController> panel = std::make_shared<MyCommentsListViewController>();
};

TEST_F(MyComments, OpeningResetsTheCounterAsASideRequest)
{
    const QStringList resets = requestsTo("statuses/reset_count.xml");
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(query(resets[0])->queryItemValue("type"), "1");
    const std::optional<QUrlQuery> first = query(pageRequest());
    ASSERT_TRUE(first);
    EXPECT_EQ(first->queryItemValue("count"), "20");
    EXPECT_FALSE(first->hasQueryItem("max_id"));
    EXPECT_TRUE(panel->isReloading());
    EXPECT_EQ(panel->tableView()->contentOffset().y(), -60);

    // The reset's reply ends nothing and fills nothing.
    panel->requestSucceeded(resets[0]);
    panel->statusesReceived({}, QXResponseUnreadReset);
    panel->connectionFinished(resets[0]);
    EXPECT_TRUE(panel->isReloading());
    EXPECT_FALSE(pageRequest().isEmpty());

    // Every reload resets again.
    replies(pageRequest(), page(20, 500));
    panel->ptrReloadTableViewDataSource();
    EXPECT_EQ(requestsTo("statuses/reset_count.xml").size(), 2);
}

TEST_F(MyComments, PagesFollowTheirRequests)
{
    const QString first = pageRequest();
    replies(first, page(20, 500));
    EXPECT_EQ(panel->items().size(), 20);
    EXPECT_FALSE(panel->isReloading());
    EXPECT_TRUE(hasLoadingFooter());

    // The next page asks below the last listed comment; its reply delivered twice is appended once,
    // and a late copy of the first page's reply changes nothing.
    scrollToEnd();
    const QString next = pageRequest();
    ASSERT_FALSE(next.isEmpty());
    EXPECT_EQ(query(next)->queryItemValue("max_id"), "479");
    EXPECT_TRUE(panel->isReloading());
    replies(next, page(20, 480));
    replies(next, page(20, 480));
    replies(first, page(20, 500));
    EXPECT_EQ(panel->items().size(), 40);
    EXPECT_EQ(ids().removeDuplicates(), 0);
    EXPECT_FALSE(panel->isReloading());

    // A failed page: the list stays, and the next drag asks the same page again.
    scrollToEnd();
    const QString failed = pageRequest();
    EXPECT_EQ(query(failed)->queryItemValue("max_id"), "459");
    panel->requestFailed(failed, kit::NetError{});
    panel->connectionFinished(failed);
    EXPECT_FALSE(panel->isReloading());
    EXPECT_EQ(panel->items().size(), 40);
    scrollToEnd();
    EXPECT_NE(pageRequest(), failed);
    EXPECT_EQ(query(pageRequest())->queryItemValue("max_id"), "459");

    // A reload supersedes it: its late reply is dropped, the first page replaces the list.
    const QString superseded = pageRequest();
    panel->ptrReloadTableViewDataSource();
    replies(superseded, page(20, 460));
    EXPECT_EQ(panel->items().size(), 40);
    EXPECT_TRUE(panel->isReloading());
    replies(pageRequest(), page(5, 900));
    EXPECT_EQ(panel->items().size(), 5);
    EXPECT_EQ(ids().first(), "899");
    EXPECT_FALSE(panel->isReloading());
    EXPECT_TRUE(hasLoadingFooter());
}

TEST_F(MyComments, AnEmptyPageEndsPagingUntilTheNextReload)
{
    struct Case {
        const char* name;
        int firstPage; // comments on the first page; an empty next page follows when there are any
    } const cases[] = {{"empty first page", 0}, {"empty next page", 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        panel->ptrReloadTableViewDataSource();
        replies(pageRequest(), page(c.firstPage, 500));
        if (c.firstPage > 0) {
            scrollToEnd();
            replies(pageRequest(), {});
            EXPECT_EQ(panel->items().size(), c.firstPage);
        }
        EXPECT_FALSE(hasLoadingFooter());
        const unsigned running = engine().numberOfConnections();
        scrollToEnd();
        EXPECT_EQ(engine().numberOfConnections(), running);
        EXPECT_FALSE(panel->isReloading());
    }
}

TEST_F(MyComments, CellsOfAPanelThatWentCallNobody)
{
    replies(pageRequest(), page(3, 500));
    kit::TableView& table = *panel->tableView();
    auto cell = std::dynamic_pointer_cast<MyCommentCell>(panel->cellForRowAtIndexPath(table, kit::IndexPath{0, 1}));
    ASSERT_TRUE(cell);
    EXPECT_EQ(cell->delegate(), panel.get());
    panel.reset();
    EXPECT_EQ(cell->delegate(), nullptr);
    cell->onButtonReplyTouched();
    cell->onButtonAvatarTouched();
}

// --- the row -------------------------------------------------------------------------------

QImage render(MyCommentCellView& view, const QVariantMap& info, double height)
{
    view.setInfo(info);
    view.setFrame(QRectF(0, 0, 477, height));
    QImage image(477, int(height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter qp(&image);
    kit::Painter painter(qp);
    view.drawRect(painter, view.bounds());
    return image;
}

// The lowest row where `a` and `b` differ, -1 when they are alike.
int lowestDifference(const QImage& a, const QImage& b)
{
    for (int y = std::min(a.height(), b.height()) - 1; y >= 0; --y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                return y;
    return -1;
}

TEST(MyCommentRow, TextsAreDrawnDecodedInTheLinesTheyWereMeasuredFor)
{
    const QString latin =
        QStringLiteral("版本:1.1.0 横屏的时候 http://127.0.0.1:8080/a/very/long/path/with/many/segments?q=1");
    const QString entities = QStringLiteral("A&amp;B 说&quot;好&quot; &lt;img src=x&gt; [哈哈]");
    struct Case {
        const char* name;
        QString text;
        bool inPost; // the text is the commented post's, not the comment's
    } const cases[] = {
        {"comment: Latin words and a long address", latin.repeated(2), false},
        {"comment: entities", entities.repeated(3), false},
        {"post: Latin words and a long address", latin.repeated(2), true},
        // "回复：" and 17 characters take two lines at 350 points; the 17 alone one.
        {"post: the prefix counts", QStringLiteral("山间小路旁边开满野花山间小路旁边开"), true},
        {"post: entities", entities.repeated(3), true},
    };
    const double line = kit::Font::systemFontOfSize(18).lineHeight();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QVariantMap r = comment(1, c.inPost ? QStringLiteral("好") : c.text);
        if (c.inPost)
            r.insert("status", QVariantMap{{"id", "77"}, {"text", c.text}});
        const int height = AppUtil::calcHeightForMyComment(r);
        const int t = kit::intValue(r.value("weiboTextHeight"));
        const int q = kit::intValue(r.value("weiboRTAreaHeight"));
        const double top = c.inPost ? t + 59 : 35;
        const int lines = int(std::lround((c.inPost ? q - 45 : t) / line));
        EXPECT_GE(lines, 2);

        // The text's own ink: the row against the same row with that text left out (the time
        // below it stays in place, as the heights are kept).
        QVariantMap without = r;
        if (c.inPost)
            without.insert("status", QVariantMap{{"id", "77"}, {"text", QStringLiteral("")}});
        else
            without.insert("text", QString());
        MyCommentCellView view;
        const QImage drawn = render(view, r, height);
        const int lowest = lowestDifference(drawn, render(view, without, height));
        EXPECT_GT(lowest, top + (lines - 1) * line);
        EXPECT_LT(lowest, top + lines * line);

        // Drawn as the decoded text would be.
        QVariantMap decoded = r;
        if (c.inPost)
            decoded.insert("status",
                           QVariantMap{{"id", "77"}, {"text", AppUtil::weiboDisplayText(kit::rec(r, "status"))}});
        else
            decoded.insert("text", AppUtil::weiboDisplayText(r));
        EXPECT_EQ(drawn, render(view, decoded, height));
    }
}

TEST(MyCommentRow, TheReplyButtonSitsAtTheRowsBottomWithOrWithoutAPost)
{
    for (bool onPost : {true, false}) {
        SCOPED_TRACE(onPost ? "on a post" : "without a post");
        QVariantMap r = comment(1, QStringLiteral("一二三四五六七八九十").repeated(4), onPost);
        const int height = AppUtil::calcHeightForMyComment(r);
        MyCommentCell cell(kit::TableViewCellStyle::Default, "itemCell");
        cell.setInfo(r, 4);
        EXPECT_EQ(cell.replyButton()->frame(), QRectF(420, height - 40, 35, 35));
        EXPECT_EQ(cell.row(), 4);
    }
}

} // namespace
