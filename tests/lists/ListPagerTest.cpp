// The paging state every list shares, through the races a list meets: a reload while a next page
// is on its way, a next page asked before the first page is in, failures (transfer, refused or
// unreadable reply) and the retry, an empty last page, records that come without their request's
// success, a request that never went out; and the bottom rule.
#include "common/ListPager.h"

#include "lists/ScrollView.h"
#include "views/View.h"

#include <Clock.h>

#include <QSet>
#include <gtest/gtest.h>
#include <vector>

namespace {

using Page = ListPager::Page;

// One step of a run and what the pager says afterwards.
struct Step {
    enum Kind {
        SendFirst,
        SendNext,
        Succeed,    // the request's reply is complete (its records follow)
        Arrive,     // records of the request `id`
        ArriveLast, // records for the request that succeeded last (no identifier)
        Unreadable, // `id`'s reply is refused or no document; its records then arrive
        Fail,
        Finish, // the request left the engine
        NextTurn,
    } kind;
    const char* id;
    int count = 0;            // records of an arrival
    Page listed = Page::None; // what an arrival lists
    const char* ended = "";   // the pages that ended in the step ("first listed", ...)
    Page ask = Page::None;    // pageToAsk() afterwards
    int cursor = 0;           // nextCursor() afterwards
    int pageNumber = 1;       // nextPageNumber() afterwards
};

struct Race {
    const char* name;
    std::vector<Step> steps;
};

const char* pageName(Page page) { return page == Page::First ? "first" : page == Page::Next ? "next" : "none"; }

const char* endName(ListPager::End end)
{
    switch (end) {
    case ListPager::End::Listed: return "listed";
    case ListPager::End::Failed: return "failed";
    case ListPager::End::Nothing: return "nothing";
    }
    return "";
}

QVariantList records(int count) { return QVariantList(count, QVariantMap{{"id", "1"}}); }

class ListPagerRaces : public ::testing::TestWithParam<Race> {};

TEST_P(ListPagerRaces, OnlyThePageInFlightCountsAndEveryPageEndsOnce)
{
    kit::ScopedManualClock time;
    ListPager pager;
    QSet<QString> unreadable;
    QString ended;
    pager.setFailedRead([&](const QString& id) { return unreadable.contains(id); });
    pager.setEndHandler([&](Page page, ListPager::End end) {
        ended += QString::fromLatin1(ended.isEmpty() ? "" : ", ") + pageName(page) + " " + endName(end);
    });
    auto note = std::make_shared<kit::View>();
    pager.setFailureNote(note);
    EXPECT_EQ(pager.pageToAsk(), Page::First);
    EXPECT_TRUE(note->isHidden());

    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "step " << index++ << " (" << step.id << ")");
        const QString id = QString::fromLatin1(step.id);
        ended.clear();
        Page listed = Page::None;
        const auto fill = [&](Page page) { listed = page; };
        switch (step.kind) {
        case Step::SendFirst: pager.firstPageSent(id); break;
        case Step::SendNext: pager.nextPageSent(id); break;
        case Step::Succeed: pager.requestSucceeded(id); break;
        case Step::Unreadable: unreadable.insert(id); [[fallthrough]];
        case Step::Arrive: EXPECT_EQ(pager.receive(id, records(step.count), fill), step.listed); break;
        case Step::ArriveLast: EXPECT_EQ(pager.receive(records(step.count), fill), step.listed); break;
        case Step::Fail: pager.requestFailed(id); break;
        case Step::Finish: pager.connectionFinished(id); break;
        case Step::NextTurn: time.clock.advance(0); break;
        }
        EXPECT_EQ(listed, step.listed);
        EXPECT_EQ(ended.toStdString(), step.ended);
        EXPECT_EQ(pager.pageToAsk(), step.ask);
        EXPECT_EQ(pager.nextCursor(), step.cursor);
        EXPECT_EQ(pager.nextPageNumber(), step.pageNumber);
        // The note shows exactly while the last page failed.
        EXPECT_EQ(note->isHidden(), !pager.lastPageFailed());
    }
}

constexpr Page F = Page::First, N = Page::Next, X = Page::None;

