#include "WebEnginePeer.h"

#include "Log.h"
#include "net/TlsTrust.h"

#include <QApplication>
#include <QFile>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QWebEngineCertificateError>
#include <QWebEngineLoadingInfo>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>
#include <QWheelEvent>
#include <algorithm>
#include <unistd.h>

namespace kit::qt {

namespace {

QStringList& registeredSchemes()
{
    static QStringList schemes;
    return schemes;
}

QWebEngineProfile*& profileSlot()
{
    static QWebEngineProfile* profile = nullptr;
    return profile;
}

// The custom schemes only carry clicks to the navigation check; nothing is ever served by them.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// Whether the certificate the server presented is one the application trusts by its file.
bool isConfiguredCertificate(const QList<QSslCertificate>& chain)
{
    const QString path = kit::extraTrustedCaFile();
    if (chain.isEmpty() || path.isEmpty())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QList<QSslCertificate> trusted = QSslCertificate::fromData(file.readAll(), QSsl::Pem);
    return trusted.contains(chain.first());
}

kit::WebViewNavigationType navigationType(QWebEnginePage::NavigationType type)
{
    switch (type) {
    case QWebEnginePage::NavigationTypeLinkClicked: return kit::WebViewNavigationType::LinkClicked;
    case QWebEnginePage::NavigationTypeFormSubmitted: return kit::WebViewNavigationType::FormSubmitted;
    case QWebEnginePage::NavigationTypeBackForward: return kit::WebViewNavigationType::BackForward;
    case QWebEnginePage::NavigationTypeReload: return kit::WebViewNavigationType::Reload;
    default: break;
    }
    return kit::WebViewNavigationType::Other;
}

} // namespace

void registerWebSchemes(const QStringList& schemes)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    for (const QString& name : schemes) {
        if (registeredSchemes().contains(name))
            continue;
        QWebEngineUrlScheme scheme(name.toLatin1());
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        scheme.setFlags(QWebEngineUrlScheme::LocalScheme | QWebEngineUrlScheme::LocalAccessAllowed);
        QWebEngineUrlScheme::registerScheme(scheme);
        registeredSchemes().append(name);
    }
}

namespace {

// Adds `flag` to the engine's command line unless `name` is set there already.
void addChromiumFlag(const QByteArray& name, const QByteArray& flag)
{
    QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
    if (flags.contains(name))
        return;
    flags += (flags.isEmpty() ? "" : " ") + flag;
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags);
}

} // namespace

void limitWebRendererProcesses(int count)
{
    addChromiumFlag("--renderer-process-limit", "--renderer-process-limit=" + QByteArray::number(count));
}

void prepareWebEngineProcess()
{
    addChromiumFlag("--log-level", "--log-level=3");
    if (geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

bool profileCreated() { return profileSlot() != nullptr; }

QWebEngineProfile* sharedWebProfile()
{
    QWebEngineProfile*& profile = profileSlot();
    if (profile)
        return profile;
    // The engine's views paint into the window's backing store like every other widget. Drawn as
    // OpenGL textures instead, a page with a clear background is composed over the whole window
    // (over every painted layer, ignoring its mask), and the first one re-creates the window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // No storage name: nothing of it is written to disk.
    profile = new QWebEngineProfile(qApp);
    profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    QWebEngineSettings* settings = profile->settings();
    // Pages built from markup have a local base: they show remote pictures but read no file.
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::JavascriptCanAccessClipboard, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::ErrorPageEnabled, false);
    for (const QString& name : registeredSchemes())
        profile->installUrlSchemeHandler(name.toLatin1(), new RefusingSchemeHandler(profile));
    return profile;
}

namespace {
// The profile first: it chooses how the view's widgets draw before any of them exists.
QWebEngineView* newEngineView()
{
    sharedWebProfile();
    return new QWebEngineView;
}
} // namespace

class WebEnginePeer::Page : public QWebEnginePage {
public:
    Page(WebEnginePeer& peer, QObject* parent) : QWebEnginePage(sharedWebProfile(), parent), m_peer(peer)
    {
        connect(this, &QWebEnginePage::certificateError, this, [](const QWebEngineCertificateError& error) {
            QWebEngineCertificateError answer = error;
            if (isConfiguredCertificate(error.certificateChain()))
                answer.acceptCertificate();
            else
                answer.rejectCertificate();
        });
    }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        auto view = m_peer.m_view.lock();
        const bool allowed = view && view->peerShouldStart(url, navigationType(type), isMainFrame);
        if (!allowed && isMainFrame)
            m_peer.m_refused.insert(url);
        return allowed;
    }
    // No pop-up windows.
    QWebEnginePage* createWindow(WebWindowType) override { return nullptr; }

private:
    WebEnginePeer& m_peer;
};

