#pragma once
// A web page pushed inside a navigation controller (the settings screen's about page), 700
// points wide. The bar shows "浏览网页" until the page has loaded, then the page's title; "完成"
// closes the modally presented screen that holds the viewer.
#include "views/ViewController.h"
#include "web/WebView.h"

#include <QString>

class WebPageViewerController : public kit::ViewController, public kit::WebViewDelegate {
public:
    static constexpr double kWidth = 700;

    explicit WebPageViewerController(const QString& pageUrl);
    ~WebPageViewerController() override;

    const QString& pageUrl() const { return m_pageUrl; }
    const kit::WebViewPtr& webView() const { return m_webView; }

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }
    void onDoneTouched();

    bool shouldStartLoadWithRequest(kit::WebView& webView, const QUrl& url, kit::WebViewNavigationType type,
                                    bool mainFrame) override;
    void webViewDidFinishLoad(kit::WebView& webView) override;

    // The viewers show web pages only (and the blank page that replaces one when it goes).
    static bool isViewerAddress(const QUrl& url);

private:
    QString m_pageUrl;
    kit::WebViewPtr m_webView;
};
