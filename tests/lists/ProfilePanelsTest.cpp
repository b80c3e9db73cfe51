// The profile family with the engine's replies handed in directly (nothing is delivered from the
// network while the test does not run the event loop): the header each panel builds, the
// display 0.2 s after creation on a timer that dies with the panel, posts pages and their counts,
// the next page of an empty list, follow replies and failures, a failed lookup, the re-tap rule,
// the follows feeding the at-user store, cells left without a delegate when the panel goes, and
// the user row.
#include "LoadingMoreFooterView.h"
#include "cells/WeiboCell.h"
#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "core/WeiboData.h"
#include "detail/WeiboDetailViewController.h"
#include "people/ProfileUsersViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "people/UserCell.h"
#include "shell/StackScrollViewController.h"

#include "images/Image.h"
#include "images/ImageView.h"
#include "text/Label.h"
#include "views/Window.h"

#include <Clock.h>
#include <Record.h>

#include <QUrlQuery>
#include <gtest/gtest.h>

namespace {

using Kind = ProfileFamilyViewController::Kind;
using Tag = ProfileFamilyViewController::Tag;

// clang-format off
const QVariantMap kUser{{"id", "1000000005"},          {"screen_name", "旅行家"},     {"location", "云南 大理"},
                        {"description", "在路上"},     {"statuses_count", "57"},     {"friends_count", "4"},
                        {"followers_count", "12"},     {"profile_image_url", ""}};
// clang-format on

QVariantList posts(int count, qint64 firstId)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariantMap{{"id", QString::number(firstId - i)},
                            {"text", QStringLiteral("第%1条").arg(i)},
                            {"created_at", "Sat Dec 19 06:00:00 +0800 2026"},
                            {"user", kUser}};
    return list;
}

QVariantList users(int count, int from)
{
    QVariantList list;
    for (int i = 0; i < count; ++i)
        list << QVariantMap{{"id", QString::number(2000 + from + i)},
                            {"screen_name", QStringLiteral("用户%1").arg(from + i)}};
    return list;
}

// The connections the panel's engine opened since `before`, as their addresses.
QList<QUrl> newRequests(const ProfileFamilyViewController& panel, const QStringList& before)
{
    // Compares identifiers, not addresses, so a request repeated to the same address still counts
    // as new. An older `before` gives a larger result: a test that wants the requests of one step
    // alone must take its snapshot right before that step.
    QList<QUrl> urls;
    for (const QString& id : panel.engine()->connectionIdentifiers())
        if (!before.contains(id))
            urls << panel.engine()->connectionWithIdentifier(id)->URL();
    return urls;
}

// Timers run on the manual clock, so a panel's delayed display happens when a test advances
// `time`, not when real time passes. The panels are locals of the test bodies and so are destroyed
// before this fixture's clock.
class ProfilePanels : public ::testing::Test {
protected:
    // Brings a panel to the state after its first display: view() loads the view, the frame gives
    // it its size, and 0.21 s passes the 0.2 s timer. The template keeps the caller's type, so a
    // test can go on using members of the derived panel.
    template <class T> std::shared_ptr<T> shown(std::shared_ptr<T> panel)
    {
        panel->view()->setFrame(QRectF(0, 0, 477, 733));
        time.clock.advance(0.21);
        return panel;
    }
    // Plays the engine's part for the page now in flight. requestSucceeded() has to come first:
    // statusesReceived() carries no identifier, so that call alone says which request the posts
    // answer. The user lists get the identifier along with the records. A failed ASSERT here
    // leaves only this helper, and the test goes on.
    static void pageArrives(ProfileFamilyViewController& panel, const QVariantList& records)
    {
        const QString id = panel.pager().pageRequest();
        ASSERT_FALSE(id.isEmpty());
        panel.requestSucceeded(id);
        if (auto* profile = dynamic_cast<ProfileWeiboViewController*>(&panel))
            profile->statusesReceived(records, 0);
        else
            dynamic_cast<ProfileUsersViewController&>(panel).usersInfoReceived(records, id);
    }
    static void scrollToEnd(ProfileFamilyViewController& panel)
    {
        kit::TableView& table = *panel.tableView();
        // Going back to the top first makes the second offset a real move even when the table
        // already stood at its end. The minimum of 101 serves short lists: 300 points of content
        // in a 698-point frame would give -398, while the bottom rule needs a drag past 100.
        table.setContentOffset(QPointF(0, 0));
        table.setContentOffset(QPointF(0, std::max(101.0, table.contentSize().height() - table.frame().height())));
    }
    kit::ScopedManualClock time;
};