WebEnginePeer::WebEnginePeer(kit::WebView& view)
    : WidgetPeer(newEngineView()), m_view(std::static_pointer_cast<kit::WebView>(view.sharedSelf()))
{
    QWebEngineView* engineView = webEngineView();
    auto* page = new Page(*this, engineView);
    engineView->setPage(page);
    engineView->setContextMenuPolicy(Qt::NoContextMenu);
    // The load's state from the engine's loading reports. A navigation the check refused ends
    // as "stopped" and, while the page itself is still loading, takes that load's end with it:
    // the page is there all the same, so that counts as the page's finish.
    connect(page, &QWebEnginePage::loadingChanged, this, [this](const QWebEngineLoadingInfo& info) {
        auto v = m_view.lock();
        if (!v)
            return;
        switch (info.status()) {
        case QWebEngineLoadingInfo::LoadStartedStatus:
            m_loading = true;
            v->peerDidStart();
            break;
        case QWebEngineLoadingInfo::LoadSucceededStatus:
            m_loading = false;
            v->peerDidFinish(true, QString());
            break;
        case QWebEngineLoadingInfo::LoadFailedStatus:
            m_loading = false;
            v->peerDidFinish(false, info.errorString());
            break;
        case QWebEngineLoadingInfo::LoadStoppedStatus: {
            const bool refused = m_refused.remove(info.url());
            if (!m_loading)
                break;
            m_loading = false;
            v->peerDidFinish(refused, refused ? QString() : QStringLiteral("the load was stopped"));
            break;
        }
        }
    });
    update(view);
}

WebEnginePeer::~WebEnginePeer()
{
    // The page is the view's child and goes with it (the view itself goes in a later turn);
    // from now on nothing it reports reaches the model.
    if (QWebEngineView* engineView = webEngineView())
        disconnect(engineView->page(), nullptr, this, nullptr);
}

QWebEngineView* WebEnginePeer::webEngineView() const { return static_cast<QWebEngineView*>(widget()); }

void WebEnginePeer::place(const QRect& windowRect, const QRegion& visible)
{
    WidgetPeer::place(windowRect, visible);
    // Input reaches the page only through the model's hit testing (touch()).
    if (QWebEngineView* engineView = webEngineView())
        for (QWidget* child : engineView->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

void WebEnginePeer::touch(TouchPhase phase, const QPointF& point)
{
    QWebEngineView* engineView = webEngineView();
    if (!engineView)
        return;
    QWidget* target = engineView->focusProxy() ? engineView->focusProxy() : engineView;
    sendTouchAsMouse(target, engineView, phase, point, true);
}

bool WebEnginePeer::wheel(const QPointF& point, const QPointF& delta)
{
    QWebEngineView* engineView = webEngineView();
    if (!engineView)
        return false;
    // A page that fits its view has nothing to scroll: the wheel is for what holds it.
    const QSizeF content = engineView->page()->contentsSize() / std::max(0.01, engineView->page()->zoomFactor());
    if (content.height() <= engineView->height() + 1 && content.width() <= engineView->width() + 1)
        return false;
    QWidget* target = engineView->focusProxy() ? engineView->focusProxy() : engineView;
    const QPointF local = target->mapFrom(engineView, point.toPoint());
    // The content moves by `delta`: the wheel turned the other way, a notch being 40 points.
    const QPoint pixels = (-delta).toPoint();
    QWheelEvent event(local, target->mapToGlobal(local), pixels, pixels * 3, Qt::NoButton,
                      QApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    return true;
}

void WebEnginePeer::loadUrl(const QUrl& url)
{
    if (QWebEngineView* engineView = webEngineView())
        engineView->page()->load(url);
}

void WebEnginePeer::loadHtml(const QString& html, const QUrl& baseUrl)
{
    if (QWebEngineView* engineView = webEngineView())
        engineView->page()->setHtml(html, baseUrl);
}

void WebEnginePeer::stopLoading()
{
    if (QWebEngineView* engineView = webEngineView())
        engineView->page()->triggerAction(QWebEnginePage::Stop);
}

void WebEnginePeer::evaluate(const QString& script, std::function<void(const QVariant&)> done)
{
    QWebEngineView* engineView = webEngineView();
    if (!engineView) {
        if (done)
            done(QVariant());
        return;
    }
    engineView->page()->runJavaScript(script, QWebEngineScript::MainWorld, [done](const QVariant& result) {
        if (done)
            done(result);
    });
}

void WebEnginePeer::update(const kit::WebView& view)
{
    if (QWebEngineView* engineView = webEngineView())
        engineView->page()->setBackgroundColor(view.isOpaque() ? QColor(Qt::white) : QColor(Qt::transparent));
}

void installWebViews()
{
    kit::WebView::setPeerFactory(
        [](kit::WebView& view) -> std::shared_ptr<kit::NativePeer> { return std::make_shared<WebEnginePeer>(view); });
}

} // namespace kit::qt
