// The web view with the real engine, headless: one profile made on first use and shared, markup
// and script results, the navigation check for every top-level click (custom schemes included),
// no local file read from a page, and certificates trusted only when they are the configured one.
#include "WebEnginePeer.h"

#include "StandInProcess.h"
#include "TempHome.h"
#include "TestCertificates.h"
#include "WaitFor.h"
#include "WindowHost.h"
#include "net/TlsTrust.h"
#include "views/Window.h"
#include "web/WebView.h"

#include <QApplication>
#include <QCoreApplication>
#include <QFile>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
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

// Keeps what the view reports so that tests can poll it with waitFor. The counters only grow, so a
// test compares against a value taken earlier or against zero.
class Recorder : public kit::WebViewDelegate {
public:
    bool shouldStartLoadWithRequest(kit::WebView&, const QUrl& url, kit::WebViewNavigationType type,
                                    bool mainFrame) override
    {
        // Recorded before the verdict, so refused navigations show up in seen as well.
        seen.push_back({url, type, mainFrame});
        return allow(url);
    }
    void webViewDidFinishLoad(kit::WebView&) override { ++finished; }
    void didFailLoadWithError(kit::WebView&, const QString&) override { ++failed; }

    // Lets everything through by default; tests replace it to refuse some addresses.
    std::function<bool(const QUrl&)> allow = [](const QUrl&) { return true; };
    std::vector<Navigation> seen;
    int finished = 0;
    int failed = 0;
};

// A view with its recorder attached. The recorder is declared after the view and so is destroyed
// before it, and a window may also hold the view; the destructor therefore detaches the delegate
// first.
struct Page {
    std::shared_ptr<kit::WebView> view = std::make_shared<kit::WebView>(QRectF(0, 0, 400, 600));
    Recorder recorder;
    Page() { view->setDelegate(&recorder); }
    ~Page() { view->setDelegate(nullptr); }

    bool load(const QString& html)
    {
        // Taken before the load starts, so a second load on the same page waits for its own
        // outcome. The failure test is not relative: one failed load makes each later call return
        // false.
        const int before = recorder.finished + recorder.failed;
        view->loadHTMLString(html, QUrl::fromLocalFile(QStringLiteral(CORVANE_SOURCE_DIR "/resources/")));
        return waitFor([&] { return recorder.finished + recorder.failed > before; }) && recorder.failed == 0;
    }
    // Turns the callback answer into a return value by running events until it comes. A timeout is
    // reported as a test failure and yields an invalid QVariant; EXPECT is used because ASSERT
    // cannot return from a function with a result.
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
        // Null when the view's engine is absent or of another kind, so callers check the result
        // before using it.
        auto* peer = dynamic_cast<kit::qt::WebEnginePeer*>(view->engine());
        return peer ? peer->webEngineView()->page() : nullptr;
    }
};

// First in this program: nothing of the engine exists before a page is needed.
TEST(WebEngine, StartsWithTheFirstPageAndSharesOneProfile)
{
    kit::qt::installWebViews();
    // Stays alive through the test: creating a view must not be enough to create the profile,
    // which the loads below then do.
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
    // Removed so that the configured path names no existing file.
    QFile::remove(other);
    useCaFile(other);
    {
        Page page;
        // Page::load takes only markup and wants success; here either outcome ends the wait and
        // the counters tell which it was.
        page.view->loadRequest(address);
        ASSERT_TRUE(waitFor([&] { return page.recorder.finished + page.recorder.failed > 0; }));
        EXPECT_EQ(page.recorder.failed, 1);
    }

    // Set before the second page is created, after the refused one has gone out of scope.
    useCaFile(service.caFile());
    Page page;
    page.view->loadRequest(address);
    ASSERT_TRUE(waitFor([&] { return page.recorder.finished + page.recorder.failed > 0; }));
    EXPECT_EQ(page.recorder.finished, 1);
    EXPECT_EQ(page.run(QStringLiteral("document.title")).toString(), QStringLiteral("Corvane HD"));
    // Clears the setting, which is not tied to any one page.
    useCaFile(QString());
}

