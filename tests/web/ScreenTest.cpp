// What the window shows on a real X server where a web page lies among painted views: the views
// above the page cover it (translucent ones dim it), its clipping ancestor cuts it, and the window
// stays the same window when the first page appears (a re-created one shows black meanwhile).
#include "ScreenServer.h"
#include "WaitFor.h"
#include "WebEnginePeer.h"
#include "WindowHost.h"
#include "views/Window.h"
#include "web/WebView.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QWindow>
#include <functional>
#include <gtest/gtest.h>

namespace {

using testsupport::waitFor;

kit::ViewPtr colored(const QRectF& frame, const QColor& color)
{
    auto v = std::make_shared<kit::View>(frame);
    v->setBackgroundColor(kit::Color(color));
    return v;
}

class Finished : public kit::WebViewDelegate {
public:
    void webViewDidFinishLoad(kit::WebView&) override { ++count; }
    int count = 0;
};

bool near(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) <= 6 && std::abs(a.green() - b.green()) <= 6 &&
           std::abs(a.blue() - b.blue()) <= 6;
}

TEST(OnScreen, APageStaysUnderThePaintedViewsAboveItAndInsideItsClip)
{
    if (!screentest::haveServer())
        GTEST_SKIP() << "no X server";
    kit::qt::installWebViews();
    auto window = std::make_shared<kit::Window>(QRectF(0, 0, 1024, 768));
    window->setBackgroundColor(kit::Color(Qt::yellow));
    window->makeKeyAndVisible();
    kit::qt::WindowHost host(window);
    host.show();
    ASSERT_TRUE(waitFor([&] { return host.windowHandle() && host.windowHandle()->isExposed(); }));
    host.paintFrame();
    const WId before = host.winId();

    // A title bar, then below it a clipping list whose content (the page) is scrolled up by 60
    // points, as the post detail's page under its title bar.
    window->addSubview(colored({0, 0, 500, 35}, Qt::blue));
    auto list = std::make_shared<kit::View>(QRectF(0, 35, 500, 733));
    list->setClipsToBounds(true);
    window->addSubview(list);
    auto page = std::make_shared<kit::WebView>(QRectF(0, -60, 500, 800));
    page->setOpaque(false);
    page->setBackgroundColor(kit::Color::clearColor());
    Finished finished;
    page->setDelegate(&finished);
    list->addSubview(page);
    page->loadHTMLString(QStringLiteral("<!DOCTYPE html><body style='margin:0'>"
                                        "<div style='background:#f00;width:500px;height:800px'></div></body>"),
                         QUrl());
    // Above the page: a panel opened to its right, and a translucent dimming over both.
    window->addSubview(colored({400, 100, 400, 300}, Qt::green));
    window->addSubview(colored({0, 500, 1024, 100}, QColor(0, 0, 0, 128)));

    // Until the page has painted, and a while after: the window never shows black where the
    // yellow background lies, and it stays the window it was.
    QElapsedTimer shown;
    bool sawBlack = false;
    auto screen = [&] { return host.screen()->grabWindow(host.winId()).toImage(); };
    ASSERT_TRUE(waitFor([&] {
        if (finished.count > 0 && !shown.isValid())
            shown.start();
        const QImage now = screen();
        sawBlack = sawBlack || now.pixelColor(900, 700) == QColor(Qt::black);
        return shown.isValid() && shown.elapsed() > 1500 && near(now.pixelColor(100, 200), Qt::red);
    })) << "the page never showed";
    page->setDelegate(nullptr);
    EXPECT_FALSE(sawBlack);
    EXPECT_EQ(host.winId(), before) << "the window was made again";

    const QImage shot = screen();
    shot.save(QStringLiteral(CORVANE_BINARY_DIR "/web-screen.png"));
    EXPECT_TRUE(near(shot.pixelColor(100, 200), Qt::red)) << "the page";
    EXPECT_TRUE(near(shot.pixelColor(450, 200), Qt::green)) << "the panel above covers the page";
    EXPECT_TRUE(near(shot.pixelColor(100, 20), Qt::blue)) << "the list clips the page off the title bar";
    EXPECT_TRUE(near(shot.pixelColor(100, 550), QColor(128, 0, 0))) << "the dimming darkens the page";
    EXPECT_TRUE(near(shot.pixelColor(900, 550), QColor(128, 128, 0))) << "and the background beside it";
    EXPECT_TRUE(near(shot.pixelColor(700, 700), Qt::yellow)) << "nothing of the page beyond its frame";
}

} // namespace
