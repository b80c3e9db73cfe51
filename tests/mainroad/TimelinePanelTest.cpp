// The timeline panels' reply paths with the engine's callbacks handed in.
#include "cells/WeiboCell.h"
#include "core/AppVars.h"
#include "groups/UserGroupWeibosViewController.h"
#include "shell/StackScrollViewController.h"
#include "timelines/ChannelWeibosViewController.h"
#include "timelines/HomeTimeLineViewController.h"
#include "timelines/MyAtTimeLineViewController.h"
#include "timelines/MyFavoriteTimeLineViewController.h"
#include "timelines/SearchViewController.h"

#include "views/Window.h"
#include <Clock.h>
#include <Record.h>

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

// Ids are text, as the panel keys its records by strings. The author id is 5000 plus the post id,
// so post(11) belongs to user "5011", and the number in the text and name shows which post a
// failing check holds.
QVariantMap post(int id)
{
    const QString text = QString::number(id);
    // clang-format off
    return QVariantMap{{QStringLiteral("id"), text},
                       {QStringLiteral("text"), QStringLiteral("第%1条").arg(id)},
                       {QStringLiteral("created_at"), QStringLiteral("Tue Dec 18 10:32:05 +0800 2026")},
                       {QStringLiteral("source"), QStringLiteral("网页版")},
                       {QStringLiteral("user"), QVariantMap{{QStringLiteral("id"), QString::number(5000 + id)},
                                                            {QStringLiteral("screen_name"), QStringLiteral("用户%1").arg(id)}}}};
    // clang-format on
}

// Posts with ids from `newest` down, `count` of them.
QVariantList page(int newest, int count)
{
    // Ids fall by one: page(50, 20) holds 50 down to 31, so a following older page starts at 30. A
    // count of 0 gives an empty list, which the tests hand in as a reply without posts.
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << post(newest - i);
    return list;
}

// Keeps the list's own order and does not sort, so the paging tests can check where one page joins
// the next.
QStringList idsOf(const QVariantList& items)
{
    QStringList ids;
    for (const QVariant& item : items)
        ids << kit::str(item.toMap(), QStringLiteral("id"));
    return ids;
}

// Holds a home panel in a window for a signed-in user. The tests take the identifier from
// pageRequest() and hand the reply in themselves, so each step happens exactly when a test calls
// it.
class TimelinePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The user record goes in before the fixture first asks for the panel's view, so whatever
        // the view starts already finds a signed-in user.
        AppVars::standardVars()->setUserInfo(QVariantMap{{QStringLiteral("id"), QStringLiteral("1000000002")}});
        home->view()->setFrame(QRectF(0, 0, 477, 768));
        window->addSubview(home->view());
    }
    // AppVars is shared by all tests of the program, so the user is cleared here. This runs before
    // the fixture's members are destroyed: the panel may still be alive when the user goes.
    void TearDown() override { AppVars::standardVars()->setUserInfo(QVariantMap()); }
    // The engine's calls for one reply of `identifier` carrying `statuses`.
    template <class Panel> static void reply(Panel& panel, const QString& identifier, const QVariantList& statuses)
    {
        // The order matters. statusesReceived carries no identifier, so the panel can tell whose
        // posts arrive only from the requestSucceeded call just before it; connectionFinished then
        // closes the same request.
        panel.requestSucceeded(identifier);
        panel.statusesReceived(statuses, 0);
        panel.connectionFinished(identifier);
    }

    // Declared first, so the manual clock is in place before the panel is constructed and is taken
    // away only after the panel is gone.
    kit::ScopedManualClock time;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<HomeTimeLineViewController> home = std::make_shared<HomeTimeLineViewController>();
};

// Each id is followed by a comma, the last one too, so the number of commas equals the number of
// ids. The test of the hundred-id limit counts on this.
TEST(TimelineCounts, IdsTextEndsWithAComma)
{
    EXPECT_EQ(TimeLineViewController::rtCommentIdsText(QVariantList{post(11), post(12)}), QStringLiteral("11,12,"));
}

