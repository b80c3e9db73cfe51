// The post detail with the real engine against the stand-in: a tapped home-timeline row opens it
// with its page, picture and counts, the picture opens the picture viewer; the page's links do
// what they are for and nothing else (a script in a post never runs, no local file is read);
// comment, favourite (and its failure) and delete of one's own post.
#include "AppSession.h"
#include "TestSteps.h"

#include "TempHome.h"
#include "compose/NewWeiboViewController.h"
#include "detail/ImageViewerViewController.h"
#include "detail/StackedWebPageViewerController.h"
#include "detail/WebPageViewerController.h"
#include "detail/WeiboDetailViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/RootViewController.h"
#include "shell/StackScrollViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "images/Image.h"
#include "presentation/MessageCenter.h"
#include "presentation/NavigationController.h"
#include "views/Application.h"

#include <Record.h>

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <algorithm>
#include <gtest/gtest.h>

namespace {

using e2e::AppSession;

QByteArray jpeg()
{
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    return bytes;
}

class Detail : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(e2e::service().isRunning());
        e2e::forgetEveryLogin();
        e2e::service().clearFaults();
        kit::MessageCenter::defaultCenter().reset();
    }
    void TearDown() override { e2e::service().clearFaults(); }

    // Logs in as the demo user, who has just posted `text` (with a picture when asked), and
    // refreshes the home timeline so the post is its first row.
    std::shared_ptr<HomeTimeLineViewController> homeWithNewPost(const QString& text, bool withPicture)
    {
        auto client = e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin),
                                     QString::fromLatin1(servicetest::kDemoPassword));
        const auto reply =
            withPicture ? client->postMultipart(QStringLiteral("statuses/upload.xml"), {{"status", text}}, jpeg())
                        : client->post(QStringLiteral("statuses/update.xml"), {{"status", text}});
        EXPECT_EQ(reply.status, 200) << reply.body.toStdString();
        app.launch();
        app.advance(0.21);
        if (!e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                    QString::fromLatin1(servicetest::kDemoPassword)))
            return nullptr;
        auto home = app.panel<HomeTimeLineViewController>();
        app.settle(200);
        app.advance(1);
        return home;
    }

    // Taps the home timeline's first row; the detail it opened once its page has loaded.
    std::shared_ptr<WeiboDetailViewController> openFirstRow(HomeTimeLineViewController& home)
    {
        auto cell = home.tableView()->cellForRowAtIndexPath(kit::IndexPath{0, 0});
        if (!cell)
            return nullptr;
        app.tapView(*cell);
        app.advance(0.3);
        auto detail = app.panel<WeiboDetailViewController>(1);
        if (!detail || !app.waitFor([&] { return detail->isPageLoaded(); }))
            return nullptr;
        return detail;
    }

    QVariant run(kit::WebView& web, const QString& script)
    {
        QVariant result;
        bool done = false;
        web.evaluateJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(app.waitFor([&] { return done; }, 10000)) << script.toStdString();
        return result;
    }
    void click(kit::WebView& web, const QString& selector)
    {
        run(web, QStringLiteral("document.querySelector(\"%1\").click(); 0").arg(selector));
        app.settle(150);
        app.advance(0.3);
    }
    RootViewController& root() { return *CorvaneHDAppDelegate::instance()->rootViewController(); }

    kit::ScopedManualClock time;
    AppSession app{time.clock};
};

