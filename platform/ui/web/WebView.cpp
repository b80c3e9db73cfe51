/*
 * Passes page requests to a browser engine peer and its reports back to the delegate. ensurePeer()
 * makes the peer through the installed factory when it is first needed, and m_engine is the same
 * object seen as a WebViewPeer. Script callbacks watch m_alive, so they are dropped once the view
 * starts to be destroyed.
 */
#include "web/WebView.h"

#include "Timer.h"

namespace kit {

namespace {
WebView::PeerFactory& peerFactory()
{
    // A local static is built on first use, so the factory can be installed from another file's
    // static initialiser.
    static WebView::PeerFactory factory;
    return factory;
}
} // namespace

WebView::WebView(const QRectF& frame) : NativeView(frame) { setOpaque(true); }

// m_alive turns false first, which silences pending script results. The delegate and engine
// pointers are cleared before the peer is released, so a report during teardown reaches no
// delegate.
WebView::~WebView()
{
    *m_alive = false;
    m_delegate = nullptr;
    m_engine = nullptr;
    setPeer(nullptr);
}

void WebView::setPeerFactory(PeerFactory factory) { peerFactory() = std::move(factory); }

WebViewPeer* WebView::ensurePeer()
{
    if (m_engine || !peerFactory())
        return m_engine;
    std::shared_ptr<NativePeer> made = peerFactory()(*this);
    // If the factory's object is not a WebViewPeer, it is dropped and m_engine stays null, so the
    // next call asks the factory again.
    m_engine = dynamic_cast<WebViewPeer*>(made.get());
    if (m_engine)
        setPeer(std::move(made));
    return m_engine;
}

void WebView::loadRequest(const QUrl& url)
{
    m_requestedUrl = url;
    m_html.clear();
    if (WebViewPeer* engine = ensurePeer()) {
        // Options go in before the load, as they may have been set while no engine existed.
        engine->update(*this);
        engine->loadUrl(url);
    }
}

void WebView::loadHTMLString(const QString& html, const QUrl& baseUrl)
{
    m_requestedUrl = baseUrl;
    m_html = html;
    if (WebViewPeer* engine = ensurePeer()) {
        engine->update(*this);
        engine->loadHtml(html, baseUrl);
    }
}

void WebView::stopLoading()
{
    if (m_engine)
        m_engine->stopLoading();
}

void WebView::evaluateJavaScript(const QString& script, ScriptResult done)
{
    WebViewPeer* engine = ensurePeer();
    if (!engine) {
        if (done) {
            std::weak_ptr<bool> alive = m_alive;
            // The zero delay keeps the answer out of the caller's own turn, as with a real engine;
            // the result is an invalid QVariant.
            afterDelay(0, [alive, done] {
                if (auto a = alive.lock(); a && *a)
                    done(QVariant());
            });
        }
        return;
    }
    std::weak_ptr<bool> alive = m_alive;
    engine->evaluate(script, [alive, done](const QVariant& result) {
        // The engine answers in a later turn; never to a view that has gone.
        if (auto a = alive.lock(); a && *a && done)
            done(result);
    });
}

void WebView::setScalesPageToFit(bool on)
{
    m_scalesPageToFit = on;
    if (m_engine)
        m_engine->update(*this);
}

bool WebView::peerShouldStart(const QUrl& url, WebViewNavigationType type, bool mainFrame)
{
    // Without a delegate every navigation is allowed.
    return m_delegate ? m_delegate->shouldStartLoadWithRequest(*this, url, type, mainFrame) : true;
}

void WebView::peerDidStart()
{
    m_loading = true;
    if (m_delegate)
        m_delegate->webViewDidStartLoad(*this);
}

void WebView::peerDidFinish(bool ok, const QString& error)
{
    // Cleared before the delegate is called, so isLoading() is already false inside its callbacks.
    m_loading = false;
    if (!m_delegate)
        return;
    if (ok)
        m_delegate->webViewDidFinishLoad(*this);
    else
        m_delegate->didFailLoadWithError(*this, error);
}

void WebView::didMoveToWindow()
{
    NativeView::didMoveToWindow();
    if (window())
        ensurePeer();
}

} // namespace kit
