#include "detail/StackedWebPageViewerController.h"

#include "AppConfig.h"
#include "detail/WebPageViewerController.h"

#include "views/Application.h"

#include <Localization.h>

#include <QUrl>

StackedWebPageViewerController::StackedWebPageViewerController(const QString& pageUrl) : m_pageUrl(pageUrl) {}

StackedWebPageViewerController::~StackedWebPageViewerController()
{
    m_promptTimer.invalidate();
    if (m_prompt)
        m_prompt->setDelegate(nullptr);
    if (m_webView)
        m_webView->setDelegate(nullptr);
}

bool StackedWebPageViewerController::isAppStoreAddress(const QString& address, const QString& storeHost)
{
    const QString host = QUrl(address).host().toLower();
    const QString store = storeHost.trimmed().toLower();
    if (host.isEmpty() || store.isEmpty())
        return false;
    return host == store || host.endsWith('.' + store);
}

void StackedWebPageViewerController::viewDidLoad()
{
    const kit::ViewPtr& panel = view();
    panel->setFrame(QRectF(0, 0, kPanelWidth, panel->frame().height()));
    panel->setBackgroundColor(kit::Color::blackColor());
    setWantsFullScreenLayout(true);
    initNavigationBar();
    if (!isAppStoreAddress(m_pageUrl, AppConfig::appStoreHost())) {
        initWebview();
        mLoadingDataIndicator = std::make_shared<kit::LoadingView>(QStringLiteral("正在加载网页..."));
        mLoadingDataIndicator->setCenter(QPointF(panel->bounds().width() / 2, panel->bounds().height() / 2));
        panel->addSubview(mLoadingDataIndicator);
        mLoadingDataIndicator->startLoading();
    } else {
        m_promptTimer = kit::Timer::once(kPromptDelay, [this] { launchAppStore(); });
    }
}

void StackedWebPageViewerController::initNavigationBar()
{
    // A stacked panel has no navigation bar: the item is kept, not shown.
    navigationItem().setTitle(QStringLiteral("浏览网页"));
    kit::BarButtonItem done;
    done.title = kit::localizedString(QStringLiteral("完成"));
    done.style = kit::BarButtonItemStyle::Done;
    navigationItem().setRightBarButtonItem(done);
}

void StackedWebPageViewerController::initWebview()
{
    const kit::ViewPtr& panel = view();
    m_webView = std::make_shared<kit::WebView>(QRectF(0, 0, panel->bounds().width(), panel->bounds().height()));
    m_webView->setDelegate(this);
    m_webView->setScalesPageToFit(true);
    m_webView->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    panel->addSubview(m_webView);
    m_webView->loadRequest(QUrl(m_pageUrl));
}

void StackedWebPageViewerController::viewWillDisappear(bool)
{
    if (m_webView)
        m_webView->loadRequest(QUrl(QStringLiteral("about:blank")));
}

void StackedWebPageViewerController::launchAppStore()
{
    m_prompt = std::make_shared<kit::AlertView>(
        QString(), kit::localizedString(QStringLiteral("检测到苹果商店应用下载地址，是否打开App Store下载该应用?")),
        this);
    m_prompt->addButtonWithTitle(QStringLiteral("确定"));
    m_prompt->addButtonWithTitle(QStringLiteral("取消"));
    m_prompt->show();
}

void StackedWebPageViewerController::alertViewClickedButtonAtIndex(kit::AlertView&, int buttonIndex)
{
    if (buttonIndex == 0)
        kit::Application::sharedApplication().openURL(QUrl(m_pageUrl));
}

bool StackedWebPageViewerController::shouldStartLoadWithRequest(kit::WebView&, const QUrl& url,
                                                                kit::WebViewNavigationType, bool)
{
    return WebPageViewerController::isViewerAddress(url);
}

void StackedWebPageViewerController::webViewDidFinishLoad(kit::WebView& webView)
{
    if (mLoadingDataIndicator)
        mLoadingDataIndicator->stopLoading();
    std::weak_ptr<kit::ViewController> self = weak_from_this();
    webView.evaluateJavaScript(QStringLiteral("document.title"), [self, this](const QVariant& title) {
        if (self.lock() && !title.toString().isEmpty())
            navigationItem().setTitle(title.toString());
    });
}

void StackedWebPageViewerController::didFailLoadWithError(kit::WebView&, const QString&)
{
    if (mLoadingDataIndicator)
        mLoadingDataIndicator->stopLoading();
}