TEST_F(Detail, TappedRowOpensThePageWithPictureAndCountsAndThePictureOpensTheViewer)
{
    auto home = homeWithNewPost(QStringLiteral("带图片的一条 %1").arg(QDateTime::currentMSecsSinceEpoch()), true);
    ASSERT_TRUE(home);
    auto detail = openFirstRow(*home);
    ASSERT_TRUE(detail);
    kit::WebView& web = *detail->webView();
    EXPECT_EQ(detail->view()->frame().width(), WeiboDetailViewController::kPanelWidth);

    // The picture arrives and the rows move below the page that grew with it.
    ASSERT_TRUE(app.waitFor([&] {
        return run(web,
                   QStringLiteral("(function(){var i=document.getElementById('img_weibo');"
                                  "return !!i && i.complete && i.naturalWidth > 0 && i.style.display == 'block';})()"))
            .toBool();
    }));
    app.settle(200);
    const int pageHeight = run(web, QStringLiteral("document.body.clientHeight")).toInt();
    EXPECT_GT(pageHeight, 240);
    EXPECT_EQ(detail->headerView()->frame().height(), pageHeight);
    ASSERT_TRUE(app.waitFor([&] {
        return run(web, QStringLiteral("document.getElementById('div_crnum').innerHTML"))
            .toString()
            .contains(QStringLiteral("评论(0)"));
    }));

    const QString artifacts = QStringLiteral(CORVANE_BINARY_DIR "/artifacts");
    QDir().mkpath(artifacts);
    app.settle(300);
    EXPECT_TRUE(app.saveScreenshot(artifacts + "/post-detail.png"));

    // The picture: the viewer to the detail's right with the large size.
    click(web, QStringLiteral("a[href^='viewpic']"));
    auto viewer = app.panel<ImageViewerViewController>(2);
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->imageUrl().contains(QLatin1String("/large/"))) << viewer->imageUrl().toStdString();
    ASSERT_TRUE(app.waitFor([&] {
        app.advance(0.05);
        return viewer->hasPicture();
    }));
    // While it is open the picture opens nothing more; once it is closed, again.
    click(web, QStringLiteral("a[href^='viewpic']"));
    EXPECT_EQ(app.panelCount(), 3);
    app.stack().removeViewInSliderFromController(viewer.get());
    ASSERT_EQ(app.panelCount(), 2);
    click(web, QStringLiteral("a[href^='viewpic']"));
    EXPECT_TRUE(app.panel<ImageViewerViewController>(2));
}

TEST_F(Detail, LinksOfThePageAndNothingElse)
{
    const QString site = e2e::service().httpBase();
    const QString text = QStringLiteral("<script>window.owned=1</script><img src=x onerror=\"window.owned=2\">"
                                        "' onmouseover='window.owned=3 @演示用户 #话题# 看 %1/client 吧")
                             .arg(site);
    auto home = homeWithNewPost(text, false);
    ASSERT_TRUE(home);
    auto detail = openFirstRow(*home);
    ASSERT_TRUE(detail);
    kit::WebView& web = *detail->webView();

    // The post's text is text.
    EXPECT_TRUE(run(web, QStringLiteral("document.querySelector('.content').textContent"))
                    .toString()
                    .contains(QStringLiteral("<script>")));
    EXPECT_FALSE(run(web, QStringLiteral("typeof window.owned != 'undefined'")).toBool());
    EXPECT_EQ(run(web, QStringLiteral("document.querySelectorAll('.content img, .content script').length")).toInt(), 0);
    // No local file is read from the page.
    const QString secret = testsupport::tempHome().path() + "/page-secret.txt";
    QFile file(secret);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("page-secret");
    file.close();
    const QString read =
        run(web, QStringLiteral("(function(){try{var x=new XMLHttpRequest();x.open('GET','%1',false);x.send();"
                                "return x.responseText;}catch(e){return 'refused';}})()")
                     .arg(QUrl::fromLocalFile(secret).toString()))
            .toString();
    EXPECT_FALSE(read.contains(QLatin1String("page-secret")));

    // A profile link opens the profile of the name it carries; a topic or any other web link opens
    // the web viewer.
    click(web, QStringLiteral(".content a[href*='/n/']"));
    auto profile = app.panel<ProfileWeiboViewController>(2);
    ASSERT_TRUE(profile);
    EXPECT_EQ(detail->showingContent(), WeiboDetailViewController::ShowingProfile);
    ASSERT_TRUE(app.waitFor([&] { return !profile->userInfo().isEmpty(); }));
    EXPECT_EQ(kit::str(profile->userInfo(), QStringLiteral("screen_name")), QStringLiteral("演示用户"));
    click(web, QStringLiteral(".content a[href$='/client']"));
    auto viewer = app.panel<StackedWebPageViewerController>(2);
    ASSERT_TRUE(viewer);
    EXPECT_EQ(viewer->pageUrl(), site + "/client");
    ASSERT_TRUE(viewer->loadingView());
    ASSERT_TRUE(app.waitFor([&] { return !viewer->loadingView()->isAnimating(); }));
    ASSERT_TRUE(app.waitFor([&] { return viewer->navigationItem().title() == QLatin1String("Corvane HD"); }));
    click(web, QStringLiteral(".content a[href*='/k/']"));
    viewer = app.panel<StackedWebPageViewerController>(2);
    ASSERT_TRUE(viewer);
    EXPECT_TRUE(viewer->pageUrl().startsWith(site + "/k/"));
    ASSERT_TRUE(app.waitFor([&] { return viewer->navigationItem().title() == QStringLiteral("话题"); }));

    // The counts' links: comment (with the detail as invoker) and repost.
    ASSERT_TRUE(app.waitFor(
        [&] { return run(web, QStringLiteral("!!document.querySelector(\"a[href^='comment']\")")).toBool(); }));
    click(web, QStringLiteral("a[href^='comment']"));
    NewWeiboViewController& compose = *root().newWeiboViewController();
    EXPECT_TRUE(root().isShowingNewWeiboPanel());
    EXPECT_EQ(compose.actionType(), NewWeiboActionComment);
    EXPECT_EQ(compose.invoker(), detail.get());
    EXPECT_EQ(kit::str(compose.weiboInfo(), QStringLiteral("id")), kit::str(detail->weiboInfo(), QStringLiteral("id")));
    click(web, QStringLiteral("a[href^='forward']"));
    EXPECT_EQ(compose.actionType(), NewWeiboActionRepost);
    EXPECT_EQ(compose.invoker(), nullptr);
    // The page is still the detail's own page.
    EXPECT_TRUE(run(web, QStringLiteral("!!document.getElementById('div_crnum')")).toBool());
}