INSTANTIATE_TEST_SUITE_P(
    Paging, ListPagerRaces,
    ::testing::Values(
        Race{"ReloadDuringANextPage",
             {{Step::SendFirst, "p1", 0, X, "", X, 0, 1},
              {Step::Arrive, "p1", 20, F, "first listed", N, 20, 2},
              {Step::SendNext, "p2", 0, X, "", X, 20, 2},
              // The reload supersedes the next page: its late reply and its end are dropped, and
              // the cursors start again from what the new first page holds.
              {Step::SendFirst, "r1", 0, X, "", X, 20, 2},
              {Step::Arrive, "p2", 20, X, "", X, 20, 2},
              {Step::Fail, "p2", 0, X, "", X, 20, 2},
              {Step::Arrive, "r1", 18, F, "first listed", N, 18, 2},
              // A second reply of the same request, and its end, list and end nothing.
              {Step::Arrive, "r1", 18, X, "", N, 18, 2},
              {Step::Finish, "r1", 0, X, "", N, 18, 2}}},
        Race{"NextPageBeforeTheFirstPage",
             {{Step::SendFirst, "p1", 0, X, "", X, 0, 1},
              // A next page never replaces the first page in flight.
              {Step::SendNext, "n1", 0, X, "", X, 0, 1},
              {Step::Arrive, "n1", 20, X, "", X, 0, 1},
              {Step::Arrive, "p1", 20, F, "first listed", N, 20, 2},
              // A reload that fails keeps the list: the next page follows from it.
              {Step::SendFirst, "r1", 0, X, "", X, 20, 2},
              {Step::Fail, "r1", 0, X, "first failed", N, 20, 2}}},
        Race{"FailureThenRetry",
             {{Step::Fail, "unknown", 0, X, "", F, 0, 1},
              {Step::SendFirst, "p1", 0, X, "", X, 0, 1},
              {Step::Fail, "p1", 0, X, "first failed", F, 0, 1},
              {Step::SendFirst, "p1b", 0, X, "", X, 0, 1},
              {Step::Arrive, "p1b", 20, F, "first listed", N, 20, 2},
              {Step::SendNext, "p2", 0, X, "", X, 20, 2},
              // A side request's failure leaves the page in flight alone.
              {Step::Fail, "counts", 0, X, "", X, 20, 2},
              {Step::Fail, "p2", 0, X, "next failed", N, 20, 2},
              // Asked again from the same cursors; nothing skipped.
              {Step::SendNext, "p2b", 0, X, "", X, 20, 2},
              {Step::Arrive, "p2b", 8, N, "next listed", N, 28, 3}}},
        Race{"EmptyLastPage",
             {{Step::SendFirst, "p1", 0, X, "", X, 0, 1},
              {Step::Arrive, "p1", 20, F, "first listed", N, 20, 2},
              {Step::SendNext, "p2", 0, X, "", X, 20, 2},
              {Step::Arrive, "p2", 0, N, "next listed", X, 20, 2},
              // Nothing more until the next first page.
              {Step::SendFirst, "r1", 0, X, "", X, 20, 2},
              {Step::Arrive, "r1", 20, F, "first listed", N, 20, 2}}},
        Race{"EmptyFirstPage",
             {{Step::SendFirst, "p1", 0, X, "", X, 0, 1}, {Step::Arrive, "p1", 0, F, "first listed", X, 0, 1}}},
        // A refused or unreadable reply has no records, yet it is no last page: it fails, the
        // list stays, and the same page is asked again.
        Race{"UnreadablePages",
             {{Step::SendFirst, "p1", 0, X, "", X, 0, 1},
              {Step::Unreadable, "p1", 0, X, "first failed", F, 0, 1},
              {Step::SendFirst, "p1b", 0, X, "", X, 0, 1},
              {Step::Arrive, "p1b", 20, F, "first listed", N, 20, 2},
              {Step::SendNext, "p2", 0, X, "", X, 20, 2},
              {Step::Unreadable, "p2", 0, X, "next failed", N, 20, 2},
              {Step::Finish, "p2", 0, X, "", N, 20, 2},
              {Step::SendNext, "p2b", 0, X, "", X, 20, 2},
              {Step::Arrive, "p2b", 3, N, "next listed", N, 23, 3}}},
        // The callbacks without an identifier follow the request that succeeded last.
        Race{"RecordsFollowTheirRequestsSuccess",
             {{Step::SendFirst, "p1", 0, X, "", X, 0, 1},
              {Step::Succeed, "counts", 0, X, "", X, 0, 1},
              {Step::ArriveLast, "", 5, X, "", X, 0, 1},
              {Step::Succeed, "p1", 0, X, "", X, 0, 1},
              {Step::ArriveLast, "", 20, F, "first listed", N, 20, 2}}},
        // A page whose request ends without records (a reply the engine delivers none of).
        Race{"FinishedWithoutRecords",
             {{Step::SendFirst, "p1", 0, X, "", X, 0, 1}, {Step::Finish, "p1", 0, X, "first nothing", F, 0, 1}}},
        // Nothing went out (the engine could not build the request): the page ends in the next
        // turn, not inside the call that asked.
        Race{"NothingSent",
             {{Step::SendFirst, "", 0, X, "", X, 0, 1},
              {Step::Arrive, "", 20, X, "", X, 0, 1},
              {Step::NextTurn, "", 0, X, "first nothing", F, 0, 1},
              {Step::NextTurn, "", 0, X, "", F, 0, 1}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ListPagerCursor, WithoutACursorTheNextPageIsTheFirst)
{
    ListPager pager;
    pager.firstPageSent("p1");
    pager.receive("p1", records(20), {});
    EXPECT_EQ(pager.pageToAsk(true), Page::Next);
    // The last listed post gives no id to page below: only the first page can follow.
    EXPECT_EQ(pager.pageToAsk(false), Page::First);
}

TEST(ListPagerBottomRule, DraggedPastAHundredPointsAndAtTheEnd)
{
    struct Case {
        double contentHeight;
        double y;
        bool reached;
    };
    kit::ScrollView scroll(QRectF(0, 0, 477, 600));
    for (const Case c : {Case{2000, 1400, true}, Case{2000, 1399, false}, Case{2000, 1600, true},
                         // Content shorter than the frame: any drag past 100 points.
                         Case{300, 100, false}, Case{300, 101, true}, Case{0, 150, true}}) {
        scroll.setContentSize(QSizeF(477, c.contentHeight));
        scroll.setContentOffset(QPointF(0, c.y));
        EXPECT_EQ(ListPager::reachedBottom(scroll), c.reached) << c.contentHeight << " " << c.y;
    }
}

} // namespace