TEST_F(ProfilePanels, HeadersOfTheFamily)
{
    struct Expect {
        Kind kind;
        double height, tabsY;
        const char* tabImages[3]; // posts, follows, followers
        bool followButtons;
    };
    for (const Expect e : {Expect{Kind::Posts, 282, 214, {"weiboSel", "followTab", "fansTab"}, true},
                           Expect{Kind::Follows, 179, 112, {"weiboTab", "followSel", "fansTab"}, false},
                           Expect{Kind::Fans, 179, 112, {"weiboTab", "followTab", "fansSel"}, false}}) {
        SCOPED_TRACE(int(e.kind));
        auto panel = shown(ProfileFamilyViewController::panelOfKind(e.kind, kUser));
        const kit::ViewPtr& header = panel->headerView();
        ASSERT_TRUE(header);
        EXPECT_EQ(header->frame(), QRectF(0, 0, 477, e.height));
        EXPECT_EQ(panel->tableView()->frame(), QRectF(0, 35, 477, 733 - 35));
        EXPECT_EQ(header->viewWithTag(Tag::AvatarTag)->frame(), QRectF(14, 14, 73, 73));
        EXPECT_EQ(header->viewWithTag(Tag::NameTag)->frame(), QRectF(103, 25, 152, 20));
        EXPECT_EQ(panel->headerButton(Tag::OperateTag)->frame(), QRectF(390, 16, 64, 44));
        EXPECT_EQ(bool(panel->headerButton(Tag::FollowTag)), e.followButtons);
        EXPECT_EQ(bool(panel->headerButton(Tag::CancelFollowTag)), e.followButtons);
        const char* names[] = {"weibo", "follow", "fans"};
        const QRectF tabFrames[] = {{0, e.tabsY, 165, 68}, {165, e.tabsY, 145, 68}, {310, e.tabsY, 166, 68}};
        for (int t = 0; t < 3; ++t) {
            const kit::ButtonPtr tab = panel->tabButton(Kind(t));
            EXPECT_EQ(tab->frame(), tabFrames[t]);
            const QString base = QStringLiteral("profile_intro_");
            EXPECT_EQ(tab->imageForState(kit::ControlStateNormal),
                      kit::Image::imageNamed(base + e.tabImages[t] + ".png"));
            EXPECT_EQ(tab->imageForState(kit::ControlStateHighlighted),
                      kit::Image::imageNamed(base + names[t] + "Click.png"));
            ASSERT_TRUE(tab->imageForState(kit::ControlStateNormal));
        }
        // Shown: name, counts and title from the record.
        EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(header->viewWithTag(Tag::NameTag))->text(), "旅行家");
        EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(header->viewWithTag(Tag::PostsCountTag))->text(), "57");
        EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(header->viewWithTag(Tag::FansCountTag))->text(), "12");
        EXPECT_FALSE(panel->headerButton(Tag::OperateTag)->isHidden());
    }
    auto profile = shown(std::make_shared<ProfileWeiboViewController>(kUser));
    EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(profile->headerView()->viewWithTag(Tag::RegionTag))->text(),
              "云南 大理");
    EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(profile->headerView()->viewWithTag(Tag::BioTag))->text(), "在路上");
    // Follow buttons wait for the service's answer.
    EXPECT_TRUE(profile->headerButton(Tag::FollowTag)->isHidden());
    EXPECT_TRUE(profile->headerButton(Tag::CancelFollowTag)->isHidden());
    EXPECT_FALSE(profile->friendshipRequest().isEmpty());
}