TEST_F(TimelinePanel, OnlyThePageRequestFillsTheListAndEndsTheLoading)
{
    // The panel has already asked for its first page by the time SetUp returns; nothing in the
    // test has to start it.
    const QString first = home->pageRequest();
    ASSERT_FALSE(first.isEmpty());
    EXPECT_TRUE(home->isReloading());

    // A side request's reply neither fills the list nor ends the loading.
    reply(*home, QStringLiteral("side"), page(50, 20));
    EXPECT_TRUE(home->items().isEmpty());
    EXPECT_TRUE(home->isReloading());

    // Taken right before the reply, so that connections still open from earlier cancel out and
    // only the counts request makes the difference of one.
    const unsigned before = home->engine()->numberOfConnections();
    reply(*home, first, page(50, 20));
    EXPECT_EQ(home->items().size(), 20);
    EXPECT_FALSE(home->isReloading());
    // The stored identifier is dropped once the page is in. That leaves the late copy further down
    // without a page request to match, although it carries the same identifier.
    EXPECT_TRUE(home->pageRequest().isEmpty());
    EXPECT_TRUE(home->tableView()->tableFooterView());
    // The counts of the listed posts are asked for.
    EXPECT_EQ(home->engine()->numberOfConnections(), before + 1);

    // A late copy of the same reply is not appended again.
    reply(*home, first, page(50, 20));
    EXPECT_EQ(home->items().size(), 20);
}

TEST_F(TimelinePanel, NextPageAppendsOlderPostsOnce)
{
    reply(*home, home->pageRequest(), page(50, 20));
    // The footer's "load more" path. It stores a new page identifier, and the panel remembers that
    // this page is to be appended rather than to replace the list.
    home->ptrLoadMore();
    const QString next = home->pageRequest();
    ASSERT_FALSE(next.isEmpty());
    EXPECT_FALSE(home->isLoadingFirstPage());
    // A counts reply lands while the next page is still on its way. Neither the counts nor the end
    // of their connection may clear the page identifier, or the posts below would be ignored. The
    // record holds just an id, so missing numbers have to be accepted.
    home->rtCommentNumbersReceived(QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("50")}}},
                                   QStringLiteral("counts"));
    home->connectionFinished(QStringLiteral("counts"));
    EXPECT_EQ(home->pageRequest(), next);

    reply(*home, next, page(30, 20));
    EXPECT_EQ(home->items().size(), 40);
    // The first page ends with 32, 31 at positions 18 and 19, and the second starts with 30, 29 at
    // 20 and 21. Four ids across the seam show that nothing is lost, doubled or reordered there.
    EXPECT_EQ(idsOf(home->items()).mid(18, 4), (QStringList{"32", "31", "30", "29"}));
}

TEST_F(TimelinePanel, AnEmptyReplyEndsTheListAndAnEmptyFirstPageEmptiesIt)
{
    // Five posts are a short page, yet the footer stays: a short reply does not count as the end
    // of the list, only an empty one does.
    reply(*home, home->pageRequest(), page(50, 5));
    EXPECT_TRUE(home->tableView()->tableFooterView());
    home->ptrLoadMore();
    reply(*home, home->pageRequest(), QVariantList());
    EXPECT_EQ(home->items().size(), 5);
    EXPECT_FALSE(home->tableView()->tableFooterView());

    // The same empty reply now answers a refresh. As an answer to "load more" it left the five
    // posts alone; as a first page it replaces them with nothing.
    home->ptrReloadTableViewDataSource();
    reply(*home, home->pageRequest(), QVariantList());
    EXPECT_TRUE(home->items().isEmpty());
    EXPECT_FALSE(home->tableView()->tableFooterView());
}

TEST_F(TimelinePanel, NextPageOfAnEmptyListIsTheFirstPageUnlessThatCameEmpty)
{
    // The first page failed: the bottom asks for it again.
    const QString failed = home->pageRequest();
    home->requestFailed(failed, kit::NetError{});
    home->connectionFinished(failed);
    home->ptrLoadMore();
    EXPECT_TRUE(home->isLoadingFirstPage());
    EXPECT_NE(home->pageRequest(), failed);
    reply(*home, home->pageRequest(), QVariantList());
    EXPECT_TRUE(home->items().isEmpty());
    // It came empty: nothing more is asked until the next pull.
    home->ptrLoadMore();
    EXPECT_TRUE(home->pageRequest().isEmpty());
    EXPECT_FALSE(home->isReloading());
    home->ptrReloadTableViewDataSource();
    reply(*home, home->pageRequest(), page(50, 20));
    EXPECT_EQ(home->items().size(), 20);
}