TEST_F(Detail, CommentFavouriteAndDeleteOfOnesOwnPost)
{
    auto home = homeWithNewPost(QStringLiteral("要删除的一条 %1").arg(QDateTime::currentMSecsSinceEpoch()), false);
    ASSERT_TRUE(home);
    auto detail = openFirstRow(*home);
    ASSERT_TRUE(detail);
    const QString id = kit::str(detail->weiboInfo(), QStringLiteral("id"));
    ASSERT_TRUE(app.waitFor([&] { return !detail->isReloading(); }));
    EXPECT_TRUE(detail->items().isEmpty());

    // A comment sent for the detail shows in its list after the compose panel's notice.
    auto client = e2e::clientFor(QString::fromLatin1(servicetest::kFriendLogin),
                                 QString::fromLatin1(servicetest::kFriendPassword));
    ASSERT_EQ(client->post(QStringLiteral("statuses/comment.xml"), {{"id", id}, {"comment", QStringLiteral("好评论")}})
                  .status,
              200);
    detail->onCommentSuccessfully();
    ASSERT_TRUE(app.waitFor([&] { return !detail->isReloading() && detail->items().size() == 1; }));
    EXPECT_EQ(kit::str(detail->items().first().toMap(), QStringLiteral("text")), QStringLiteral("好评论"));

    // Favourite; a refused unfavourite puts the star back.
    kit::MessageCenter& messages = kit::MessageCenter::defaultCenter();
    EXPECT_FALSE(detail->isWeiboFavorited());
    app.tapView(*detail->favButton());
    EXPECT_TRUE(detail->isWeiboFavorited());
    ASSERT_TRUE(app.waitFor([&] { return messages.currentMessage() == QStringLiteral("微博收藏成功！"); }));
    messages.reset();
    ASSERT_TRUE(
        e2e::service().addFault(QStringLiteral("favorites/destroy/%1.xml").arg(id), QStringLiteral("error"), 1, 500));
    const kit::ImagePtr favImage = detail->favButton()->imageForState(kit::ControlStateNormal);
    app.tapView(*detail->favButton());
    EXPECT_FALSE(detail->isWeiboFavorited());
    ASSERT_TRUE(app.waitFor([&] { return detail->isWeiboFavorited(); }));
    EXPECT_EQ(detail->favButton()->imageForState(kit::ControlStateNormal), favImage);
    app.settle(200);
    EXPECT_TRUE(messages.currentMessage().isEmpty());

    // One's own post: the sheet offers delete; the post is gone from later reads.
    detail->onButtonWeiboMoreActionTouched();
    ASSERT_TRUE(detail->moreActionSheet());
    ASSERT_EQ(detail->moreActionSheet()->numberOfButtons(), 2);
    app.tapView(*detail->moreActionSheet()->buttonAtIndex(1));
    ASSERT_TRUE(app.waitFor([&] { return messages.currentMessage() == QStringLiteral("微博删除成功！"); }));
    const auto timeline = client->get(QStringLiteral("statuses/user_timeline.xml"),
                                      {{"user_id", QString::fromLatin1(servicetest::kDemoAccountId)}});
    EXPECT_FALSE(e2e::statusIds(timeline.body).contains(id));
    // The menu reopens its entry 0.2 s later as a new stack: the detail is gone.
    app.advance(0.25);
    ASSERT_TRUE(app.waitFor([&] { return app.panelCount() == 1; }));
}