TEST_F(ProfilePanels, DisplayComesAfterAFifthOfASecondAndNeverAfterThePanelWent)
{
    // Built without shown(), which would already step past the moment tested here. The checks
    // stand on both sides of 0.2 s: at 0.19 nothing is loading, at 0.21 the first page is.
    auto panel = std::make_shared<ProfileWeiboViewController>(kUser);
    panel->view()->setFrame(QRectF(0, 0, 477, 733));
    time.clock.advance(0.19);
    EXPECT_FALSE(panel->isReloading());
    time.clock.advance(0.02);
    EXPECT_TRUE(panel->isReloading());

    // Gone before its display: nothing runs on it later.
    auto gone = std::make_shared<ProfileFansViewController>(kUser);
    // The view was never asked for, so the timer must come from construction. There is nothing to
    // compare afterwards: the test passes when advancing the clock past 0.2 s does not touch the
    // destroyed panel.
    gone.reset();
    time.clock.advance(1);
}

TEST_F(ProfilePanels, PostsPagesTheirCountsAndTheFollowReply)
{
    auto profile = shown(std::make_shared<ProfileWeiboViewController>(kUser));
    QStringList before = profile->engine()->connectionIdentifiers();
    pageArrives(*profile, posts(20, 900));
    EXPECT_EQ(profile->items().size(), 20);
    EXPECT_TRUE(std::dynamic_pointer_cast<LoadingMoreFooterView>(profile->tableView()->tableFooterView()));
    auto countsIdsOf = [&](const QList<QUrl>& urls) {
        QStringList ids;
        for (const QUrl& url : urls)
            if (url.path().contains("counts"))
                ids << QUrlQuery(url).queryItemValue("ids", QUrl::FullyDecoded);
        return ids;
    };
    EXPECT_EQ(countsIdsOf(newRequests(*profile, before)).size(), 1);

    // The next page asks below the last post; its counts request holds its own ids only.
    scrollToEnd(*profile);
    ASSERT_TRUE(profile->isReloading());
    const QList<QUrl> next = newRequests(*profile, before);
    bool askedBelow = false;
    for (const QUrl& url : next)
        askedBelow |= QUrlQuery(url).queryItemValue("max_id") == "880";
    EXPECT_TRUE(askedBelow);
    before = profile->engine()->connectionIdentifiers();
    pageArrives(*profile, posts(20, 880));
    EXPECT_EQ(profile->items().size(), 40);
    const QStringList counts = countsIdsOf(newRequests(*profile, before));
    ASSERT_EQ(counts.size(), 1);
    EXPECT_TRUE(counts.first().startsWith("880,")) << counts.first().toStdString();
    EXPECT_FALSE(counts.first().contains("900,"));

    // The friendship answer shows one button; a follow tap disables both until the reply.
    const QString friendship = profile->friendshipRequest();
    profile->friendShipReceived({QVariantMap{{"target", QVariantMap{{"followed_by", "false"}}}}}, friendship);
    const kit::ButtonPtr follow = profile->headerButton(Tag::FollowTag);
    const kit::ButtonPtr cancel = profile->headerButton(Tag::CancelFollowTag);
    EXPECT_FALSE(follow->isHidden());
    EXPECT_TRUE(cancel->isHidden());
    profile->onButtonFollowTouched();
    EXPECT_FALSE(follow->isEnabled());
    EXPECT_FALSE(cancel->isEnabled());

    // The reply refreshes the header only: no posts request, the list as it was.
    before = profile->engine()->connectionIdentifiers();
    QVariantMap followed = kUser;
    followed["followers_count"] = "13";
    profile->userInfoReceived({followed}, profile->followRequest());
    for (const QUrl& url : newRequests(*profile, before))
        EXPECT_FALSE(url.path().contains("user_timeline")) << url.toString().toStdString();
    EXPECT_EQ(profile->items().size(), 40);
    EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(profile->headerView()->viewWithTag(Tag::FansCountTag))->text(),
              "13");
    EXPECT_FALSE(follow->isEnabled());
    profile->friendShipReceived({QVariantMap{{"target", QVariantMap{{"followed_by", "true"}}}}},
                                profile->friendshipRequest());
    EXPECT_TRUE(follow->isHidden());
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_TRUE(follow->isEnabled() && cancel->isEnabled());

    // A failed unfollow: the buttons back as they were.
    profile->onButtonCancelFollowTouched();
    ASSERT_FALSE(profile->followRequest().isEmpty());
    profile->requestFailed(profile->followRequest(), kit::NetError{});
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_TRUE(follow->isEnabled() && cancel->isEnabled());
    // A failed side request ends no page, a failed page does.
    scrollToEnd(*profile);
    ASSERT_TRUE(profile->isReloading());
    profile->requestFailed(QStringLiteral("not-the-page"), kit::NetError{});
    EXPECT_TRUE(profile->isReloading());
}