TEST_F(TimelinePanel, AFailedPageChangesOnlyTheLoadingState)
{
    reply(*home, home->pageRequest(), page(50, 20));
    home->ptrReloadTableViewDataSource();
    EXPECT_TRUE(home->isReloading());
    const QString refresh = home->pageRequest();
    // A failure takes the place of requestSucceeded and statusesReceived, while connectionFinished
    // still follows. The old posts and the footer have to survive, so the user can go on reading
    // and ask again.
    home->requestFailed(refresh, kit::NetError{});
    home->connectionFinished(refresh);
    EXPECT_FALSE(home->isReloading());
    EXPECT_EQ(home->items().size(), 20);
    EXPECT_TRUE(home->tableView()->tableFooterView());
}

TEST_F(TimelinePanel, ARefreshReplacesTheListButKeepsEveryCount)
{
    reply(*home, home->pageRequest(), page(50, 20));
    // Post 31 is the last of the first page (50 to 31) and is missing from the refreshed one (70
    // to 51). Finding its count afterwards shows that a refresh replaces the posts but does not
    // clear the counts kept by post id.
    home->rtCommentNumbersReceived(QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("31")},
                                                            {QStringLiteral("rt"), QStringLiteral("4")}}},
                                   QStringLiteral("counts"));
    home->ptrReloadTableViewDataSource();
    reply(*home, home->pageRequest(), page(70, 20));
    EXPECT_EQ(idsOf(home->items()).first(), QStringLiteral("70"));
    EXPECT_EQ(home->items().size(), 20);
    EXPECT_TRUE(home->crNumbers().contains(QStringLiteral("31")));
}

// The ids texts of the counts requests the panel's engine has running, sorted.
QStringList countsAsked(const TimeLineViewController& panel)
{
    // Reads the requests from the engine's open connections. No test runs the event loop, so a
    // request that was sent stays there to be inspected. The ids are decoded fully, which turns
    // escaped commas back into plain ones.
    QStringList asked;
    for (const QString& id : panel.engine()->connectionIdentifiers()) {
        const auto connection = panel.engine()->connectionWithIdentifier(id);
        if (connection->requestType() == QXRequestRtCommentCounts)
            asked << QUrlQuery(connection->URL()).queryItemValue(QStringLiteral("ids"), QUrl::FullyDecoded);
    }
    // The order of the connection identifiers need not be the order of sending, so the texts are
    // sorted to make the result comparable.
    asked.sort();
    return asked;
}

TEST_F(TimelinePanel, EachPageAsksTheCountsOfItsOwnPostsOnly)
{
    // Six pages of 20: 120 posts listed, over the service's 100 ids per request.
    reply(*home, home->pageRequest(), page(500, 20));
    // n = 1 brings 480 to 461 and n = 5 brings 400 to 381, which with the first page makes 6 × 20
    // = 120 posts. Asking for the whole list each time would show up as longer and longer id
    // texts.
    for (int n = 1; n < 6; ++n) {
        home->ptrLoadMore();
        reply(*home, home->pageRequest(), page(500 - 20 * n, 20));
    }
    ASSERT_EQ(home->items().size(), 120);
    QStringList expected;
    for (int n = 0; n < 6; ++n)
        expected << TimeLineViewController::rtCommentIdsText(page(500 - 20 * n, 20));
    // Sorted as text, just as countsAsked does it. The pages start with 500, 480, 460, 440, 420
    // and 400, all of three digits, so the page starting with 500 comes last, at index 5.
    expected.sort();
    EXPECT_EQ(countsAsked(*home).join('\n').toStdString(), expected.join('\n').toStdString());
    EXPECT_EQ(countsAsked(*home).value(5).toStdString(),
              "500,499,498,497,496,495,494,493,492,491,490,489,488,487,486,485,484,483,482,481,");
}

TEST_F(TimelinePanel, CountsAreAskedAtMostAHundredIdsAtATime)
{
    // How many posts are handed in and how many ids each resulting request should carry. No posts
    // means no request at all, 100 still fit into one, and 101 need a second request for a single
    // id.
    struct Case {
        int posts;
        QList<int> perRequest;
    };
    for (const Case& c :
         {Case{0, {}}, Case{1, {1}}, Case{100, {100}}, Case{101, {100, 1}}, Case{250, {100, 100, 50}}}) {
        // Drops the requests of the previous case and the panel's own page request, so countsAsked
        // sees only what this case sends.
        home->engine()->closeAllConnections();
        home->updateRtCommentNumberOfWeibos(page(1000, c.posts));
        QList<int> sizes;
        for (const QString& ids : countsAsked(*home))
            sizes << int(ids.count(QLatin1Char(',')));
        // The texts come sorted by their ids, not by size. For 250 posts cut in list order they
        // would start with 1000, 800 and 900 and give the sizes 100, 50, 100; sorting from large
        // to small makes them 100, 100, 50 like the expected list.
        std::sort(sizes.begin(), sizes.end(), std::greater<>());
        EXPECT_EQ(sizes, c.perRequest) << c.posts << " posts";
    }
}

