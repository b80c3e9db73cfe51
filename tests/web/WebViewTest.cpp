// The web view with the real engine, headless: one profile made on first use and shared, markup
// and script results, the navigation check for every top-level click (custom schemes included),
// no local file read from a page, and certificates trusted only when they are the configured one.
#include "WebEnginePeer.h"

#include "StandInProcess.h"
#include "TempHome.h"
#include "WaitFor.h"
#include "WindowHost.h"
#include "net/TlsTrust.h"
#include "views/Window.h"
#include "web/WebView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <QWheelEvent>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

struct Navigation {
    QUrl url;
    kit::WebViewNavigationType type;
    bool mainFrame;
};

class Recorder : public kit::WebViewDelegate {
public:
    bool shouldStartLoadWithRequest(kit::WebView&, const QUrl& url, kit::WebViewNavigationType type,
                                    bool mainFrame) override
    {
        seen.push_back({url, type, mainFrame});
        return allow(url);
    }
    void webViewDidFinishLoad(kit::WebView&) override { ++finished; }
    void didFailLoadWithError(kit::WebView&, const QString&) override { ++failed; }

    std::function<bool(const QUrl&)> allow = [](const QUrl&) { return true; };
    std::vector<Navigation> seen;
    int finished = 0;
    int failed = 0;
};

struct Page {
    std::shared_ptr<kit::WebView> view = std::make_shared<kit::WebView>(QRectF(0, 0, 400, 600));
    Recorder recorder;
    Page() { view->setDelegate(&recorder); }
    ~Page() { view->setDelegate(nullptr); }

    bool load(const QString& html)
    {
        const int before = recorder.finished + recorder.failed;
        view->loadHTMLString(html, QUrl::fromLocalFile(QStringLiteral(CORVANE_SOURCE_DIR "/resources/")));
        return waitFor([&] { return recorder.finished + recorder.failed > before; }) && recorder.failed == 0;
    }
    QVariant run(const QString& script)
    {
        QVariant result;
        bool done = false;
        view->evaluateJavaScript(script, [&](const QVariant& value) {
            result = value;
            done = true;
        });
        EXPECT_TRUE(waitFor([&] { return done; })) << script.toStdString();
        return result;
    }
    QWebEnginePage* enginePage() const
    {
        auto* peer = dynamic_cast<kit::qt::WebEnginePeer*>(view->engine());
        return peer ? peer->webEngineView()->page() : nullptr;
    }
};

// First in this program: nothing of the engine exists before a page is needed.
TEST(WebEngine, StartsWithTheFirstPageAndSharesOneProfile)
{
    kit::qt::installWebViews();
    auto idle = std::make_shared<kit::WebView>(QRectF(0, 0, 100, 100));
    EXPECT_FALSE(kit::qt::profileCreated());

    Page first;
    Page second;
    ASSERT_TRUE(first.load(QStringLiteral("<!DOCTYPE html><p>one</p>")));
    ASSERT_TRUE(second.load(QStringLiteral("<!DOCTYPE html><p>two</p>")));
    EXPECT_TRUE(kit::qt::profileCreated());
    ASSERT_TRUE(first.enginePage() && second.enginePage());
    EXPECT_EQ(first.enginePage()->profile(), kit::qt::sharedWebProfile());
    EXPECT_EQ(second.enginePage()->profile(), kit::qt::sharedWebProfile());
    EXPECT_TRUE(kit::qt::sharedWebProfile()->isOffTheRecord());
}

TEST(WebEngine, ScriptResultsReachOnlyLiveViews)
{
    Page page;
    ASSERT_TRUE(
        page.load(QStringLiteral("<!DOCTYPE html><html><head><title>标题</title></head><body>x</body></html>")));
    EXPECT_EQ(page.run(QStringLiteral("document.title")).toString(), QStringLiteral("标题"));

    // Asked, then the view goes before the answer: nothing is delivered.
    auto gone = std::make_unique<Page>();
    ASSERT_TRUE(gone->load(QStringLiteral("<!DOCTYPE html><p>x</p>")));
    bool called = false;
    bool returnedBeforeAnswer = false;
    gone->view->evaluateJavaScript(QStringLiteral("1 + 1"), [&](const QVariant&) { called = true; });
    returnedBeforeAnswer = !called;
    gone.reset();
    waitFor([&] { return called; }, 1000);
    EXPECT_TRUE(returnedBeforeAnswer);
    EXPECT_FALSE(called);
}