TEST_F(ProfilePanels, TheNextPageOfAnEmptyPostsListIsTheFirstPage)
{
    auto profile = shown(std::make_shared<ProfileWeiboViewController>(kUser));
    // The failed first page leaves the list empty with no last post to ask below, so the drag has
    // to send the first page again, without max_id.
    profile->requestFailed(profile->pager().pageRequest(), kit::NetError{});
    const QStringList before = profile->engine()->connectionIdentifiers();
    scrollToEnd(*profile);
    ASSERT_TRUE(profile->isReloading());
    for (const QUrl& url : newRequests(*profile, before)) {
        if (url.path().contains("user_timeline")) {
            EXPECT_FALSE(QUrlQuery(url).hasQueryItem("max_id")) << url.toString().toStdString();
        }
    }
    // An empty first page: no footer, and nothing more is asked.
    pageArrives(*profile, {});
    // Unlike the failure above, an empty reply is a valid answer: it ends paging, and the same
    // drag that asked again before now starts nothing.
    EXPECT_FALSE(profile->tableView()->tableFooterView());
    scrollToEnd(*profile);
    EXPECT_FALSE(profile->isReloading());
}

TEST_F(ProfilePanels, CellsOutlivingThePanelCallNobody)
{
    auto profile = shown(std::make_shared<ProfileWeiboViewController>(kUser));
    pageArrives(*profile, posts(3, 900));
    auto weiboCell = std::dynamic_pointer_cast<WeiboCell>(
        profile->cellForRowAtIndexPath(*profile->tableView(), kit::IndexPath{0, 0}));
    ASSERT_TRUE(weiboCell);
    EXPECT_EQ(weiboCell->delegate(), profile.get());

    auto fans = shown(std::make_shared<ProfileFansViewController>(kUser));
    pageArrives(*fans, users(3, 0));
    auto userCell =
        std::dynamic_pointer_cast<UserCell>(fans->cellForRowAtIndexPath(*fans->tableView(), kit::IndexPath{0, 0}));
    ASSERT_TRUE(userCell);
    EXPECT_EQ(userCell->delegate(), fans.get());

    profile.reset();
    fans.reset();
    EXPECT_EQ(weiboCell->delegate(), nullptr);
    EXPECT_EQ(userCell->delegate(), nullptr);
}

TEST_F(ProfilePanels, UserListsPageByWhatArrived)
{
    auto fans = shown(std::make_shared<ProfileFansViewController>(kUser));
    pageArrives(*fans, users(20, 0));
    scrollToEnd(*fans);
    // Taken after the second page was asked, so the loop at the end sees only what the third drag
    // sends.
    const QStringList before = fans->engine()->connectionIdentifiers();
    ASSERT_TRUE(fans->isReloading());
    // A late second delivery of the first page's request appends nothing.
    fans->usersInfoReceived(users(20, 0), QStringLiteral("first-page-again"));
    // The cursor is the number of records taken in: 20 + 7 = 27. Had the late copy been counted,
    // the list would hold 47 and the next request would skip users.
    pageArrives(*fans, users(7, 20));
    EXPECT_EQ(fans->items().size(), 27);
    scrollToEnd(*fans);
    for (const QUrl& url : newRequests(*fans, before))
        EXPECT_EQ(QUrlQuery(url).queryItemValue("cursor"), "27");
}

