// The configuration's notice, the update hint and the weekly follow check against the
// stand-in's configuration (set through its control endpoint), with the stored times of earlier
// launches; the follow prompt's first button makes the account follow the official account.
#include "AppSession.h"
#include "TestSteps.h"

#include "core/AppVars.h"
#include "shell/MenuViewController.h"

#include "presentation/AlertView.h"
#include <NotificationCenter.h>
#include <Record.h>
#include <UserDefaults.h>

#include <gtest/gtest.h>
#include <optional>

namespace {

using e2e::AppSession;
using Entries = QList<QPair<QString, QString>>;

// Stored times are whole seconds, so the table can sit on an exact edge: 5 * kDay is 432000, and 5
// * kDay - 1 is 431999, one second short.
constexpr qint64 kDay = 86400;
// Negative because 0 is a real tag here: a notice without a link is shown with tag 0.
constexpr int kNoAlert = -1;

int followChecks() { return int(e2e::service().output().count(" /friendships/show.xml")); }

int followRequests() { return int(e2e::service().output().count(" /friendships/create.xml")); }

// Whether the demo account follows the official account, as the stand-in says.
std::optional<bool> demoFollowsOfficial()
{
    auto demo =
        e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin), QString::fromLatin1(servicetest::kDemoPassword));
    const auto reply = demo->get(QStringLiteral("friendships/show.xml"),
                                 {{QStringLiteral("target_id"), QString::fromLatin1(servicetest::kOfficialAccountId)}});
    if (reply.status != 200)
        return std::nullopt;
    // <relationship><source>…<following>
    const QByteArray body = reply.body;
    const qsizetype source = body.indexOf("<source>");
    const qsizetype following = body.indexOf("<following>", source);
    if (source < 0 || following < 0)
        return std::nullopt;
    return body.mid(following + 11, 4) == "true";
}

void unfollowOfficial()
{
    auto demo =
        e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin), QString::fromLatin1(servicetest::kDemoPassword));
    demo->post(QStringLiteral("friendships/destroy.xml"),
               {{QStringLiteral("user_id"), QString::fromLatin1(servicetest::kOfficialAccountId)}});
}

class Notices : public e2e::FreshStart<> {
protected:
    void TearDown() override
    {
        e2e::service().setAppInfo({{QStringLiteral("_reset"), QStringLiteral("empty")}});
        setStored(MenuViewController::kLastAlertTimeKey, std::nullopt);
        setStored(MenuViewController::kLastFollowCheckTimeKey, std::nullopt);
        FreshStart::TearDown();
    }
    static void setStored(const char* key, std::optional<qint64> value)
    {
        kit::UserDefaults& defaults = kit::UserDefaults::standard();
        if (value)
            defaults.setObject(QString::number(*value), QString::fromLatin1(key));
        else
            defaults.removeObject(QString::fromLatin1(key));
        defaults.synchronize();
    }
    static QString stored(const char* key)
    {
        return kit::UserDefaults::standard().stringForKey(QString::fromLatin1(key));
    }

    // Logs the demo account in once; later launches restore it.
    void logInOnce()
    {
        app.launch();
        app.advance(0.21);
        // A failed ASSERT only leaves this function, not the test that called it. Callers
        // therefore wrap the call in ASSERT_NO_FATAL_FAILURE.
        ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                           QString::fromLatin1(servicetest::kDemoPassword)));
        app.quit();
    }
    // Launches at a whole second `start`; returns once the configuration has been handled, 5 s on.
    bool launchAndReceiveConfiguration(double start)
    {
        // The clock is set before the launch, so everything the app schedules or stores counts
        // from `start`. A whole second makes the arrival time a whole number that can be compared
        // exactly.
        time.clock.setNow(start);
        app.launch();
        app.advance(0.21);
        // The counter is cleared and the observer registered before the clock reaches the
        // configuration request; registered later, it could miss the notification. Assigning
        // m_observer replaces the one held from the previous launch.
        received = 0;
        m_observer = kit::NotificationCenter::defaultCenter().addObserver(QStringLiteral("notifyAppConfReceived"),
                                                                          [this](const QVariant&) { ++received; });
        // Advances only by what is left of the delay. With 0.21 s already gone and a delay of 5 s
        // that is 4.79 s, so the request falls at start + 5.
        app.advance(start + MenuViewController::kAppInfoDelay - time.clock.now());
        // The reply travels over a real connection, so its arrival is waited for as a condition
        // and not by moving the clock. On a timeout the result is false.
        return app.waitFor([this] { return received > 0; }, 10000);
    }
    // A count and not a flag, so a test can also see a configuration announced twice.
    int received = 0;

