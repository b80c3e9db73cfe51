// The profile family against the stand-in (the demo account follows 23 accounts and has 28
// followers): another account's profile with its counts, posts and follow state; follow and
// cancel follow as the stand-in records them; the followers' pages, each once, a failed one asked
// again; the own profile from the menu; and the road from an avatar in the home timeline to the
// profile, its followers and one of them.
#include "AppSession.h"
#include "TestSteps.h"

#include "cells/WeiboCell.h"
#include "core/AppVars.h"
#include "people/ProfileUsersViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/MenuViewController.h"
#include "shell/StackScrollViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "text/Label.h"

#include <Record.h>

#include <QDir>
#include <QSet>
#include <gtest/gtest.h>

namespace {

using Tag = ProfileFamilyViewController::Tag;

class Profiles : public e2e::FreshStart<> {
protected:
    std::shared_ptr<HomeTimeLineViewController> logIn()
    {
        app.launch();
        app.advance(0.21);
        if (!e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                    QString::fromLatin1(servicetest::kDemoPassword)))
            return nullptr;
        return app.panel<HomeTimeLineViewController>();
    }
    // Opens `panel` to the right of the stack's first panel and lets its display run.
    template <class T> std::shared_ptr<T> open(std::shared_ptr<T> panel)
    {
        app.stack().addViewInSlider(panel, app.panel<kit::ViewController>(0).get(), false);
        app.advance(0.25);
        return panel;
    }
    // Waits until the panel's page is in and no side request is under way.
    bool settled(ProfileFamilyViewController& panel, qsizetype rows)
    {
        return app.waitFor([&] {
            auto* profile = dynamic_cast<ProfileWeiboViewController*>(&panel);
            const bool sideDone =
                !profile || (profile->friendshipRequest().isEmpty() && profile->followRequest().isEmpty());
            return panel.items().size() == rows && !panel.isReloading() && sideDone;
        });
    }
    void scrollToEnd(ProfileFamilyViewController& panel)
    {
        kit::TableView& table = *panel.tableView();
        table.setContentOffset(QPointF(0, 0));
        table.setContentOffset(QPointF(0, std::max(101.0, table.contentSize().height() - table.frame().height())));
    }
    QString labelText(ProfileFamilyViewController& panel, int tag)
    {
        auto label = std::dynamic_pointer_cast<kit::Label>(panel.headerView()->viewWithTag(tag));
        return label ? label->text() : QStringLiteral("<none>");
    }
    // What the stand-in says: whether the demo account follows `id`.
    bool standInSaysFollowing(const QString& id)
    {
        auto demo = e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin),
                                   QString::fromLatin1(servicetest::kDemoPassword));
        const QByteArray body =
            demo->get(QStringLiteral("friendships/show.xml"), {{QStringLiteral("target_id"), id}}).body;
        const qsizetype target = body.indexOf("<target>");
        return target >= 0 && body.indexOf("<followed_by>true</followed_by>", target) > target;
    }
    static QStringList idsOf(const QVariantList& items)
    {
        QStringList ids;
        for (const QVariant& item : items)
            ids << kit::str(item.toMap(), QStringLiteral("id"));
        return ids;
    }
    static int requestsFor(const QByteArray& path) { return int(e2e::service().output().count("GET http /" + path)); }
    QVariantMap demoUser() const { return AppVars::standardVars()->userInfo(); }
};