// A home panel that counts the row heights it is asked.
class CountingHome : public HomeTimeLineViewController {
public:
    // Laying out the table raises this too, so the test sets it back to 0 just before the step it
    // measures.
    int heightsAsked = 0;
    double heightForRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path) override
    {
        // Counts first and then returns the real height, so the table lays out as it would with
        // the plain panel.
        ++heightsAsked;
        return HomeTimeLineViewController::heightForRowAtIndexPath(table, path);
    }
};

TEST(TimelineCountsReply, RedrawsTheRowsInViewAndAsksNoHeight)
{
    kit::ScopedManualClock time;
    AppVars::standardVars()->setUserInfo(QVariantMap{{QStringLiteral("id"), QStringLiteral("1000000002")}});
    auto window = std::make_shared<kit::Window>();
    auto home = std::make_shared<CountingHome>();
    home->view()->setFrame(QRectF(0, 0, 477, 768));
    window->addSubview(home->view());
    home->requestSucceeded(home->pageRequest());
    home->statusesReceived(page(50, 20), 0);
    // Without a layout the table has no rows in view, and there would be no cell for the counts to
    // redraw.
    home->view()->layoutIfNeeded();
    const kit::TableViewPtr table = home->tableView();
    ASSERT_FALSE(table->indexPathsForVisibleRows().isEmpty());
    // Kept as a pointer, to show later that the same cell object was drawn again and not exchanged
    // for another one.
    const auto firstCell = table->cellForRowAtIndexPath({0, 0});
    EXPECT_FALSE(home->items().first().toMap().contains(QStringLiteral("crNum")));

    home->heightsAsked = 0;
    home->rtCommentNumbersReceived(QVariantList{QVariantMap{{QStringLiteral("id"), QStringLiteral("50")},
                                                            {QStringLiteral("rt"), QStringLiteral("3")},
                                                            {QStringLiteral("comments"), QStringLiteral("7")}}},
                                   QStringLiteral("counts"));
    // A full reload would ask for the heights again. Zero calls together with the unchanged cell
    // object show that only the content of the visible rows was refreshed.
    EXPECT_EQ(home->heightsAsked, 0);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0}), firstCell);
    // The cell in view took the counts into the list's record as it was drawn again.
    EXPECT_EQ(kit::str(kit::rec(home->items().first().toMap(), QStringLiteral("crNum")), QStringLiteral("comments")),
              QStringLiteral("7"));
    // This test does without the fixture, because it needs the counting panel, so it clears the
    // shared user record itself.
    AppVars::standardVars()->setUserInfo(QVariantMap());
}

TEST_F(TimelinePanel, RowHeightsAreWrittenIntoTheListsOwnRecords)
{
    reply(*home, home->pageRequest(), page(50, 3));
    // The height is worked out on request and the text part is stored in the record. Reading it
    // back through items() shows that it reached the panel's list and not just a copy of the
    // record.
    const double height = home->heightForRowAtIndexPath(*home->tableView(), kit::IndexPath{0, 1});
    EXPECT_GT(height, 0);
    EXPECT_TRUE(home->items().at(1).toMap().contains(QStringLiteral("weiboTextHeight")));
}

TEST_F(TimelinePanel, ACellThatOutlivesItsPanelCallsNothing)
{
    reply(*home, home->pageRequest(), page(50, 3));
    home->view()->layoutIfNeeded();
    auto shown = std::dynamic_pointer_cast<WeiboCell>(home->tableView()->cellForRowAtIndexPath(kit::IndexPath{0, 0}));
    ASSERT_TRUE(shown);
    auto spare =
        std::dynamic_pointer_cast<WeiboCell>(home->tableviewCellWithReuseIdentifier(QStringLiteral("itemCell")));
    ASSERT_TRUE(spare);
    EXPECT_EQ(shown->delegate(), home.get());
    EXPECT_EQ(spare->delegate(), home.get());

    home->view()->removeFromSuperview();
    home.reset();
    for (const auto& cell : {shown, spare}) {
        EXPECT_EQ(cell->delegate(), nullptr);
        cell->onButtonAvatarTouched();
    }
}

