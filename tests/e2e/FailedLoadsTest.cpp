// A list whose first load fails says so in its panel, shows nothing half-built, and loads at the
// next pull: the home timeline, the channel grid and the own profile, with the stand-in dropping
// the first request of each.
#include "AppSession.h"
#include "TestSteps.h"

#include "core/AppUtil.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/MenuViewController.h"
#include "timelines/ChannelListViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "lists/ScrollView.h"
#include "text/Label.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

// How one panel is opened, what shows that it failed, how it is pulled, and what it shows loaded.
struct FailedFirstLoad {
    const char* name;
    const char* path; // the request the stand-in drops
    std::function<kit::ViewControllerPtr(e2e::AppSession&)> open;
    std::function<std::shared_ptr<kit::View>(const kit::ViewControllerPtr&)> note;
    std::function<bool(const kit::ViewControllerPtr&)> showsNothing;
    std::function<kit::ScrollView&(const kit::ViewControllerPtr&)> pulled;
    std::function<bool(const kit::ViewControllerPtr&)> loaded;
};

template <class T> std::shared_ptr<T> as(const kit::ViewControllerPtr& panel)
{
    return std::dynamic_pointer_cast<T>(panel);
}

const FailedFirstLoad kHome{
    "HomeTimeline",
    "statuses/home_timeline.xml",
    [](e2e::AppSession& app) -> kit::ViewControllerPtr {
        app.menu().onMenuHomeTimeLineTouched(nullptr);
        return app.panel<HomeTimeLineViewController>(0);
    },
    [](const kit::ViewControllerPtr& p) -> kit::ViewPtr {
        return as<HomeTimeLineViewController>(p)->pager().failureNote();
    },
    [](const kit::ViewControllerPtr& p) {
        auto home = as<HomeTimeLineViewController>(p);
        return home->items().isEmpty() && !home->tableView()->tableFooterView() && !home->isReloading();
    },
    [](const kit::ViewControllerPtr& p) -> kit::ScrollView& { return *as<HomeTimeLineViewController>(p)->tableView(); },
    [](const kit::ViewControllerPtr& p) {
        auto home = as<HomeTimeLineViewController>(p);
        return home->items().size() == 20 && !home->isReloading();
    }};

const FailedFirstLoad kChannels{
    "ChannelGrid",
    "companion/api/i_vevuzudivediz_ez/index.php",
    [](e2e::AppSession& app) -> kit::ViewControllerPtr {
        app.menu().onMenuChannelsTouched(nullptr);
        return app.panel<ChannelListViewController>(0);
    },
    [](const kit::ViewControllerPtr& p) -> kit::ViewPtr { return as<ChannelListViewController>(p)->failureNote(); },
    [](const kit::ViewControllerPtr& p) { return as<ChannelListViewController>(p)->channelButtons().empty(); },
    [](const kit::ViewControllerPtr& p) -> kit::ScrollView& { return *as<ChannelListViewController>(p)->gridView(); },
    [](const kit::ViewControllerPtr& p) { return as<ChannelListViewController>(p)->channelButtons().size() == 4; }};

const FailedFirstLoad kOwnProfile{
    "OwnProfile", "users/show.xml",
    [](e2e::AppSession& app) -> kit::ViewControllerPtr {
        app.menu().onMenuProfileTouched(nullptr);
        return app.panel<ProfileWeiboViewController>(0);
    },
    [](const kit::ViewControllerPtr& p) -> kit::ViewPtr { return as<ProfileWeiboViewController>(p)->failureNote(); },
    // No header: neither the operate button nor empty name and counts.
    [](const kit::ViewControllerPtr& p) {
        auto own = as<ProfileWeiboViewController>(p);
        return own->headerView()->isHidden() && own->items().isEmpty() && own->lookupRequest().isEmpty();
    },
    [](const kit::ViewControllerPtr& p) -> kit::ScrollView& { return *as<ProfileWeiboViewController>(p)->tableView(); },
    [](const kit::ViewControllerPtr& p) {
        auto own = as<ProfileWeiboViewController>(p);
        return !own->headerView()->isHidden() && !own->items().isEmpty() && !own->isReloading();
    }};

class FailedFirstLoads : public e2e::FreshStart<::testing::TestWithParam<FailedFirstLoad>> {};

TEST_P(FailedFirstLoads, SayWhyTheListIsEmptyAndLoadAtTheNextPull)
{
    const FailedFirstLoad& c = GetParam();
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                       QString::fromLatin1(servicetest::kDemoPassword)));
    // The connection is reset, as when the service is out of reach.
    ASSERT_TRUE(e2e::service().addFault(QString::fromLatin1(c.path), QStringLiteral("reset")));
    const kit::ViewControllerPtr panel = c.open(app);
    ASSERT_TRUE(panel);
    const auto note = std::dynamic_pointer_cast<kit::Label>(c.note(panel));
    ASSERT_TRUE(note);
    ASSERT_TRUE(app.waitFor([&] {
        app.advance(0.05);
        return !note->isHidden();
    }));
    app.settle(200);
    EXPECT_EQ(note->text(), AppUtil::networkFailedMessage());
    EXPECT_TRUE(c.showsNothing(panel));
    EXPECT_EQ(app.panelCount(), 1);
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-failed-") + c.name + ".png"));

    // The service answers again: the next pull loads the list and the note goes.
    kit::ScrollView& list = c.pulled(panel);
    const QPointF start = list.convertPointToView(QPointF(list.bounds().width() / 2, 120), nullptr);
    app.drag(start, start + QPointF(0, 200), 24);
    ASSERT_TRUE(app.waitFor([&] {
        app.advance(0.05);
        return c.loaded(panel);
    }));
    EXPECT_TRUE(note->isHidden());
    EXPECT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-recovered-") + c.name + ".png"));
}

INSTANTIATE_TEST_SUITE_P(Panels, FailedFirstLoads, ::testing::Values(kHome, kChannels, kOwnProfile),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
