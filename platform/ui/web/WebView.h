#pragma once
// A web view: a page shown by the backend's browser engine, placed, clipped and stacked like any
// view. The model keeps what the page is asked to do; the backend's peer does it. The peer is made
// on first use (a load, a script, or the view reaching a window), so no engine starts before a
// page is needed. Without a backend (plain model tests) loads are only remembered.
//
// Every event reaches the delegate in a later turn than the call that caused it. Script results
// are delivered only while the view lives.
#include "views/NativeView.h"

#include <QString>
#include <QUrl>
#include <QVariant>
#include <functional>
#include <memory>

namespace kit {

class WebView;
using WebViewPtr = std::shared_ptr<WebView>;

enum class WebViewNavigationType { LinkClicked, FormSubmitted, BackForward, Reload, Other };

class WebViewDelegate {
public:
    virtual ~WebViewDelegate() = default;
    // Asked before every navigation of the page (the first load of loadRequest / loadHTMLString
    // included); false stops it. `mainFrame` is false for a navigation inside a sub-frame.
    virtual bool shouldStartLoadWithRequest(WebView& webView, const QUrl& url, WebViewNavigationType type,
                                            bool mainFrame)
    {
        (void)webView;
        (void)url;
        (void)type;
        (void)mainFrame;
        return true;
    }
    virtual void webViewDidStartLoad(WebView& webView) { (void)webView; }
    virtual void webViewDidFinishLoad(WebView& webView) { (void)webView; }
    virtual void didFailLoadWithError(WebView& webView, const QString& error)
    {
        (void)webView;
        (void)error;
    }
};

// The backend's side of a web view (the peer is also the view's NativePeer).
class WebViewPeer {
public:
    virtual ~WebViewPeer() = default;
    virtual void loadUrl(const QUrl& url) = 0;
    virtual void loadHtml(const QString& html, const QUrl& baseUrl) = 0;
    virtual void stopLoading() = 0;
    // Runs `script` in the page's main frame; `done` gets its result (an invalid value on failure).
    virtual void evaluate(const QString& script, std::function<void(const QVariant&)> done) = 0;
    // Options changed (fit to width, background).
    virtual void update(const WebView& view) = 0;
};

class WebView : public NativeView {
public:
    using PeerFactory = std::function<std::shared_ptr<NativePeer>(WebView& view)>;
    using ScriptResult = std::function<void(const QVariant& result)>;

    explicit WebView(const QRectF& frame = QRectF());
    ~WebView() override;

    // Installed by the backend.
    static void setPeerFactory(PeerFactory factory);

    WebViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(WebViewDelegate* delegate) { m_delegate = delegate; }

    void loadRequest(const QUrl& url);
    void loadHTMLString(const QString& html, const QUrl& baseUrl);
    void stopLoading();
    // Runs `script` in the page; `done` (if set) gets the result in a later turn, and only while
    // this view lives.
    void evaluateJavaScript(const QString& script, ScriptResult done = {});

    // The last address asked for (loadRequest) or the base of the last markup.
    const QUrl& requestedUrl() const { return m_requestedUrl; }
    const QString& loadedHtml() const { return m_html; }
    bool isLoading() const { return m_loading; }

    bool scalesPageToFit() const { return m_scalesPageToFit; }
    void setScalesPageToFit(bool on);
    // Data detectors are accepted for the model; the page shows no detected links.
    void setDataDetectorsEnabled(bool on) { m_dataDetectors = on; }
    bool dataDetectorsEnabled() const { return m_dataDetectors; }
    // A web view that is not opaque shows the page over a transparent background, so the views
    // painted under it show through (read at every load).

    WebViewPeer* engine() const { return m_engine; }

    // What the backend reports.
    bool peerShouldStart(const QUrl& url, WebViewNavigationType type, bool mainFrame);
    void peerDidStart();
    void peerDidFinish(bool ok, const QString& error);

    void didMoveToWindow() override;

private:
    WebViewPeer* ensurePeer();

    WebViewDelegate* m_delegate = nullptr;
    QUrl m_requestedUrl;
    QString m_html;
    bool m_loading = false;
    bool m_scalesPageToFit = false;
    bool m_dataDetectors = true;
    WebViewPeer* m_engine = nullptr;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

} // namespace kit