TEST_F(Detail, SomeoneElsesPostOffersNoDelete)
{
    auto client = e2e::clientFor(QString::fromLatin1(servicetest::kFriendLogin),
                                 QString::fromLatin1(servicetest::kFriendPassword));
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                       QString::fromLatin1(servicetest::kDemoPassword)));
    auto home = app.panel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);
    int row = -1;
    for (int i = 0; i < home->items().size() && row < 0; ++i)
        if (kit::str(kit::rec(home->items().at(i).toMap(), "user"), "id") != QLatin1String(servicetest::kDemoAccountId))
            row = i;
    ASSERT_GE(row, 0);
    home->didSelectRowAtIndexPath(*home->tableView(), kit::IndexPath{0, row});
    auto detail = app.panel<WeiboDetailViewController>(1);
    ASSERT_TRUE(detail);
    detail->onButtonWeiboMoreActionTouched();
    ASSERT_EQ(detail->moreActionSheet()->numberOfButtons(), 1);
    // Dismissed with no choice: nothing happens.
    app.tap(QPointF(1000, 740));
    EXPECT_FALSE(detail->moreActionSheet()->isVisible());
    EXPECT_FALSE(root().isShowingNewWeiboPanel());
    (void)client;
}

} // namespace

namespace {

TEST_F(Detail, WebViewersShowPagesAndOfferAppStoreLinksOutside)
{
    app.launch();
    app.advance(0.21);
    ASSERT_TRUE(e2e::loginThroughPanel(app, QString::fromLatin1(servicetest::kDemoLogin),
                                       QString::fromLatin1(servicetest::kDemoPassword)));
    auto home = app.panel<HomeTimeLineViewController>();
    ASSERT_TRUE(home);

    // The about page in a navigation inside a form sheet: the page's title, "完成" closes all.
    auto viewer = std::make_shared<WebPageViewerController>(e2e::service().httpBase() + "/client");
    auto nav = std::make_shared<kit::NavigationController>(viewer);
    nav->setModalPresentationStyle(kit::ModalPresentationStyle::FormSheet);
    root().presentModalViewController(nav, true);
    app.advance(0.4);
    EXPECT_EQ(nav->titleLabel()->text(), QStringLiteral("浏览网页"));
    ASSERT_TRUE(app.waitFor([&] { return nav->titleLabel()->text() == QLatin1String("Corvane HD"); }));
    app.tapView(*nav->rightButton());
    app.advance(0.4);
    EXPECT_FALSE(root().modalViewController());

    // An app-store link: no page; half a second later the prompt; "确定" leaves for the store.
    std::vector<QUrl> opened;
    kit::Application::sharedApplication().setOpenURLHandler([&](const QUrl& url) {
        opened.push_back(url);
        return true;
    });
    const QString storeLink = QStringLiteral("https://apps.store.example/app/id1");
    auto store = std::make_shared<StackedWebPageViewerController>(storeLink);
    app.stack().addViewInSlider(store, home.get(), false);
    EXPECT_FALSE(store->webView());
    EXPECT_FALSE(store->loadingView());
    app.advance(0.45);
    EXPECT_FALSE(store->prompt());
    app.advance(0.1);
    ASSERT_TRUE(store->prompt());
    EXPECT_EQ(store->prompt()->buttonTitleAtIndex(0), QStringLiteral("确定"));
    app.tapView(*store->prompt()->buttonAtIndex(1));
    EXPECT_TRUE(opened.empty());
    store->launchAppStore();
    app.tapView(*store->prompt()->buttonAtIndex(0));
    kit::Application::sharedApplication().setOpenURLHandler({});
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened.front(), QUrl(storeLink));