private:
    // Declared after `received` and so destroyed before it: the callback increments that counter.
    kit::NotificationCenter::Observer m_observer;
};

TEST_F(Notices, WhatALaunchOffersByConfigurationAndStoredTimes)
{
    ASSERT_NO_FATAL_FAILURE(logInOnce());
    unfollowOfficial();
    ASSERT_EQ(demoFollowsOfficial(), false);

    const QString notice = QStringLiteral("演示服务今晚维护");
    const Entries withNotice{{QStringLiteral("alert_notice"), notice}};
    const Entries withLink{{QStringLiteral("alert_notice"), notice},
                           {QStringLiteral("alert_go_url"), QStringLiteral("https://127.0.0.1:9/notice")},
                           {QStringLiteral("alert_url_schema"), QStringLiteral("corvane-notice")}};
    const Entries withOpenableScheme{{QStringLiteral("alert_notice"), notice},
                                     {QStringLiteral("alert_go_url"), QStringLiteral("https://127.0.0.1:9/notice")},
                                     {QStringLiteral("alert_url_schema"), QStringLiteral("https")}};
    const Entries follow{{QStringLiteral("auto_follow"), QStringLiteral("1")}};
    const auto plus = [](Entries a, const Entries& b) { return a + b; };

    const struct Case {
        const char* name;
        Entries conf;
        std::optional<qint64> alertAgo; // seconds before the configuration arrives; negative: ahead
        std::optional<qint64> followAgo;
        bool noticeDue;   // the notice is handled (shown or not) and its time stored
        int alert;        // tag of the alert shown, kNoAlert for none
        bool followCheck; // the friendship check goes out 10 s later
    } cases[] = {
        // clang-format off
        {"notice without link", plus(withNotice, follow), std::nullopt, std::nullopt, true, 0, false},
        {"notice with link", withLink, std::nullopt, std::nullopt, true, MenuViewController::kNoticeWithLinkAlertTag, false},
        {"notice the device can open", plus(withOpenableScheme, follow), std::nullopt, std::nullopt, true, kNoAlert, false},
        {"default interval, a second short of 5 days", plus(withNotice, {{QStringLiteral("alert_expire_interval"), QStringLiteral("0")}}),
         5 * kDay - 1, std::nullopt, false, kNoAlert, false},
        {"default interval, 5 days", plus(withNotice, {{QStringLiteral("alert_expire_interval"), QStringLiteral("0")}}),
         5 * kDay, std::nullopt, true, 0, false},
        {"60 s interval, 60 s ago", plus(withNotice, {{QStringLiteral("alert_expire_interval"), QStringLiteral("60")}}), 60,
         std::nullopt, true, 0, false},
        {"notice time in the future", plus(withNotice, {{QStringLiteral("alert_expire_interval"), QStringLiteral("86400")}}),
         -3600, std::nullopt, true, 0, false},
        {"same version", {{QStringLiteral("version"), QStringLiteral("1100")}}, std::nullopt, std::nullopt, false, kNoAlert, false},
        {"newer version, notice not due", plus(withNotice, {{QStringLiteral("version"), QStringLiteral("1101")}}), 60,
         std::nullopt, false, MenuViewController::kUpdateAlertTag, false},
        {"follow checked 6 days ago", follow, std::nullopt, 6 * kDay, false, kNoAlert, false},
        {"follow checked 7 days ago", follow, std::nullopt, 7 * kDay, false, kNoAlert, true},
        {"follow never checked", follow, std::nullopt, std::nullopt, false, kNoAlert, true},
        {"follow check time in the future", follow, std::nullopt, -kDay, false, kNoAlert, true},
        {"follow not asked for", {{QStringLiteral("auto_follow"), QStringLiteral("0")}}, std::nullopt, std::nullopt, false, kNoAlert, false},
        // clang-format on
    };

    // Past 2^32 seconds, so a time kept in 32 bits anywhere on its way fails.
    double start = 4300000000;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        start += 30 * kDay;
        const qint64 arrives = qint64(start) + 5;
        ASSERT_TRUE(e2e::service().setAppInfo(Entries{{QStringLiteral("_reset"), QStringLiteral("empty")}} + c.conf));
        setStored(MenuViewController::kLastAlertTimeKey,
                  c.alertAgo ? std::optional<qint64>(arrives - *c.alertAgo) : std::nullopt);
        setStored(MenuViewController::kLastFollowCheckTimeKey,
                  c.followAgo ? std::optional<qint64>(arrives - *c.followAgo) : std::nullopt);
        const QString followBefore = stored(MenuViewController::kLastFollowCheckTimeKey);

        ASSERT_TRUE(launchAndReceiveConfiguration(start));
        EXPECT_EQ(received, 1);
        for (const auto& [key, value] : c.conf)
            EXPECT_EQ(kit::str(AppVars::standardVars()->confs(), key), value) << key.toStdString();
        const kit::AlertViewPtr alert = app.menu().lastAlert();
        if (c.alert == kNoAlert) {
            EXPECT_FALSE(alert);
        } else {
            ASSERT_TRUE(alert);
            EXPECT_EQ(alert->tag(), c.alert);
            EXPECT_TRUE(alert->title().isEmpty());
            if (c.alert == MenuViewController::kUpdateAlertTag) {
                EXPECT_EQ(alert->message(), QStringLiteral("当前应用有更新的版本，是否现在更新?"));
            } else {
                EXPECT_EQ(alert->message(), notice);
                EXPECT_EQ(alert->numberOfButtons(), c.alert == 0 ? 1 : 2);
                EXPECT_EQ(alert->buttonTitleAtIndex(0),
                          c.alert == 0 ? QStringLiteral("知道了") : QStringLiteral("去看看"));
            }
        }
        // A due notice is handled (shown or not) and stored; otherwise the earlier time stays.
        const QString alertBefore = c.alertAgo ? QString::number(arrives - *c.alertAgo) : QString();
        EXPECT_EQ(stored(MenuViewController::kLastAlertTimeKey), c.noticeDue ? QString::number(arrives) : alertBefore);

        const int checksBefore = followChecks();
        app.advance(9.9);
        EXPECT_EQ(stored(MenuViewController::kLastFollowCheckTimeKey), followBefore);
        app.advance(0.2);
        if (c.followCheck) {
            EXPECT_TRUE(app.waitFor([&] { return followChecks() == checksBefore + 1; }, 10000));
            // Stored when it went out, 10 s after the configuration came.
            EXPECT_EQ(stored(MenuViewController::kLastFollowCheckTimeKey), QString::number(arrives + 10));
            // The demo account does not follow the official account: the prompt comes.
            EXPECT_TRUE(app.waitFor(
                [&] {
                    const kit::AlertViewPtr prompt = app.menu().lastAlert();
                    return prompt && prompt->tag() == MenuViewController::kFollowAlertTag && prompt->isVisible();
                },
                10000));
        } else {
            app.settle(300);
            EXPECT_EQ(followChecks(), checksBefore);
            EXPECT_EQ(stored(MenuViewController::kLastFollowCheckTimeKey), followBefore);
        }
        app.quit();
    }
}