TEST_F(ProfilePanels, APageBelowAPostWithoutANumericIdIsTheFirstPageAgain)
{
    auto profile = shown(std::make_shared<ProfileWeiboViewController>(kUser));
    QVariantList page = posts(20, 900);
    QVariantMap last = page.last().toMap();
    last["id"] = "";
    page.last() = last;
    pageArrives(*profile, page);
    const QStringList before = profile->engine()->connectionIdentifiers();
    scrollToEnd(*profile);
    ASSERT_TRUE(profile->isReloading());
    for (const QUrl& url : newRequests(*profile, before)) {
        if (url.path().contains("user_timeline")) {
            EXPECT_FALSE(QUrlQuery(url).hasQueryItem("max_id")) << url.toString().toStdString();
        }
    }
    // The service answers page 1 again: it replaces the list rather than repeating its posts.
    pageArrives(*profile, page);
    EXPECT_EQ(profile->items().size(), 20);
}

TEST_F(ProfilePanels, AFailedLookupShowsNothingOfTheUserAndIsAskedAgainAtTheNextDrag)
{
    auto profile = ProfileWeiboViewController::withNickname(QStringLiteral("%E6%97%85%E8%A1%8C%E5%AE%B6"));
    profile->view()->setFrame(QRectF(0, 0, 477, 733));
    const QString lookup = profile->lookupRequest();
    ASSERT_FALSE(lookup.isEmpty());
    // Nothing half-built while the record is on its way: no header, no operate button.
    EXPECT_TRUE(profile->headerView()->isHidden());
    EXPECT_TRUE(profile->failureNote()->isHidden());

    profile->requestFailed(lookup, kit::NetError{});
    profile->connectionFinished(lookup);
    EXPECT_TRUE(profile->headerView()->isHidden());
    EXPECT_FALSE(profile->failureNote()->isHidden());
    EXPECT_EQ(profile->failureNote()->text(), AppUtil::networkFailedMessage());
    // The stack title bar's label.
    EXPECT_EQ(std::dynamic_pointer_cast<kit::Label>(profile->view()->viewWithTag(20110927))->text(), "旅行家的微博");

    profile->scrollViewDidEndDragging(*profile->tableView(), false);
    const QString again = profile->lookupRequest();
    ASSERT_FALSE(again.isEmpty());
    EXPECT_NE(again, lookup);
    profile->userInfoReceived({kUser}, again);
    EXPECT_FALSE(profile->headerView()->isHidden());
    EXPECT_TRUE(profile->failureNote()->isHidden());
    EXPECT_TRUE(profile->isReloading());
}

TEST_F(ProfilePanels, AFailedPageKeepsTheListShowsTheNoteAndIsAskedAgainAtTheNextDrag)
{
    auto fans = shown(std::make_shared<ProfileFansViewController>(kUser));
    pageArrives(*fans, users(20, 0));
    scrollToEnd(*fans);
    ASSERT_TRUE(fans->isReloading());
    fans->requestFailed(fans->pager().pageRequest(), kit::NetError{});
    EXPECT_EQ(fans->items().size(), 20);
    EXPECT_FALSE(fans->failureNote()->isHidden());
    EXPECT_FALSE(fans->isReloading());

    const QStringList before = fans->engine()->connectionIdentifiers();
    fans->scrollViewDidEndDragging(*fans->tableView(), false);
    ASSERT_TRUE(fans->isReloading());
    for (const QUrl& url : newRequests(*fans, before))
        EXPECT_EQ(QUrlQuery(url).queryItemValue("cursor"), "20");
    pageArrives(*fans, users(5, 20));
    EXPECT_EQ(fans->items().size(), 25);
    EXPECT_TRUE(fans->failureNote()->isHidden());
}

TEST_F(ProfilePanels, OnlyTheFollowsFeedTheAtUserStoreFromTheLastUserOfThePageToTheFirst)
{
    AppVars::standardVars()->setUserInfo({{"id", "7100000001"}});
    WeiboData* store = WeiboData::standardInstance();
    ASSERT_TRUE(store);
    // The store keeps the first record it is given for an id: which of two namesakes stays says
    // in which order the page went in.
    const auto page = [](const QString& id) {
        return QVariantList{QVariantMap{{"id", id}, {"screen_name", "先"}},
                            QVariantMap{{"id", id}, {"screen_name", "后"}}};
    };
    const auto storedName = [&](const QString& id) {
        for (const QVariant& user : store->getAtCacheUsers())
            if (user.toMap().value("uid") == id)
                return user.toMap().value("nick").toString();
        return QString();
    };
    auto follows = shown(std::make_shared<ProfileFollowsViewController>(kUser));
    pageArrives(*follows, page("7100000101"));
    EXPECT_EQ(storedName("7100000101"), "后");
    auto fans = shown(std::make_shared<ProfileFansViewController>(kUser));
    pageArrives(*fans, page("7100000102"));
    EXPECT_EQ(storedName("7100000102"), "");
    AppVars::standardVars()->setUserInfo({});
}