// One small page over TLS on 127.0.0.1, with the certificate it is given.
class TlsPageServer {
public:
    TlsPageServer()
    {
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QIODevice::readyRead, socket, [socket] {
                    if (!socket->peek(socket->bytesAvailable()).contains("\r\n\r\n"))
                        return;
                    socket->readAll();
                    const QByteArray page = "<!DOCTYPE html><title>ok</title>";
                    socket->write(
                        "HTTP/1.1 200 OK\r\nContent-Type: text/html\r\nConnection: close\r\nContent-Length: " +
                        QByteArray::number(page.size()) + "\r\n\r\n" + page);
                    socket->disconnectFromHost();
                });
                QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            }
        });
        m_server.listen(QHostAddress::LocalHost, 0);
    }
    void serve(const servicetest::PemPair& pair)
    {
        QSslConfiguration config = QSslConfiguration::defaultConfiguration();
        config.setLocalCertificate(QSslCertificate(pair.certificate, QSsl::Pem));
        config.setPrivateKey(QSslKey(pair.key, QSsl::Ec, QSsl::Pem));
        config.setPeerVerifyMode(QSslSocket::VerifyNone);
        m_server.setSslConfiguration(config);
    }
    QUrl url() const { return QUrl(QStringLiteral("https://127.0.0.1:%1/").arg(m_server.serverPort())); }
    bool isListening() const { return m_server.isListening(); }

private:
    QSslServer m_server;
};

// The certificate as the configured trusted file.
QString trustFile(const servicetest::PemPair& pair)
{
    static int n = 0;
    const QString path = testsupport::tempHome().path() + QStringLiteral("/trusted-%1.pem").arg(++n);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(pair.certificate);
    return path;
}

bool loads(Page& page, const QUrl& url)
{
    const int failed = page.recorder.failed;
    const int before = page.recorder.finished + failed;
    page.view->loadRequest(url);
    return waitFor([&] { return page.recorder.finished + page.recorder.failed > before; }) &&
           page.recorder.failed == failed;
}

TEST(WebEngine, TrustsTheConfiguredCertificateOnlyForItsHostsAndWithinItsDates)
{
    kit::qt::installWebViews();
    TlsPageServer server;
    ASSERT_TRUE(server.isListening());
    const long day = 24 * 3600;
    struct Case {
        const char* what;
        const char* names;
        long notBefore;
        long notAfter;
        bool loads;
    };
    const Case cases[] = {
        {"for this address, within its dates", "IP:127.0.0.1,DNS:localhost", -3600, day, true},
        {"for another address", "IP:127.0.0.2", -3600, day, false},
        {"for a name only", "DNS:localhost", -3600, day, false},
        {"expired", "IP:127.0.0.1", -2 * day, -day, false},
        {"not valid yet", "IP:127.0.0.1", day, 2 * day, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto pair = servicetest::makeServerCertificate(c.names, c.notBefore, c.notAfter);
        ASSERT_TRUE(pair);
        server.serve(*pair);
        useCaFile(trustFile(*pair));
        Page page;
        EXPECT_EQ(loads(page, server.url()), c.loads);
    }
    useCaFile(QString());
}

TEST(WebEngine, AnAcceptedCertificateIsNotTrustedOnceTheSettingNamesAnother)
{
    kit::qt::installWebViews();
    TlsPageServer server;
    ASSERT_TRUE(server.isListening());
    const auto served = servicetest::makeServerCertificate("IP:127.0.0.1");
    const auto other = servicetest::makeServerCertificate("IP:127.0.0.1");
    ASSERT_TRUE(served && other);
    server.serve(*served);
    const QString servedFile = trustFile(*served);
    useCaFile(servedFile);
    Page page;
    ASSERT_TRUE(loads(page, server.url()));

    // The engine accepted it once; the setting now names another certificate.
    useCaFile(trustFile(*other));
    EXPECT_FALSE(loads(page, server.url())) << "the page that accepted it";
    Page later;
    EXPECT_FALSE(loads(later, server.url())) << "a page made afterwards";

    useCaFile(servedFile);
    EXPECT_TRUE(loads(page, server.url()));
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
