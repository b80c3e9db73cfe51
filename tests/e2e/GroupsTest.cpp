// The follow groups from the menu: the list with all follows first, a group's posts and members,
// and the all-follows list page by page (the demo account follows 23: two pages), through a slow
// page, a reload over a page on its way and a failed page.
#include "AppSession.h"
#include "TestSteps.h"

#include "groups/GroupListCell.h"
#include "groups/UserGroupAllUsersViewController.h"
#include "groups/UserGroupUsersViewController.h"
#include "groups/UserGroupWeibosViewController.h"
#include "groups/UserGroupsViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/MenuViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include <Record.h>

#include <QSet>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

namespace {

QStringList idsOf(const QVariantList& items)
{
    QStringList ids;
    for (const QVariant& item : items)
        ids << kit::str(item.toMap(), QStringLiteral("id"));
    return ids;
}

// The ids of the users of a users reply (users_list/users/user/id), in order.
QStringList userIds(const QByteArray& xml)
{
    QStringList ids;
    QXmlStreamReader reader(xml);
    int depth = 0;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            ++depth;
            if (depth == 4 && reader.name() == QLatin1String("id")) {
                ids << reader.readElementText();
                --depth;
            }
        } else if (reader.isEndElement()) {
            --depth;
        }
    }
    return ids;
}

int friendsRequests() { return int(e2e::service().output().count("GET http /statuses/friends")); }

class Groups : public e2e::FreshStart<> {
protected:
    void SetUp() override
    {
        e2e::FreshStart<>::SetUp();
        app.launch();
        app.advance(0.21);
        ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                           QString::fromLatin1(servicetest::kDemoPassword)));
    }

    std::shared_ptr<UserGroupsViewController> openGroups()
    {
        app.tapView(*app.menu().tableView()->cellForRowAtIndexPath(kit::IndexPath{0, 3}));
        auto groups = app.panel<UserGroupsViewController>();
        if (groups)
            app.waitFor([&] { return groups->items().size() == 3 && !groups->pager().isLoading(); });
        return groups;
    }

    static GroupListCellPtr groupCell(UserGroupsViewController& groups, int row)
    {
        return std::dynamic_pointer_cast<GroupListCell>(
            groups.tableView()->cellForRowAtIndexPath(kit::IndexPath{0, row}));
    }

    // Opens everyone the user follows from the first row's members button; its first page in.
    std::shared_ptr<UserGroupAllUsersViewController> openAllFollows()
    {
        auto groups = openGroups();
        if (!groups)
            return nullptr;
        app.tapView(*groupCell(*groups, 0)->membersButton());
        auto follows = app.panel<UserGroupAllUsersViewController>(1);
        if (follows)
            app.waitFor([&] { return follows->items().size() == 20 && !follows->pager().isLoading(); });
        return follows;
    }

    // A drag that ends at the bottom of the list (the bottom rule's place).
    static void scrollToBottom(UserGroupUsersViewController& panel)
    {
        const kit::TableViewPtr table = panel.tableView();
        const double bottom = std::max(table->contentSize().height() - table->frame().height(), 101.0);
        table->setContentOffset(QPointF(0, bottom - 30));
        table->setContentOffset(QPointF(0, bottom));
    }
};

