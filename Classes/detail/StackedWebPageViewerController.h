#pragma once
// A web page as a stacked panel 628 points wide, opened by the post detail for a link. A loading
// view turns until the page has loaded (or failed). A link to the platform's app store shows no
// page: half a second later the viewer offers to open it in the app store outside.
#include "presentation/AlertView.h"
#include "presentation/LoadingView.h"
#include "views/ViewController.h"
#include "web/WebView.h"

#include <Timer.h>

#include <QString>
#include <memory>

class StackedWebPageViewerController : public kit::ViewController,
                                       public kit::WebViewDelegate,
                                       public kit::AlertViewDelegate {
public:
    static constexpr double kPanelWidth = 628;
    static constexpr double kPromptDelay = 0.5;

    explicit StackedWebPageViewerController(const QString& pageUrl);
    ~StackedWebPageViewerController() override;

    const QString& pageUrl() const { return m_pageUrl; }
    const kit::WebViewPtr& webView() const { return m_webView; }
    const kit::LoadingViewPtr& loadingView() const { return mLoadingDataIndicator; }
    const kit::AlertViewPtr& prompt() const { return m_prompt; }

    // Whether `address` leads to the app store of `storeHost`: its host is that host or one of
    // its subdomains (compared whole, never as a part of another name).
    static bool isAppStoreAddress(const QString& address, const QString& storeHost);

    void viewDidLoad() override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }
    void willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation, double) override {}

    void launchAppStore();
    void alertViewClickedButtonAtIndex(kit::AlertView& alertView, int buttonIndex) override;

    bool shouldStartLoadWithRequest(kit::WebView& webView, const QUrl& url, kit::WebViewNavigationType type,
                                    bool mainFrame) override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    void didFailLoadWithError(kit::WebView& webView, const QString& error) override;

private:
    void initNavigationBar();
    void initWebview();

    QString m_pageUrl;
    kit::WebViewPtr m_webView;
    kit::LoadingViewPtr mLoadingDataIndicator;
    kit::AlertViewPtr m_prompt;
    kit::Timer m_promptTimer;
};