TEST_F(Profiles, AnotherAccountShowsItsCountsPostsAndFollowState)
{
    auto home = logIn();
    ASSERT_TRUE(home);
    QVariantMap user;
    for (const QVariant& item : home->items()) {
        const QVariantMap author = kit::rec(item.toMap(), QStringLiteral("user"));
        // The loop does not stop at a match, so the last author on the page other than the demo
        // account is used.
        if (kit::str(author, QStringLiteral("id")) != servicetest::kDemoAccountId)
            user = author;
    }
    ASSERT_FALSE(user.isEmpty());
    const QString id = kit::str(user, QStringLiteral("id"));
    const int posts = kit::intValue(kit::str(user, QStringLiteral("statuses_count")));
    auto profile = open(std::make_shared<ProfileWeiboViewController>(user));
    // The first page holds at most 20 posts: an author with 7 is settled at 7 rows, one with 35 at
    // 20.
    ASSERT_TRUE(settled(*profile, std::min(posts, 20)));

    EXPECT_FALSE(profile->isMyProfile());
    EXPECT_EQ(labelText(*profile, Tag::NameTag), kit::str(user, QStringLiteral("screen_name")));
    EXPECT_EQ(labelText(*profile, Tag::PostsCountTag), kit::str(user, QStringLiteral("statuses_count")));
    EXPECT_EQ(labelText(*profile, Tag::FollowsCountTag), kit::str(user, QStringLiteral("friends_count")));
    EXPECT_EQ(labelText(*profile, Tag::FansCountTag), kit::str(user, QStringLiteral("followers_count")));
    for (const QVariant& item : profile->items())
        EXPECT_EQ(kit::str(kit::rec(item.toMap(), QStringLiteral("user")), QStringLiteral("id")), id);
    // Every listed post gets its counts.
    ASSERT_TRUE(app.waitFor([&] { return profile->crNumbers().size() >= profile->items().size(); }));
    // The follow state is the stand-in's: exactly one of the two buttons, enabled.
    const bool following = standInSaysFollowing(id);
    EXPECT_EQ(profile->headerButton(Tag::CancelFollowTag)->isHidden(), !following);
    EXPECT_EQ(profile->headerButton(Tag::FollowTag)->isHidden(), following);
    EXPECT_FALSE(profile->headerButton(Tag::OperateTag)->isHidden());
}

// Goes through cancel, follow again and a cancel that fails, on one open panel. The second step
// also restores the follow that the first removed.
TEST_F(Profiles, FollowAndCancelFollowChangeWhatTheStandInSays)
{
    ASSERT_TRUE(logIn());
    // Taking the account from the demo account's own follows list gives a known start: it is
    // followed, so the cancel button is the one showing.
    auto follows = open(std::make_shared<ProfileFollowsViewController>(demoUser()));
    ASSERT_TRUE(settled(*follows, 20));
    const QVariantMap user = follows->items().first().toMap();
    const QString id = kit::str(user, QStringLiteral("id"));
    ASSERT_TRUE(standInSaysFollowing(id));
    auto profile = open(std::make_shared<ProfileWeiboViewController>(user));
    const int posts = std::min(kit::intValue(kit::str(user, QStringLiteral("statuses_count"))), 20);
    ASSERT_TRUE(settled(*profile, posts));
    // The same two button objects are read throughout, so the test sees them change in place.
    const kit::ButtonPtr cancel = profile->headerButton(Tag::CancelFollowTag);
    const kit::ButtonPtr follow = profile->headerButton(Tag::FollowTag);
    ASSERT_FALSE(cancel->isHidden());
    ASSERT_TRUE(follow->isHidden());
    const QString followersBefore = labelText(*profile, Tag::FansCountTag);

    profile->onButtonCancelFollowTouched();
    // Checked without waiting: both buttons must be off as soon as the touch returns, before a
    // reply can come, so that a second touch cannot send another request.
    EXPECT_FALSE(cancel->isEnabled());
    EXPECT_FALSE(follow->isEnabled());
    ASSERT_TRUE(settled(*profile, posts));
    EXPECT_FALSE(standInSaysFollowing(id));
    EXPECT_TRUE(cancel->isHidden());
    EXPECT_FALSE(follow->isHidden());
    EXPECT_TRUE(cancel->isEnabled());
    EXPECT_TRUE(follow->isEnabled());
    // The reply refreshed the header, not the posts.
    EXPECT_EQ(labelText(*profile, Tag::FansCountTag), QString::number(followersBefore.toInt() - 1));

    profile->onButtonFollowTouched();
    ASSERT_TRUE(settled(*profile, posts));
    EXPECT_TRUE(standInSaysFollowing(id));
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_TRUE(follow->isHidden());
    EXPECT_TRUE(cancel->isEnabled() && follow->isEnabled());
    EXPECT_EQ(labelText(*profile, Tag::FansCountTag), followersBefore);

    // A refused follow puts the buttons back as they were.
    ASSERT_TRUE(e2e::service().addFault(QStringLiteral("friendships/destroy"), QStringLiteral("error"), 1, 500, 0));
    // Here it is the cancel that fails, so the cancel button must return, enabled, and the service
    // must still report the follow.
    profile->onButtonCancelFollowTouched();
    ASSERT_TRUE(settled(*profile, posts));
    EXPECT_TRUE(standInSaysFollowing(id));
    EXPECT_FALSE(cancel->isHidden());
    EXPECT_TRUE(cancel->isEnabled() && follow->isEnabled());
}