TEST_F(Groups, ListsAllFollowsFirstThenTheGroupsWithTheirPostsAndMembers)
{
    auto groups = openGroups();
    ASSERT_TRUE(groups);
    EXPECT_EQ(app.panelCount(), 1) << "the menu opens the groups as a new stack start";
    ASSERT_EQ(groups->items().size(), 3);
    const QStringList names{QStringLiteral("所有关注"), QStringLiteral("同学"), QStringLiteral("美食与旅行"),
                            QStringLiteral("科技资讯")};
    ASSERT_EQ(groups->tableView()->numberOfRowsInSection(0), 4);
    for (int row = 0; row < 4; ++row)
        EXPECT_EQ(groupCell(*groups, row)->nameLabel()->text(), names[row]) << row;
    app.settle(300);
    app.advance(1);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-follow-groups.png")));

    // The group's posts: a tap on the row opens them, as its posts button does.
    const QVariantMap classmates = groups->items().at(0).toMap();
    const QString groupId = kit::str(classmates, QStringLiteral("id"));
    auto demo =
        e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin), QString::fromLatin1(servicetest::kDemoPassword));
    const auto reply =
        demo->get(QStringLiteral("%1/%2/members.xml").arg(QLatin1String(servicetest::kDemoAccountId), groupId),
                  {{QStringLiteral("cursor"), QStringLiteral("0")}});
    ASSERT_EQ(reply.status, 200);
    const QStringList memberIds = userIds(reply.body);
    ASSERT_EQ(memberIds.size(), 7);

    const GroupListCellPtr classmatesRow = groupCell(*groups, 1);
    app.tap(classmatesRow->convertPointToView(QPointF(250, 30), nullptr));
    auto posts = app.panel<UserGroupWeibosViewController>(1);
    ASSERT_TRUE(posts);
    ASSERT_TRUE(app.waitFor([&] { return !posts->items().isEmpty() && posts->pageRequest().isEmpty(); }));
    for (const QVariant& post : posts->items()) {
        const QString author = kit::str(kit::rec(post.toMap(), QStringLiteral("user")), QStringLiteral("id"));
        EXPECT_TRUE(memberIds.contains(author)) << author.toStdString() << " is not in the group";
    }

    // The first row stands for all follows: its posts are the home timeline.
    app.tapView(*groupCell(*groups, 0)->weibosButton());
    EXPECT_TRUE(app.panel<HomeTimeLineViewController>(1));
    EXPECT_EQ(app.panelCount(), 2);

    // The group's members, as the service lists them.
    app.tapView(*groupCell(*groups, 1)->membersButton());
    auto members = app.panel<UserGroupUsersViewController>(1);
    ASSERT_TRUE(members);
    EXPECT_EQ(QString::number(members->groupId()), groupId);
    ASSERT_TRUE(app.waitFor([&] { return members->items().size() == 7 && !members->pager().isLoading(); }));
    EXPECT_EQ(idsOf(members->items()), memberIds);
    EXPECT_EQ(members->tableView()->tableFooterView(), nullptr) << "a short page promises no more";
    app.settle(300);
    app.advance(1);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-group-members.png")));

    // A member row opens the profile; the same row again opens nothing new.
    app.tapView(*members->tableView()->cellForRowAtIndexPath(kit::IndexPath{0, 2}));
    auto profile = app.panel<ProfileWeiboViewController>(2);
    ASSERT_TRUE(profile);
    EXPECT_EQ(kit::str(profile->userInfo(), QStringLiteral("id")), memberIds.at(2));
    members->didSelectRowAtIndexPath(*members->tableView(), kit::IndexPath{0, 2});
    EXPECT_EQ(app.panel<ProfileWeiboViewController>(2), profile);

    // The cells outlive the panel here; once it is gone they call nobody.
    const GroupListCellPtr kept = groupCell(*groups, 2);
    ASSERT_EQ(kept->delegate(), groups.get());
    const std::weak_ptr<UserGroupsViewController> gone = groups;
    groups.reset();
    members.reset();
    posts.reset();
    profile.reset();
    // The panels on the right now cover the menu: its home row as a tap would choose it.
    app.menu().didSelectRowAtIndexPath(*app.menu().tableView(), kit::IndexPath{0, 0});
    app.settle(100);
    ASSERT_TRUE(app.panel<HomeTimeLineViewController>(0));
    ASSERT_TRUE(gone.expired());
    EXPECT_EQ(kept->delegate(), nullptr);
    kept->membersButton()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
}

