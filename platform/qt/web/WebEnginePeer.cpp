#include "WebEnginePeer.h"

#include "Log.h"
#include "net/TlsTrust.h"

#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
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
#include <vector>

namespace kit::qt {

namespace {

// The names are kept because sharedWebProfile() needs them again to install a handler for each.
QStringList& registeredSchemes()
{
    static QStringList schemes;
    return schemes;
}

// A browser profile and the certificates it was made to trust. The engine remembers every
// certificate error it was told to accept, for its profile's life, and offers no way to forget
// them: a changed trust gets a new profile, and the profiles before it take no new page.
struct TrustedProfile {
    QWebEngineProfile* profile = nullptr;
    QList<QSslCertificate> trusted;
};

std::vector<TrustedProfile>& profiles()
{
    static std::vector<TrustedProfile> made; // the last is the current one
    return made;
}

// The certificates of the trusted file the URL loading names, read now.
QList<QSslCertificate> configuredCertificates()
{
    const QString path = kit::extraTrustedCaFile();
    if (path.isEmpty())
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QSslCertificate::fromData(file.readAll(), QSsl::Pem);
}

const QList<QSslCertificate>& trustedBy(const QWebEngineProfile* profile)
{
    static const QList<QSslCertificate> none;
    for (const TrustedProfile& made : profiles())
        if (made.profile == profile)
            return made.trusted;
    return none;
}

// The custom schemes only carry clicks to the navigation check; nothing is ever served by them.
class RefusingSchemeHandler : public QWebEngineUrlSchemeHandler {
public:
    using QWebEngineUrlSchemeHandler::QWebEngineUrlSchemeHandler;
    void requestStarted(QWebEngineUrlRequestJob* job) override { job->fail(QWebEngineUrlRequestJob::RequestDenied); }
};

// Whether the certificate names `host` among its alternative names, as the engine's own check
// requires (the common name is not looked at).
bool namesHost(const QSslCertificate& certificate, const QString& host)
{
    const auto names = certificate.subjectAlternativeNames();
    const QHostAddress address(host);
    if (!address.isNull()) {
        for (const QString& ip : names.values(QSsl::IpAddressEntry))
            if (QHostAddress(ip) == address)
                return true;
        return false;
    }
    for (const QString& dns : names.values(QSsl::DnsEntry))
        if (dns.compare(host, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

// The one error the configured file answers: an authority the engine does not know, for a leaf
// that is the file's certificate, names the host and is within its dates. Anything else the
// engine found wrong stays wrong.
bool acceptsError(const QWebEngineCertificateError& error, const QList<QSslCertificate>& trusted)
{
    const QList<QSslCertificate> chain = error.certificateChain();
    if (error.type() != QWebEngineCertificateError::CertificateAuthorityInvalid || !error.isOverridable() ||
        chain.isEmpty() || !trusted.contains(chain.first()))
        return false;
    const QSslCertificate& leaf = chain.first();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    return namesHost(leaf, error.url().host()) && leaf.effectiveDate() <= now && now <= leaf.expiryDate();
}

// Kinds without a counterpart in the model, such as typed addresses and redirects, become Other.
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

// Call it before the application object is constructed, as Qt requires for the shared OpenGL
// contexts, and before the first profile exists.
void registerWebSchemes(const QStringList& schemes)
{
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    for (const QString& name : schemes) {
        // A scheme can be registered with the engine only once per process, so repeated names are
        // skipped.
        if (registeredSchemes().contains(name))
            continue;
        QWebEngineUrlScheme scheme(name.toLatin1());
        // Addresses of this syntax have no host, just a path after the colon.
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

bool profileCreated() { return !profiles().empty(); }

QWebEngineProfile* sharedWebProfile()
{
    QList<QSslCertificate> trusted = configuredCertificates();
    if (!profiles().empty() && profiles().back().trusted == trusted)
        return profiles().back().profile;
    // The engine's views paint into the window's backing store like every other widget. Drawn as
    // OpenGL textures instead, a page with a clear background is composed over the whole window
    // (over every painted layer, ignoring its mask), and the first one re-creates the window.
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    // No storage name: nothing of it is written to disk. An earlier profile stays until the
    // application goes: its pages may still be there.
    auto* profile = new QWebEngineProfile(qApp);
    profiles().push_back({profile, std::move(trusted)});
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
        connect(this, &QWebEnginePage::certificateError, this, [this](const QWebEngineCertificateError& error) {
            QWebEngineCertificateError answer = error;
            if (acceptsError(error, trustedBy(profile())))
                answer.acceptCertificate();
            else
                answer.rejectCertificate();
        });
    }

protected:
    // Without a model the navigation is refused. Refused main frame addresses are remembered so
    // that the loading handler can tell such a stop from a real one; a refused subframe does not
    // stop the page's load and is not recorded.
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
    engineView->setContextMenuPolicy(Qt::NoContextMenu);
    installPage();
    update(view);
}

WebEnginePeer::~WebEnginePeer()
{
    // The page is the view's child and goes with it (the view itself goes in a later turn);
    // from now on nothing it reports reaches the model.
    if (QWebEngineView* engineView = webEngineView())
        disconnect(engineView->page(), nullptr, this, nullptr);
}

void WebEnginePeer::installPage()
{
    QWebEngineView* engineView = webEngineView();
    if (m_page) {
        disconnect(m_page, nullptr, this, nullptr);
        m_page->deleteLater();
    }
    auto* page = new Page(*this, engineView);
    m_page = page;
    engineView->setPage(page);
    m_refused.clear();
    m_loading = false;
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
}

void WebEnginePeer::usePageOfCurrentTrust()
{
    QWebEngineView* engineView = webEngineView();
    if (!engineView || !m_page || m_page->profile() == sharedWebProfile())
        return;
    installPage();
    if (auto v = m_view.lock())
        update(*v);
}

// The cast holds because the constructor gives WidgetPeer a QWebEngineView; the result is null
// once that widget is deleted.
QWebEngineView* WebEnginePeer::webEngineView() const { return static_cast<QWebEngineView*>(widget()); }

// The children are marked at each placement, which also covers those the engine added since the
// last one.
void WebEnginePeer::place(const QRect& windowRect, const QRegion& visible)
{
    WidgetPeer::place(windowRect, visible);
    // Input reaches the page only through the model's hit testing (touch()).
    if (QWebEngineView* engineView = webEngineView())
        for (QWidget* child : engineView->findChildren<QWidget*>())
            child->setAttribute(Qt::WA_TransparentForMouseEvents, true);
}

// The focus proxy is the inner widget where the engine takes its input. It does not depend on the
// point, so no pressed child needs to be remembered as in WidgetPeer::touch().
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
    // One point of slack absorbs rounding: in a view 400 high, content of 401 still fits and 402
    // scrolls.
    if (content.height() <= engineView->height() + 1 && content.width() <= engineView->width() + 1)
        return false;
    QWidget* target = engineView->focusProxy() ? engineView->focusProxy() : engineView;
    const QPointF local = target->mapFrom(engineView, point.toPoint());
    // The content moves by `delta`: the wheel turned the other way, a notch being 40 points.
    const QPoint pixels = (-delta).toPoint();
    QWheelEvent event(local, target->mapToGlobal(local), pixels, pixels * 3, Qt::NoButton,
                      QApplication::keyboardModifiers(), Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
    // The event's accepted flag is not consulted, so a scrollable page keeps the wheel even at its
    // end.
    return true;
}

void WebEnginePeer::loadUrl(const QUrl& url)
{
    usePageOfCurrentTrust();
    if (QWebEngineView* engineView = webEngineView())
        engineView->page()->load(url);
}

void WebEnginePeer::loadHtml(const QString& html, const QUrl& baseUrl)
{
    usePageOfCurrentTrust();
    if (QWebEngineView* engineView = webEngineView())
        engineView->page()->setHtml(html, baseUrl);
}

// During a load this ends in LoadStoppedStatus, which the model gets as an unsuccessful finish.
void WebEnginePeer::stopLoading()
{
    if (QWebEngineView* engineView = webEngineView())
        engineView->page()->triggerAction(QWebEnginePage::Stop);
}

// The result normally comes later, but without a widget `done` runs before this returns, with an
// invalid value. The script runs in the page's own world and sees its globals. `done` may be
// empty.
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

// A view that is not opaque gets a transparent page, letting what lies below show through.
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