TEST_F(Notices, TheFollowPromptsFirstButtonFollowsTheOfficialAccount)
{
    ASSERT_NO_FATAL_FAILURE(logInOnce());
    unfollowOfficial();
    ASSERT_EQ(demoFollowsOfficial(), false);
    // clang-format off
    ASSERT_TRUE(e2e::service().setAppInfo({{QStringLiteral("_reset"), QStringLiteral("empty")},
                                           {QStringLiteral("auto_follow"), QStringLiteral("1")}}));
    // clang-format on
    ASSERT_TRUE(launchAndReceiveConfiguration(1900000000));
    app.advance(10.1);
    kit::AlertViewPtr prompt;
    ASSERT_TRUE(app.waitFor(
        [&] {
            prompt = app.menu().lastAlert();
            return prompt && prompt->tag() == MenuViewController::kFollowAlertTag;
        },
        10000));
    EXPECT_EQ(prompt->message(), QStringLiteral("关注科凡微博客户端官方帐号？"));
    ASSERT_TRUE(app.saveScreenshot(QStringLiteral(CORVANE_BINARY_DIR "/e2e-follow-prompt.png")));

    const int before = followRequests();
    app.tapView(*prompt->buttonAtIndex(0));
    EXPECT_FALSE(prompt->isVisible());
    EXPECT_TRUE(app.waitFor([&] { return followRequests() == before + 1; }, 10000));
    app.settle(300);
    EXPECT_EQ(demoFollowsOfficial(), true);
    EXPECT_EQ(followRequests(), before + 1);

    // The sample's follows as the other tests know them.
    unfollowOfficial();
    EXPECT_EQ(demoFollowsOfficial(), false);
}

} // namespace