    // A page that cannot load stops the loading view.
    auto broken = std::make_shared<StackedWebPageViewerController>(QStringLiteral("http://127.0.0.1:9/none"));
    app.stack().addViewInSlider(broken, home.get(), false);
    ASSERT_TRUE(broken->loadingView());
    ASSERT_TRUE(app.waitFor([&] { return !broken->loadingView()->isAnimating(); }));
}

} // namespace

namespace {

TEST_F(Detail, ACommentWrittenFromTheDetailShowsInItsList)
{
    auto home = homeWithNewPost(QStringLiteral("等评论的一条 %1").arg(QDateTime::currentMSecsSinceEpoch()), false);
    ASSERT_TRUE(home);
    auto detail = openFirstRow(*home);
    ASSERT_TRUE(detail);
    ASSERT_TRUE(app.waitFor([&] { return !detail->isReloading(); }));
    ASSERT_TRUE(detail->items().isEmpty());

    // The header's comment button opens the compose panel for this post, the detail as invoker.
    app.tapView(*detail->headerButtons().at(0));
    app.advance(0.4);
    NewWeiboViewController& compose = *root().newWeiboViewController();
    ASSERT_TRUE(root().isShowingNewWeiboPanel());
    EXPECT_EQ(compose.actionType(), NewWeiboActionComment);
    EXPECT_EQ(compose.invoker(), detail.get());
    e2e::typeKeys(*compose.txtContent(), QStringLiteral("从详情写的评论"));
    app.tapView(*compose.sendButton());
    ASSERT_TRUE(app.waitFor([&] {
        app.advance(0.05);
        return detail->items().size() == 1 && !detail->isReloading();
    }));
    EXPECT_EQ(kit::str(detail->items().first().toMap(), QStringLiteral("text")), QStringLiteral("从详情写的评论"));
}

TEST_F(Detail, EmoticonsShowAsTheColourEmojiOfTheRows)
{
    auto home = homeWithNewPost(
        QStringLiteral("[哈哈][爱你][心][good][太阳] 表情 %1").arg(QDateTime::currentMSecsSinceEpoch()), false);
    ASSERT_TRUE(home);
    auto detail = openFirstRow(*home);
    ASSERT_TRUE(detail);
    kit::WebView& web = *detail->webView();
    // The page holds the standard emoji the rows draw, no private-use code point.
    const QString text = run(web, QStringLiteral("document.querySelector('.content').textContent")).toString();
    EXPECT_TRUE(text.startsWith(QString::fromUcs4(U"\U0001F604\U0001F618"))) << text.toStdString();
    for (const QChar c : text)
        EXPECT_FALSE(c.unicode() >= 0xE000 && c.unicode() <= 0xF8FF) << text.toStdString();

    // Drawn in colour where the text lies.
    const QVariantList box =
        run(web, QStringLiteral("(function(){var r=document.querySelector('.content')"
                                ".getBoundingClientRect();return [r.left,r.top,r.width,r.height];})()"))
            .toList();
    ASSERT_EQ(box.size(), 4);
    app.settle(300);
    const QString artifacts = QStringLiteral(CORVANE_BINARY_DIR "/artifacts");
    QDir().mkpath(artifacts);
    ASSERT_TRUE(app.saveScreenshot(artifacts + "/post-detail-emoticons.png"));
    const QImage shot(artifacts + "/post-detail-emoticons.png");
    const QPointF origin = web.convertPointToView(QPointF(0, 0), nullptr);
    const double ratio = double(shot.width()) / 1024;
    const QRectF content(origin + QPointF(box[0].toDouble(), box[1].toDouble()),
                         QSizeF(box[2].toDouble(), box[3].toDouble()));
    ASSERT_FALSE(content.isEmpty());
    int colour = 0;
    for (int y = int(content.top() * ratio); y < int(content.bottom() * ratio); ++y)
        for (int x = int(content.left() * ratio); x < int(content.right() * ratio); ++x) {
            const QColor c = shot.pixelColor(x, y);
            colour += std::max({c.red(), c.green(), c.blue()}) - std::min({c.red(), c.green(), c.blue()}) > 60;
        }
    EXPECT_GT(colour, int(5 * 60 * ratio * ratio)) << "five emoji of about 15 x 15 points, mostly coloured";
}

} // namespace
