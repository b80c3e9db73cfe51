// No address of a local file gets into the post detail or the web page viewers: their navigation
// checks refuse every file: address, however it is written, while web pages pass the viewers.
#include "detail/StackedWebPageViewerController.h"
#include "detail/WebPageViewerController.h"
#include "detail/WeiboDetailViewController.h"

#include "web/WebView.h"

#include <QDir>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

using Type = kit::WebViewNavigationType;

TEST(LocalFileRefusal, TheDetailAndTheViewersRefuseFileAddresses)
{
    const QList<QUrl> local = {
        QUrl(QStringLiteral("file:///etc/passwd")),
        QUrl(QStringLiteral("FILE:///etc/hostname")),
        QUrl(QStringLiteral("file://localhost/etc/passwd")),
        QUrl::fromLocalFile(QDir::tempPath() + QStringLiteral("/page.html")),
    };
    auto detail = std::make_shared<WeiboDetailViewController>(QVariantMap{{"id", "42"}, {"text", "正文"}});
    detail->view()->setFrame(QRectF(0, 0, 477, 733));
    kit::WebView& page = *detail->webView();
    // The page's own first load passes; what it opens later is the detail's to decide.
    ASSERT_TRUE(detail->shouldStartLoadWithRequest(page, QUrl(QStringLiteral("data:text/html,x")), Type::Other, true));

    WebPageViewerController about(QStringLiteral("http://127.0.0.1:9/about"));
    StackedWebPageViewerController stacked(QStringLiteral("http://127.0.0.1:9/page"));
    kit::WebView web;
    for (const QUrl& url : local) {
        SCOPED_TRACE(url.toString().toStdString());
        for (const Type type : {Type::Other, Type::LinkClicked}) {
            EXPECT_FALSE(detail->shouldStartLoadWithRequest(page, url, type, true));
            EXPECT_FALSE(about.shouldStartLoadWithRequest(web, url, type, true));
            EXPECT_FALSE(stacked.shouldStartLoadWithRequest(web, url, type, true));
        }
    }
    EXPECT_EQ(detail->showingContent(), WeiboDetailViewController::ShowingNothing);

    // The viewers do show web pages and the blank page.
    for (const char* address : {"http://127.0.0.1:9/x", "https://127.0.0.1:9/x", "about:blank"}) {
        EXPECT_TRUE(about.shouldStartLoadWithRequest(web, QUrl(QLatin1String(address)), Type::Other, true)) << address;
        EXPECT_TRUE(stacked.shouldStartLoadWithRequest(web, QUrl(QLatin1String(address)), Type::Other, true))
            << address;
    }
}

} // namespace