TEST(FavouritesPanel, PagesByNumberAndAsksAFailedPageAgain)
{
    kit::ScopedManualClock time;
    auto window = std::make_shared<kit::Window>();
    auto favourites = std::make_shared<MyFavoriteTimeLineViewController>();
    window->addSubview(favourites->view());
    EXPECT_EQ(favourites->pageNo(), 1);
    favourites->requestSucceeded(favourites->pageRequest());
    favourites->statusesReceived(page(50, 20), 0);
    favourites->ptrLoadMore();
    EXPECT_EQ(favourites->pageNo(), 2);
    favourites->requestFailed(favourites->pageRequest(), kit::NetError{});
    favourites->ptrLoadMore();
    EXPECT_EQ(favourites->pageNo(), 2);
    favourites->requestSucceeded(favourites->pageRequest());
    favourites->statusesReceived(page(30, 20), 0);
    EXPECT_EQ(favourites->items().size(), 40);
}

TEST(ChannelPanel, SignsWithTheChannelsOwnPairOnly)
{
    kit::ScopedManualClock time;
    AppVars* vars = AppVars::standardVars();
    vars->setAccessTokenKey(QStringLiteral("user-key"));
    vars->setAccessTokenSecret(QStringLiteral("user-secret"));
    const QVariantMap channel{{QStringLiteral("title"), QStringLiteral("旅行频道")},
                              {QStringLiteral("access_token_key"), QStringLiteral("channel-key")},
                              {QStringLiteral("access_token_secret"), QStringLiteral("channel-secret")}};
    auto panel = std::make_shared<ChannelWeibosViewController>(channel);
    auto window = std::make_shared<kit::Window>();
    window->addSubview(panel->view());
    ASSERT_TRUE(panel->engine());
    EXPECT_EQ(*panel->engine()->accessToken(),
              kit::OAuthToken(QStringLiteral("channel-key"), QStringLiteral("channel-secret")));
    EXPECT_FALSE(panel->pageRequest().isEmpty());
    vars->setAccessTokenKey(QString());
    vars->setAccessTokenSecret(QString());
}

// A panel that counts the details it would open (the post detail is not built yet).
template <class Panel> class Counting : public Panel {
public:
    using Panel::Panel;
    // Raised by openDetail alone, so a tap that the panel ignores leaves it unchanged.
    int opened = 0;

protected:
    void openDetail(QVariantMap&) override { ++opened; }
};

// The engine's calls for one reply, for panels made outside the fixture.
template <class Panel> void replyTo(Panel& panel, const QString& identifier, const QVariantList& statuses)
{
    panel.requestSucceeded(identifier);
    panel.statusesReceived(statuses, 0);
    panel.connectionFinished(identifier);
}

// For the rules that depend on the container a panel sits in. The container is registered with the
// shared AppVars, so TearDown has to take it out again before the next test.
class PanelsInTheContainer : public ::testing::Test {
protected:
    void SetUp() override
    {
        AppVars::standardVars()->setUserInfo(QVariantMap{{QStringLiteral("id"), QStringLiteral("1000000002")}});
        stack->view()->setFrame(QRectF(292, 0, 732, 768));
        window->addSubview(stack->view());
        AppVars::standardVars()->setStackScrollViewController(stack);
    }
    void TearDown() override
    {
        AppVars::standardVars()->setStackScrollViewController(nullptr);
        AppVars::standardVars()->setUserInfo(QVariantMap());
    }
    // As the table does it: the row is selected, then the panel told. Whatever the tap opened,
    // no row stays highlighted.
    void tap(TimeLineViewController& panel, int row)
    {
        // Selecting first gives the check below its meaning: without it no row would be selected
        // anyway, and a panel that forgets to deselect would pass unnoticed.
        panel.tableView()->selectRowAtIndexPath(kit::IndexPath{0, row}, false, kit::TableViewScrollPosition::None);
        panel.didSelectRowAtIndexPath(*panel.tableView(), kit::IndexPath{0, row});
        EXPECT_FALSE(panel.tableView()->indexPathForSelectedRow()) << "row " << row;
    }

    kit::ScopedManualClock time;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<StackScrollViewController> stack = std::make_shared<StackScrollViewController>();
};