TEST_F(Groups, AllFollowsComeInTwoPagesEachOnce)
{
    auto follows = openAllFollows();
    ASSERT_TRUE(follows);
    ASSERT_EQ(follows->items().size(), 20);
    EXPECT_NE(follows->tableView()->tableFooterView(), nullptr) << "a full first page promises more";
    const int asked = friendsRequests();

    // The second page takes a while; scrolling on at the bottom asks for it once.
    ASSERT_TRUE(e2e::service().addFault(QStringLiteral("statuses/friends"), QStringLiteral("slow"), 1, 500, 800));
    for (int i = 0; i < 5; ++i) {
        scrollToBottom(*follows);
        app.settle(30);
    }
    EXPECT_EQ(follows->cursor(), 20);
    ASSERT_TRUE(app.waitFor([&] { return follows->items().size() == 23 && !follows->pager().isLoading(); }));
    app.settle(300);
    EXPECT_EQ(friendsRequests(), asked + 1);
    const QStringList ids = idsOf(follows->items());
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 23);

    // Past the last page: one more ask finds nothing, takes the footer away, and ends the asking.
    scrollToBottom(*follows);
    ASSERT_TRUE(app.waitFor([&] { return follows->pager().isAtEnd() && !follows->pager().isLoading(); }));
    EXPECT_EQ(follows->cursor(), 23);
    EXPECT_EQ(follows->tableView()->tableFooterView(), nullptr);
    scrollToBottom(*follows);
    app.settle(300);
    EXPECT_EQ(friendsRequests(), asked + 2);
    EXPECT_EQ(follows->items().size(), 23);
}

TEST_F(Groups, AReloadOutrunsAPageOnItsWayAndAFailedPageIsAskedAgain)
{
    auto follows = openAllFollows();
    ASSERT_TRUE(follows);
    const int asked = friendsRequests();

    // A pull while the second page is on its way: the reload's page replaces the list, and the
    // page it superseded, when it comes, adds nothing.
    ASSERT_TRUE(e2e::service().addFault(QStringLiteral("statuses/friends"), QStringLiteral("slow"), 1, 500, 1500));
    scrollToBottom(*follows);
    ASSERT_TRUE(follows->pager().isLoading());
    app.settle(200);
    follows->tableView()->setContentOffset(QPointF(0, 0));
    e2e::pullToRefresh(app, *follows->tableView());
    ASSERT_TRUE(follows->isReloading());
    EXPECT_EQ(follows->cursor(), 0);
    ASSERT_TRUE(app.waitFor([&] { return !follows->isReloading() && !follows->pager().isLoading(); }));
    EXPECT_EQ(follows->items().size(), 20);
    app.waitFor([&] { return friendsRequests() == asked + 2; }, 3000);
    app.settle(1800);
    QStringList ids = idsOf(follows->items());
    EXPECT_EQ(ids.size(), 20);
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 20);
    EXPECT_NE(follows->tableView()->tableFooterView(), nullptr) << "a reload's full page promises more";

    // A failed second page changes nothing; the next drag asks for the same page again, and
    // nobody is skipped.
    ASSERT_TRUE(e2e::service().addFault(QStringLiteral("statuses/friends"), QStringLiteral("error"), 1, 500));
    scrollToBottom(*follows);
    ASSERT_TRUE(app.waitFor([&] { return friendsRequests() == asked + 3 && !follows->pager().isLoading(); }));
    EXPECT_EQ(follows->items().size(), 20);
    scrollToBottom(*follows);
    EXPECT_EQ(follows->cursor(), 20);
    ASSERT_TRUE(app.waitFor([&] { return follows->items().size() == 23 && !follows->pager().isLoading(); }))
        << follows->items().size() << " listed, loading " << follows->pager().isLoading() << ", cursor "
        << follows->cursor() << ", " << friendsRequests() - asked << " pages asked";
    EXPECT_EQ(friendsRequests(), asked + 4);
    ids = idsOf(follows->items());
    EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), 23);
}

} // namespace