TEST(WebEngine, EveryTopLevelClickMeetsTheNavigationCheck)
{
    kit::qt::installWebViews();
    Page page;
    // The markup itself (a data: address) and the frame's inline document pass; nothing else.
    page.recorder.allow = [](const QUrl& url) {
        return url.scheme() == QLatin1String("data") || url.scheme() == QLatin1String("about");
    };
    ASSERT_TRUE(page.load(
        QStringLiteral("<!DOCTYPE html><body><script>window.marker = 'still here';</script>"
                       "<a id='pic' href='viewpic://http://127.0.0.1:9/pic/large/a.jpg'>p</a>"
                       "<a id='comment' href='comment://'>c</a>"
                       "<a id='myweb' href='myweb:refreshHeight'>m</a>"
                       "<a id='http' href='http://127.0.0.1:9/n/%E5%90%8D'>h</a>"
                       "<a id='https' href='https://127.0.0.1:9/x'>s</a>"
                       "<iframe id='frame' srcdoc='&lt;a id=in href=\"http://127.0.0.1:9/in\"&gt;i&lt;/a&gt;'></iframe>"
                       "</body>")));
    // The page's own first load passed the check too.
    ASSERT_FALSE(page.recorder.seen.empty());

    struct Case {
        const char* id;
        const char* scheme;
    };
    for (const Case& c : {Case{"pic", "viewpic"}, Case{"comment", "comment"}, Case{"myweb", "myweb"},
                          Case{"http", "http"}, Case{"https", "https"}}) {
        SCOPED_TRACE(c.id);
        const size_t before = page.recorder.seen.size();
        page.run(QStringLiteral("document.getElementById('%1').click(); 0").arg(QLatin1String(c.id)));
        ASSERT_TRUE(waitFor([&] { return page.recorder.seen.size() > before; }, 5000));
        const Navigation& n = page.recorder.seen.back();
        EXPECT_EQ(n.url.scheme(), QLatin1String(c.scheme));
        EXPECT_EQ(n.type, kit::WebViewNavigationType::LinkClicked);
        EXPECT_TRUE(n.mainFrame);
    }
    // A refused navigation leaves the page as it was.
    EXPECT_EQ(page.run(QStringLiteral("window.marker")).toString(), QStringLiteral("still here"));

    // A click inside a sub-frame is seen as such.
    const size_t before = page.recorder.seen.size();
    page.run(QStringLiteral("document.getElementById('frame').contentDocument.getElementById('in').click(); 0"));
    ASSERT_TRUE(waitFor([&] { return page.recorder.seen.size() > before; }, 5000));
    EXPECT_FALSE(page.recorder.seen.back().mainFrame);
}

TEST(WebEngine, APageReadsNoLocalFile)
{
    kit::qt::installWebViews();
    Page page;
    ASSERT_TRUE(page.load(QStringLiteral("<!DOCTYPE html><p>x</p>")));
    const QString path = testsupport::tempHome().path() + "/secret.txt";
    QFile secret(path);
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret-content");
    secret.close();
    const QVariant read =
        page.run(QStringLiteral("(function(){ try { var x = new XMLHttpRequest(); x.open('GET', '%1', false); x.send();"
                                " return x.responseText; } catch (e) { return 'refused'; } })()")
                     .arg(QUrl::fromLocalFile(path).toString()));
    EXPECT_FALSE(read.toString().contains(QLatin1String("secret-content")));
}

// The file the application hands the URL loading from its settings.
void useCaFile(const QString& caFile) { kit::setExtraTrustedCaFile(caFile); }

TEST(WebEngine, TrustsOnlyTheConfiguredCertificate)
{
    kit::qt::installWebViews();
    servicetest::StandInProcess service;
    ASSERT_TRUE(service.start()) << service.errorText().toStdString();
    const QUrl address(service.httpsBase() + "/client");

    // Another certificate file: the stand-in's certificate is refused.
    const QString other = testsupport::tempHome().path() + "/other.pem";
    QFile::remove(other);
    useCaFile(other);
    {
        Page page;
        page.view->loadRequest(address);
        ASSERT_TRUE(waitFor([&] { return page.recorder.finished + page.recorder.failed > 0; }));
        EXPECT_EQ(page.recorder.failed, 1);
    }

    useCaFile(service.caFile());
    Page page;
    page.view->loadRequest(address);
    ASSERT_TRUE(waitFor([&] { return page.recorder.finished + page.recorder.failed > 0; }));
    EXPECT_EQ(page.recorder.finished, 1);
    EXPECT_EQ(page.run(QStringLiteral("document.title")).toString(), QStringLiteral("Corvane HD"));
    useCaFile(QString());
}

} // namespace

namespace {

// A tap through the window's hit testing reaches the page as a click, the wheel scrolls it.
TEST(WebEngine, ATapOnTheWindowClicksThePageAndTheWheelScrollsIt)
{
    kit::qt::installWebViews();
    auto window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    window->makeKeyAndVisible();
    kit::qt::WindowHost host(window);
    host.show();
    Page page;
    page.view->setFrame(QRectF(100, 100, 400, 300));
    window->addSubview(page.view);
    page.recorder.allow = [](const QUrl& url) { return url.scheme() == QLatin1String("data"); };
    ASSERT_TRUE(
        page.load(QStringLiteral("<!DOCTYPE html><body style='margin:0'>"
                                 "<a href='comment://' style='display:block;width:400px;height:3000px'>x</a></body>")));
    host.syncScene();
    ASSERT_TRUE(waitFor(
        [&] { return page.run(QStringLiteral("document.readyState")).toString() == QLatin1String("complete"); }));
    waitFor([] { return false; }, 300);
    const size_t before = page.recorder.seen.size();
    window->touchBegan(QPointF(300, 250), 0);
    window->touchEnded(QPointF(300, 250), 0.05);
    ASSERT_TRUE(waitFor([&] { return page.recorder.seen.size() > before; }, 5000));
    EXPECT_EQ(page.recorder.seen.back().url.scheme(), QLatin1String("comment"));

    QWheelEvent wheel(QPointF(300, 250), host.mapToGlobal(QPointF(300, 250)), QPoint(), QPoint(0, -360), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&host, &wheel);
    EXPECT_TRUE(waitFor([&] { return page.run(QStringLiteral("window.scrollY")).toInt() > 0; }, 5000));
}

} // namespace