TEST_F(PanelsInTheContainer, HomeIgnoresARetapOnlyWhileAnotherPanelIsShown)
{
    auto home = std::make_shared<Counting<HomeTimeLineViewController>>();
    stack->addViewInSlider(home, nullptr, true);
    replyTo(*home, home->pageRequest(), page(50, 20));

    // Alone in the container, the same row opens its detail again.
    tap(*home, 2);
    tap(*home, 2);
    // Two taps on row 2 open two details, although the row was already the active one at the
    // second tap.
    EXPECT_EQ(home->opened, 2);
    EXPECT_EQ(home->activeRowIndex(), 2);

    // With a panel to its right, only another row does.
    stack->addViewInSlider(std::make_shared<HomeTimeLineViewController>(), home.get(), false);
    // Stops the test if the second panel did not join the container, because the taps below would
    // then still follow the rule for a panel on its own.
    ASSERT_GT(stack->slideViews()->subviews().size(), 1u);
    tap(*home, 2);
    EXPECT_EQ(home->opened, 2);
    tap(*home, 5);
    // Row 2 was still active and its tap was ignored, so the count stayed at 2. Row 5 is new and
    // raises it to 3, then becomes the active row, which is why its own second tap changes
    // nothing.
    EXPECT_EQ(home->opened, 3);
    EXPECT_EQ(home->activeRowIndex(), 5);
    tap(*home, 5);
    EXPECT_EQ(home->opened, 3);
}

TEST_F(PanelsInTheContainer, GroupPostsLoadWithoutTheHeaderAndIgnoreEveryRetap)
{
    auto group = std::make_shared<Counting<UserGroupWeibosViewController>>();
    // The group is set before the panel joins the container, because the first page has been asked
    // for by the time addViewInSlider returns.
    group->setGroupInfo(QVariantMap{{QStringLiteral("id"), QStringLiteral("77")}});
    stack->addViewInSlider(group, nullptr, true);
    ASSERT_FALSE(group->pageRequest().isEmpty());
    // A page request is running, yet the header's loading state is off. The two are separate, so
    // isReloading() cannot be used to tell whether this panel is loading.
    EXPECT_FALSE(group->isReloading());
    replyTo(*group, group->pageRequest(), page(50, 20));
    ASSERT_EQ(group->items().size(), 20);

    // Even as the only panel, the row tapped last stays as it is.
    tap(*group, 1);
    tap(*group, 1);
    EXPECT_EQ(group->opened, 1);
}

TEST_F(PanelsInTheContainer, MentionsResetTheCounterAndOnlyTheirPageEndsTheLoading)
{
    auto mentions = std::make_shared<MyAtTimeLineViewController>();
    stack->addViewInSlider(mentions, nullptr, true);
    const QString pageId = mentions->pageRequest();
    ASSERT_FALSE(pageId.isEmpty());
    const QStringList sent = mentions->engine()->connectionIdentifiers();
    ASSERT_EQ(sent.size(), 2);
    // The engine lists two requests in no promised order. The one that is not the page request
    // must be the reset of the counter.
    const QString resetId = sent.at(0) == pageId ? sent.at(1) : sent.at(0);
    EXPECT_TRUE(mentions->isReloading());

    // The reset's answer comes first and without posts. Taken for the page's reply it would end
    // the loading and empty the list, so the page identifier has to stay as it was.
    replyTo(*mentions, resetId, QVariantList());
    EXPECT_TRUE(mentions->isReloading());
    EXPECT_EQ(mentions->pageRequest(), pageId);

    const unsigned before = mentions->engine()->numberOfConnections();
    replyTo(*mentions, pageId, page(50, 20));
    EXPECT_FALSE(mentions->isReloading());
    EXPECT_EQ(mentions->items().size(), 20);
    // No counts for mentions.
    EXPECT_EQ(mentions->engine()->numberOfConnections(), before);
}

TEST_F(PanelsInTheContainer, SearchLeavesTheLoadingStateThoughItsReplyCarriesNoPosts)
{
    auto search = std::make_shared<SearchViewController>();
    stack->addViewInSlider(search, nullptr, true);
    const QString pageId = search->pageRequest();
    ASSERT_FALSE(pageId.isEmpty());
    EXPECT_TRUE(search->isReloading());
    // No statusesReceived in between: the loading state has to end from the success and the end of
    // the connection alone, without waiting for posts.
    search->requestSucceeded(pageId);
    search->connectionFinished(pageId);
    EXPECT_FALSE(search->isReloading());
    EXPECT_TRUE(search->items().isEmpty());
}

} // namespace