// The 28 followers come as a page of 20 and a page of 8, which puts the interesting steps at the
// second page and just beyond it.
TEST_F(Profiles, FollowersPagesArriveOnceAndAFailedPageIsAskedAgain)
{
    ASSERT_TRUE(logIn());
    auto fans = open(std::make_shared<ProfileFansViewController>(demoUser()));
    ASSERT_TRUE(settled(*fans, 20));
    // Carries the account's id, so only requests for this account's followers are counted.
    const QByteArray path = QByteArray("statuses/followers/") + servicetest::kDemoAccountId;

    // The second page fails: nothing is appended, and the same cursor is asked again.
    ASSERT_TRUE(e2e::service().addFault(QStringLiteral("statuses/followers"), QStringLiteral("reset"), 1, 500, 0));
    scrollToEnd(*fans);
    // True right after the scroll, which proves that the drag itself started the request about to
    // fail.
    ASSERT_TRUE(fans->isReloading());
    ASSERT_TRUE(app.waitFor([&] { return !fans->isReloading(); }));
    EXPECT_EQ(fans->items().size(), 20);
    // The cursor still points behind the first 20 rows. Had it moved on with the failure, the
    // missing 8 followers would be skipped.
    EXPECT_EQ(fans->pager().nextCursor(), 20);

    // Dragged again, several times while the page is on its way: it is asked once and listed once.
    const int before = requestsFor(path);
    // The first scroll starts the request; the other two meet a panel that is already loading and
    // must not add to the count.
    scrollToEnd(*fans);
    scrollToEnd(*fans);
    scrollToEnd(*fans);
    ASSERT_TRUE(settled(*fans, 28));
    EXPECT_EQ(requestsFor(path), before + 1);
    const QStringList ids = idsOf(fans->items());
    // The row count alone would not show a follower listed twice in place of another; 28 different
    // ids do.
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 28);
    EXPECT_EQ(kit::str(demoUser(), QStringLiteral("followers_count")), QStringLiteral("28"));

    // Past the last page (an empty one), nothing more is asked.
    scrollToEnd(*fans);
    // The 28 rows alone do not tell the pager that the list is over. One more request, answered
    // with an empty page, sets the end.
    ASSERT_TRUE(app.waitFor([&] { return !fans->isReloading() && fans->pager().isAtEnd(); }));
    // Counted after that empty page, so the next scroll must leave the number as it is.
    const int atEnd = requestsFor(path);
    scrollToEnd(*fans);
    app.settle(200);
    EXPECT_EQ(requestsFor(path), atEnd);
    EXPECT_EQ(fans->items().size(), 28);
}

TEST_F(Profiles, OwnProfileFromTheMenuHidesFollowAndOperate)
{
    ASSERT_TRUE(logIn());
    const int friendshipReads = requestsFor("friendships/show.xml");
    ASSERT_TRUE(app.menu().onMenuProfileTouched(nullptr));
    auto own = app.panel<ProfileWeiboViewController>(0);
    ASSERT_TRUE(own);
    EXPECT_EQ(app.panelCount(), 1);
    ASSERT_TRUE(
        app.waitFor([&] { return !own->userInfo().isEmpty() && !own->items().isEmpty() && !own->isReloading(); }));
    EXPECT_TRUE(own->isMyProfile());
    EXPECT_EQ(kit::str(own->userInfo(), QStringLiteral("id")), servicetest::kDemoAccountId);
    EXPECT_TRUE(own->headerButton(Tag::CancelFollowTag)->isHidden());
    EXPECT_TRUE(own->headerButton(Tag::FollowTag)->isHidden());
    EXPECT_TRUE(own->headerButton(Tag::OperateTag)->isHidden());
    app.settle(200);
    EXPECT_EQ(requestsFor("friendships/show.xml"), friendshipReads);
}