TEST_F(ProfilePanels, TheProfileReopensItsLastRowOnlyWhenItIsAloneInTheContainer)
{
    auto window = std::make_shared<kit::Window>();
    auto stack = std::make_shared<StackScrollViewController>();
    stack->view()->setFrame(QRectF(292, 0, 732, 768));
    window->addSubview(stack->view());
    AppVars::standardVars()->setStackScrollViewController(stack);
    auto profile = std::make_shared<ProfileWeiboViewController>(kUser);
    stack->addViewInSlider(profile, nullptr, true);
    time.clock.advance(0.21);
    pageArrives(*profile, posts(5, 900));
    const auto tap = [&](int row) {
        profile->didSelectRowAtIndexPath(*profile->tableView(), kit::IndexPath{0, row});
        return stack->viewControllersStack().size() > 1 &&
               std::dynamic_pointer_cast<WeiboDetailViewController>(stack->viewControllersStack().back());
    };
    ASSERT_TRUE(tap(2));
    // With its detail to the right, the same row opens nothing...
    const kit::ViewControllerPtr detail = stack->viewControllersStack().back();
    tap(2);
    EXPECT_EQ(stack->viewControllersStack().back(), detail);
    // ...and alone again, it opens the detail anew.
    stack->removeViewInSliderFromController(detail.get());
    ASSERT_EQ(stack->viewControllersStack().size(), 1u);
    EXPECT_TRUE(tap(2));
    EXPECT_NE(stack->viewControllersStack().back(), detail);
    AppVars::standardVars()->setStackScrollViewController(nullptr);
}

// The row on its own, without a panel or delegate. The records leave out the id and the picture
// address, so setInfo() has to cope with missing keys.
TEST(UserCellTest, InitialTextsThenTheRecordAndReuse)
{
    UserCell cell(kit::TableViewCellStyle::Default, "itemCell");
    EXPECT_EQ(cell.label(UserCell::LocationTag)->text(), "北京");
    EXPECT_EQ(cell.label(UserCell::FollowsTag)->text(), "关注");
    EXPECT_EQ(cell.label(UserCell::FollowersTag)->text(), "粉丝");
    EXPECT_EQ(cell.label(UserCell::PostsTag)->text(), "微博");
    EXPECT_EQ(cell.label(UserCell::FollowersTag)->frame(), QRectF(166, 36, 200, 14));

    // clang-format off
    cell.setInfo(QVariantMap{{"screen_name", "甲"}, {"location", "上海"}, {"friends_count", "3"},
                             {"followers_count", "4"}, {"statuses_count", "5"}},
                 // clang-format on
                 7);
    EXPECT_EQ(cell.row(), 7);
    EXPECT_EQ(cell.label(UserCell::NameTag)->text(), "甲");
    EXPECT_EQ(cell.label(UserCell::FollowsTag)->text(), "关注：3");
    EXPECT_EQ(cell.label(UserCell::FollowersTag)->text(), "粉丝：4");
    EXPECT_EQ(cell.label(UserCell::PostsTag)->text(), "微博：5");
    // Reused for a record without a location: empty, not the earlier one nor the initial text.
    cell.setInfo(QVariantMap{{"screen_name", "乙"}, {"friends_count", "0"}}, 8);
    EXPECT_EQ(cell.label(UserCell::NameTag)->text(), "乙");
    EXPECT_EQ(cell.label(UserCell::LocationTag)->text(), "");
    // A count of "0" is shown as a number and not treated as a missing value, which would leave
    // the bare caption.
    EXPECT_EQ(cell.label(UserCell::FollowsTag)->text(), "关注：0");
    EXPECT_TRUE(cell.backgroundView());
}

} // namespace
