#include "detail/WebPageViewerController.h"

#include <Localization.h>
#include <net/UrlRequest.h>

WebPageViewerController::WebPageViewerController(const QString& pageUrl) : m_pageUrl(pageUrl) {}

WebPageViewerController::~WebPageViewerController()
{
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

bool WebPageViewerController::isViewerAddress(const QUrl& url)
{
    return kit::isWebAddress(url) || url == QUrl(QStringLiteral("about:blank"));
}

void WebPageViewerController::viewDidLoad()
{
    const kit::ViewPtr& panel = view();
    panel->setFrame(QRectF(0, 0, kWidth, panel->frame().height()));
    navigationItem().setTitle(QStringLiteral("浏览网页"));
    kit::BarButtonItem done;
    done.title = kit::localizedString(QStringLiteral("完成"));
    done.style = kit::BarButtonItemStyle::Done;
    done.action = [this] { onDoneTouched(); };
    navigationItem().setRightBarButtonItem(done);

    m_webView = std::make_shared<kit::WebView>(QRectF(0, 0, panel->bounds().width(), panel->bounds().height()));
    m_webView->setDelegate(this);
    m_webView->setScalesPageToFit(true);
    m_webView->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    panel->addSubview(m_webView);
    m_webView->loadRequest(QUrl(m_pageUrl));

    panel->setBackgroundColor(kit::Color::blackColor());
    setWantsFullScreenLayout(true);
}

void WebPageViewerController::viewWillDisappear(bool)
{
    if (m_webView)
        m_webView->loadRequest(QUrl(QStringLiteral("about:blank")));
}

void WebPageViewerController::onDoneTouched() { dismissModalViewControllerAnimated(true); }

bool WebPageViewerController::shouldStartLoadWithRequest(kit::WebView&, const QUrl& url, kit::WebViewNavigationType,
                                                         bool)
{
    return isViewerAddress(url);
}

void WebPageViewerController::webViewDidFinishLoad(kit::WebView& webView)
{
    std::weak_ptr<kit::ViewController> self = weak_from_this();
    webView.evaluateJavaScript(QStringLiteral("document.title"), [self, this](const QVariant& title) {
        if (self.lock() && !title.toString().isEmpty())
            navigationItem().setTitle(title.toString());
    });
}
