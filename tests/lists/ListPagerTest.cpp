// The paging state of a list filled a page at a time, through the races a list meets: a reload
// while a next page is on its way, a next page asked before the first page is in, a failure and
// the retry, an empty last page; and the bottom rule of the user lists.
#include "common/ListPager.h"

#include "lists/ScrollView.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

using Page = ListPager::Page;

// One step of a run: a request sent, a reply (records or failure) of a request, and what the
// pager says afterwards.
struct Step {
    enum Kind { SendFirst, SendNext, Arrive, Refused, Fail } kind;
    const char* id;
    int count = 0;             // records of an Arrive
    Page arrived = Page::None; // what an Arrive returns
    Page ask = Page::None;     // pageToAsk() after the step
    int cursor = 0;            // nextCursor() after the step
};

struct Race {
    const char* name;
    std::vector<Step> steps;
};

class ListPagerRaces : public ::testing::TestWithParam<Race> {};

TEST_P(ListPagerRaces, OnlyThePageInFlightCounts)
{
    ListPager pager;
    EXPECT_EQ(pager.pageToAsk(), Page::First);
    int index = 0;
    for (const Step& step : GetParam().steps) {
        SCOPED_TRACE(::testing::Message() << "step " << index++ << " (" << step.id << ")");
        const QString id = QString::fromLatin1(step.id);
        switch (step.kind) {
        case Step::SendFirst: pager.firstPageSent(id); break;
        case Step::SendNext: pager.nextPageSent(id); break;
        case Step::Arrive: EXPECT_EQ(pager.pageArrived(id, step.count), step.arrived); break;
        case Step::Refused: EXPECT_EQ(pager.pageArrived(id, step.count, true), step.arrived); break;
        case Step::Fail: pager.requestEnded(id); break;
        }
        EXPECT_EQ(pager.pageToAsk(), step.ask);
        EXPECT_EQ(pager.nextCursor(), step.cursor);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Paging, ListPagerRaces,
    // clang-format off
    ::testing::Values(
        Race{"ReloadDuringANextPage",
             {{Step::SendFirst, "p1", 0, Page::None, Page::None, 0},
              {Step::Arrive, "p1", 20, Page::First, Page::Next, 20},
              {Step::SendNext, "p2", 0, Page::None, Page::None, 20},
              // The reload supersedes the next page: its late reply is dropped, and the cursor
              // starts again from what the new first page holds.
              {Step::SendFirst, "r1", 0, Page::None, Page::None, 20},
              {Step::Arrive, "p2", 20, Page::None, Page::None, 20},
              {Step::Fail, "p2", 0, Page::None, Page::None, 20},
              {Step::Arrive, "r1", 18, Page::First, Page::Next, 18},
              // A second reply of the same request appends nothing.
              {Step::Arrive, "r1", 18, Page::None, Page::Next, 18}}},
        Race{"NextPageBeforeTheFirstPage",
             {{Step::SendFirst, "p1", 0, Page::None, Page::None, 0},
              // A next page never replaces the first page in flight.
              {Step::SendNext, "n1", 0, Page::None, Page::None, 0},
              {Step::Arrive, "n1", 20, Page::None, Page::None, 0},
              {Step::Arrive, "p1", 20, Page::First, Page::Next, 20},
              // A reload that fails leaves the list as it was: the next page follows from it.
              {Step::SendFirst, "r1", 0, Page::None, Page::None, 20},
              {Step::Fail, "r1", 0, Page::None, Page::Next, 20}}},
        Race{"FailureThenRetry",
             {{Step::Fail, "unknown", 0, Page::None, Page::First, 0},
              {Step::SendFirst, "p1", 0, Page::None, Page::None, 0},
              {Step::Fail, "p1", 0, Page::None, Page::First, 0},
              {Step::SendFirst, "p1b", 0, Page::None, Page::None, 0},
              {Step::Arrive, "p1b", 20, Page::First, Page::Next, 20},
              {Step::SendNext, "p2", 0, Page::None, Page::None, 20},
              // A side request's failure leaves the page in flight alone.
              {Step::Fail, "counts", 0, Page::None, Page::None, 20},
              {Step::Fail, "p2", 0, Page::None, Page::Next, 20},
              // Asked again from the same cursor; nothing skipped.
              {Step::SendNext, "p2b", 0, Page::None, Page::None, 20},
              {Step::Arrive, "p2b", 8, Page::Next, Page::Next, 28}}},
        Race{"EmptyLastPage",
             {{Step::SendFirst, "p1", 0, Page::None, Page::None, 0},
              {Step::Arrive, "p1", 20, Page::First, Page::Next, 20},
              {Step::SendNext, "p2", 0, Page::None, Page::None, 20},
              {Step::Arrive, "p2", 0, Page::Next, Page::None, 20},
              // Nothing more until the next first page.
              {Step::SendFirst, "r1", 0, Page::None, Page::None, 20},
              {Step::Arrive, "r1", 20, Page::First, Page::Next, 20}}},
        // The service refused a read: its reply has no records, yet it is no last page.
        Race{"RefusedPage",
             {{Step::SendFirst, "p1", 0, Page::None, Page::None, 0},
              {Step::Arrive, "p1", 20, Page::First, Page::Next, 20},
              {Step::SendNext, "p2", 0, Page::None, Page::None, 20},
              {Step::Refused, "p2", 0, Page::None, Page::Next, 20},
              {Step::SendNext, "p2b", 0, Page::None, Page::None, 20},
              {Step::Arrive, "p2b", 3, Page::Next, Page::Next, 23}}},
        Race{"EmptyFirstPage",
             {{Step::SendFirst, "p1", 0, Page::None, Page::None, 0},
              {Step::Arrive, "p1", 0, Page::First, Page::None, 0}}},
        // Nothing went out (the engine refused to build the request): no page is in flight.
        Race{"NothingSent",
             {{Step::SendFirst, "", 0, Page::None, Page::First, 0},
              {Step::Arrive, "", 20, Page::None, Page::First, 0}}}),
    // clang-format on
    [](const auto& info) { return std::string(info.param.name); });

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