// Walks by the controls a user touches where it can, and checks after each step that one panel was
// added: timeline, profile, followers, the follower's profile.
TEST_F(Profiles, AvatarInTheHomeTimelineOpensTheProfileThenItsFollowersThenOneOfThem)
{
    auto home = logIn();
    ASSERT_TRUE(home);
    app.advance(1);
    // The cell must exist on screen to be tapped, so the clock is moved on first; the cast gives
    // null if row 0 is another kind of cell.
    auto cell = std::dynamic_pointer_cast<WeiboCell>(home->tableView()->cellForRowAtIndexPath(kit::IndexPath{0, 0}));
    ASSERT_TRUE(cell);
    const QVariantMap author = kit::rec(home->items().first().toMap(), QStringLiteral("user"));
    app.tapView(*cell->viewWithTag(WeiboCell::AvatarTag));
    app.advance(0.25);
    ASSERT_EQ(app.panelCount(), 2);
    auto profile = app.panel<ProfileWeiboViewController>(1);
    ASSERT_TRUE(profile);
    EXPECT_EQ(kit::str(profile->userInfo(), QStringLiteral("id")), kit::str(author, QStringLiteral("id")));
    ASSERT_TRUE(app.waitFor([&] { return !profile->items().isEmpty() && !profile->isReloading(); }));
    app.advance(1);
    // To the right of the timeline.
    const QPointF homeAt = home->view()->convertPointToView({0, 0}, nullptr);
    const QPointF profileAt = profile->view()->convertPointToView({0, 0}, nullptr);
    EXPECT_GT(profileAt.x(), homeAt.x());
    // The result is not checked: the wait is there so that the picture shows the counts.
    app.waitFor([&] { return profile->crNumbers().size() >= profile->items().size(); }, 5000);
    app.settle(300);
    app.advance(1);
    const QString artifacts = QStringLiteral(CORVANE_BINARY_DIR "/artifacts");
    QDir().mkpath(artifacts);
    EXPECT_TRUE(app.saveScreenshot(artifacts + "/profile.png"));

    app.tapView(*profile->tabButton(ProfileFamilyViewController::Kind::Fans));
    app.advance(0.25);
    ASSERT_EQ(app.panelCount(), 3);
    auto fans = app.panel<ProfileFansViewController>(2);
    ASSERT_TRUE(fans);
    ASSERT_TRUE(app.waitFor([&] { return !fans->items().isEmpty() && !fans->isReloading(); }));
    app.advance(1);
    EXPECT_TRUE(app.saveScreenshot(artifacts + "/profile-followers.png"));

    // Taken before the selection, so the profile that opens can be compared with the row that was
    // chosen.
    const QVariantMap fan = fans->items().first().toMap();
    // Calls the table's selection handler directly for the first row, without a tap.
    fans->didSelectRowAtIndexPath(*fans->tableView(), kit::IndexPath{0, 0});
    app.advance(0.25);
    ASSERT_EQ(app.panelCount(), 4);
    auto fanProfile = app.panel<ProfileWeiboViewController>(3);
    ASSERT_TRUE(fanProfile);
    EXPECT_EQ(kit::str(fanProfile->userInfo(), QStringLiteral("id")), kit::str(fan, QStringLiteral("id")));
    // Waits for the first page and not for rows, because a follower may have no posts and the list
    // would then stay empty.
    ASSERT_TRUE(app.waitFor([&] { return !fanProfile->isReloading() && fanProfile->pager().isFirstPageIn(); }));
}

} // namespace
