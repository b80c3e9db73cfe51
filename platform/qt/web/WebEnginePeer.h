#pragma once
// The browser engine behind kit::WebView: a QWebEngineView hosted like every native widget.
// Every web view of the process shares one browser profile, made on first use (the engine costs
// hundreds of megabytes: it never starts before a page is shown, and never once per view).
//
// The pages are drawn in software into the window, so painted views above a page cover it, its
// mask clips it and the window stays as it is when the first page appears.
//
// The profile keeps nothing on disk. Pages may show remote pictures and never read local files.
// Certificate errors are refused, except an unknown authority for a certificate of the extra
// trusted file of the URL loading (kit::extraTrustedCaFile(), which the application's own
// connections trust too) that names the page's host and is within its dates. The engine keeps
// what it accepted for its profile's life, so when that file says otherwise, later pages get a
// new profile and a view takes a page of it at its next load.
#include "WidgetView.h"
#include "web/WebView.h"

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QUrl>

class QWebEnginePage;
class QWebEngineProfile;
class QWebEngineView;

namespace kit::qt {

// Registers the custom schemes pages may link to (their clicks then reach the navigation check).
// Must run before the QApplication is made.
void registerWebSchemes(const QStringList& schemes);
// At most `count` renderer processes for all pages (each costs tens of megabytes; the pages then
// share them). Must run before the QApplication is made.
void limitWebRendererProcesses(int count);
// The engine's own console lines down to fatal errors (its ERROR lines are about the GPU and
// certificates the views already decide on), and its sandbox off when run as root, where it
// cannot start. Must run before the QApplication is made.
void prepareWebEngineProcess();
// From now on every web view gets the engine.
void installWebViews();
// The profile of the current trust, shared by the pages made under it (made on first call, and
// again when the trusted file's certificates change). See profileCreated().
QWebEngineProfile* sharedWebProfile();
bool profileCreated();

class WebEnginePeer : public QObject, public WidgetPeer, public kit::WebViewPeer {
    Q_OBJECT
public:
    explicit WebEnginePeer(kit::WebView& view);
    ~WebEnginePeer() override;

    void place(const QRect& windowRect, const QRegion& visible) override;
    void touch(TouchPhase phase, const QPointF& point) override;
    bool wheel(const QPointF& point, const QPointF& delta) override;
    void loadUrl(const QUrl& url) override;
    void loadHtml(const QString& html, const QUrl& baseUrl) override;
    void stopLoading() override;
    void evaluate(const QString& script, std::function<void(const QVariant&)> done) override;
    void update(const kit::WebView& view) override;

    QWebEngineView* webEngineView() const;

private:
    class Page;
    void installPage();
    // A page made under an earlier trust is replaced before it loads anything more.
    void usePageOfCurrentTrust();
    std::weak_ptr<kit::WebView> m_view;
    QPointer<QWebEnginePage> m_page;
    QSet<QUrl> m_refused; // main-frame navigations the check refused, until their end comes
    bool m_loading = false;
};

} // namespace kit::qt
