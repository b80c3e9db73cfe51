// A list whose first load fails says so in its panel, shows nothing half-built, and loads at the
// next pull: the home timeline, the channel grid and the own profile, with the stand-in failing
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
#include "views/Window.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

namespace {

// How one panel is opened, what shows that it failed, how it is pulled, and what it shows loaded.
struct FailedFirstLoad {
    const char* name;
    const char* path;  // the request the stand-in fails
    const char* fault; // how: reset, or cut off mid-reply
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
    "reset",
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
    "ChannelGrid", "companion/api/i_vevuzudivediz_ez/index.php",
    // The same unsigned request again would be reset too.
    "drop",
    [](e2e::AppSession& app) -> kit::ViewControllerPtr {
        app.menu().onMenuChannelsTouched(nullptr);
        return app.panel<ChannelListViewController>(0);
    },
    [](const kit::ViewControllerPtr& p) -> kit::ViewPtr { return as<ChannelListViewController>(p)->failureNote(); },
    [](const kit::ViewControllerPtr& p) { return as<ChannelListViewController>(p)->channelButtons().empty(); },
    [](const kit::ViewControllerPtr& p) -> kit::ScrollView& { return *as<ChannelListViewController>(p)->gridView(); },
    [](const kit::ViewControllerPtr& p) { return as<ChannelListViewController>(p)->channelButtons().size() == 4; }};

const FailedFirstLoad kOwnProfile{
    "OwnProfile", "users/show.xml", "reset",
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

// The grey level of the saved window at the left end of where `note` lies, 4 points above the
// panel's bottom edge.
int bottomOfPanel(const QString& shot, const kit::View& note)
{
    const QImage image(shot);
    const QRectF frame = note.convertRectToView(note.bounds(), nullptr);
    const double scale = image.height() / note.window()->bounds().height();
    return qGray(image.pixel(int((frame.left() + 8) * scale), int((frame.bottom() - 4) * scale)));
}

class FailedFirstLoads : public e2e::FreshStart<::testing::TestWithParam<FailedFirstLoad>> {};

TEST_P(FailedFirstLoads, SayWhyTheListIsEmptyAndLoadAtTheNextPull)
{
    const FailedFirstLoad& c = GetParam();
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                       QString::fromLatin1(servicetest::kDemoPassword)));
    // The connection fails, as when the service is out of reach.
    ASSERT_TRUE(e2e::service().addFault(QString::fromLatin1(c.path), QString::fromLatin1(c.fault)));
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
    const QString failedShot = QStringLiteral(CORVANE_BINARY_DIR "/e2e-failed-") + c.name + ".png";
    ASSERT_TRUE(app.saveScreenshot(failedShot));
    // The note is drawn: a dark strip along the panel's bottom edge, beside its text.
    EXPECT_LT(bottomOfPanel(failedShot, *note), 120);

    // The service answers again: the next pull loads the list and the note goes.
    kit::ScrollView& list = c.pulled(panel);
    const QPointF start = list.convertPointToView(QPointF(list.bounds().width() / 2, 120), nullptr);
    app.drag(start, start + QPointF(0, 200), 24);
    ASSERT_TRUE(app.waitFor([&] {
        app.advance(0.05);
        return c.loaded(panel);
    }));
    EXPECT_TRUE(note->isHidden());
    const QString recoveredShot = QStringLiteral(CORVANE_BINARY_DIR "/e2e-recovered-") + c.name + ".png";
    ASSERT_TRUE(app.saveScreenshot(recoveredShot));
    EXPECT_GT(bottomOfPanel(recoveredShot, *note), 150);
}

INSTANTIATE_TEST_SUITE_P(Panels, FailedFirstLoads, ::testing::Values(kHome, kChannels, kOwnProfile),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
