// Reading far down the home timeline: every page gets its counts, and a page whose reply is on
// its way when the configuration request changes the trusted authority still arrives.
#include "AppSession.h"
#include "TestSteps.h"

#include "TempHome.h"
#include "timelines/HomeTimeLineViewController.h"

#include <Record.h>
#include <Settings.h>

#include <QFile>
#include <gtest/gtest.h>

namespace {

class Paging : public e2e::FreshStart<> {
protected:
    // Scrolls to the bottom and waits until the next page is in.
    bool nextPage(HomeTimeLineViewController& home)
    {
        const qsizetype before = home.items().size();
        const kit::TableViewPtr table = home.tableView();
        table->setContentOffset(QPointF(0, table->contentSize().height() - table->frame().height()));
        return app.waitFor([&] { return home.items().size() > before && !home.isReloading(); });
    }
};

int refusedCountRequests() { return int(e2e::service().output().count("GET http /statuses/counts.xml -> 400")); }

} // namespace

TEST_F(Paging, CountsShowOnPageSixAndLater)
{
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QStringLiteral("demo@corvane.test"), QStringLiteral("demo123")));
    auto home = app.panel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);
    const int refusedBefore = refusedCountRequests();
    // Seven pages: past the 100 ids the service answers in one counts request.
    while (home->items().size() < 140)
        ASSERT_TRUE(nextPage(*home)) << home->items().size() << " posts listed";
    ASSERT_TRUE(app.waitFor([&] { return home->crNumbers().size() >= 140; }))
        << home->crNumbers().size() << " counts held";
    for (const QVariant& item : home->items()) {
        const QString id = kit::str(item.toMap(), QStringLiteral("id"));
        EXPECT_TRUE(home->crNumbers().contains(id)) << id.toStdString();
    }
    EXPECT_EQ(refusedCountRequests(), refusedBefore);
}

TEST_F(Paging, APageOnItsWayWhenTheTrustChangesStillArrives)
{
    // Logged in by an earlier run, so the configuration request 5 s after start is the first
    // https load of this one: it loads the trusted authority anew. A copy of the certificate
    // under another name does the same here, where earlier tests have loaded it already.
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QStringLiteral("demo@corvane.test"), QStringLiteral("demo123")));
    app.quit();
    const QByteArray settingsPath = qgetenv("CORVANE_SETTINGS");
    QFile settings(QString::fromLocal8Bit(settingsPath));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
    const QByteArray original = settings.readAll();
    settings.close();
    const QString copy = testsupport::tempHome().filePath(QStringLiteral("ca-copy.pem"));
    QFile::remove(copy);
    ASSERT_TRUE(QFile::copy(e2e::service().caFile(), copy));
    auto useSettings = [&](const QByteArray& text) {
        ASSERT_TRUE(settings.open(QIODevice::WriteOnly | QIODevice::Truncate));
        settings.write(text);
        settings.close();
        kit::Settings::reload();
    };
    useSettings(QByteArray(original).replace(e2e::service().caFile().toUtf8(), copy.toUtf8()));

    app.launch();
    const double started = time.clock.now();
    app.advance(0.21);
    auto home = app.panel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);
    ASSERT_TRUE(app.waitFor([&] { return home->items().size() == 20 && !home->isReloading(); }));

    // The next page's reply takes a while; the configuration request goes out meanwhile.
    ASSERT_TRUE(
        e2e::service().addFault(QStringLiteral("statuses/home_timeline.xml"), QStringLiteral("slow"), 1, 500, 3000));
    const kit::TableViewPtr table = home->tableView();
    table->setContentOffset(QPointF(0, table->contentSize().height() - table->frame().height()));
    ASSERT_TRUE(home->isReloading());
    app.settle(300);
    const QByteArray configLine = "GET https /companion/api/i_app/index.php";
    const qsizetype configRequests = e2e::service().output().count(configLine);
    app.advance(5.0 - (time.clock.now() - started));
    ASSERT_TRUE(home->isReloading()) << "the page came before the configuration request";
    EXPECT_TRUE(app.waitFor([&] { return e2e::service().output().count(configLine) > configRequests; }, 5000))
        << "the configuration request did not go out";

    EXPECT_TRUE(app.waitFor([&] { return home->items().size() == 40 && !home->isReloading(); }, 10000))
        << home->items().size() << " posts listed, loading " << home->isReloading();
    app.waitFor([&] { return home->crNumbers().size() >= 40; }, 5000);
    EXPECT_EQ(home->crNumbers().size(), 40);
    useSettings(original);
}
