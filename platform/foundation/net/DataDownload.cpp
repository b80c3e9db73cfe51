/*
 * Runs one GET through a UrlConnection and gathers the body for the delegate. The response comes
 * first, then chunks of data, then a finish or a failure. Both endings clear m_running and
 * m_delegate before they call out, so the delegate gets one final event at most. The delegate may
 * destroy the download inside that call, so nothing after it may touch a member.
 */
#include "DataDownload.h"

#include <QTimer>

namespace kit {

namespace {
NetError downloadError(int code, const char* text)
{
    NetError error;
    error.domain = DataDownload::domain;
    error.code = code;
    error.description = QString::fromLatin1(text);
    return error;
}
} // namespace

DataDownload::DataDownload(const QUrl& url, DataDownloadDelegate* delegate, qint64 maxBytes, double timeoutSeconds)
    : m_url(url), m_delegate(delegate), m_maxBytes(maxBytes)
{
    UrlRequest request(url);
    request.setCachePolicy(UrlRequest::CachePolicy::ReloadIgnoringLocalCacheData);
    request.setTimeoutInterval(timeoutSeconds);
    m_connection = std::make_unique<UrlConnection>(request, static_cast<UrlConnectionDelegate*>(this));
    // An unstarted connection sends no events, so the failure is posted here by hand. The zero
    // timer holds it back until the constructor has returned and the caller has the object.
    if (!m_connection->isStarted()) {
        m_connection.reset();
        // The closure keeps a raw pointer to this download. m_life dies with the object, so an
        // expired weak pointer tells that the raw one must not be used.
        std::weak_ptr<int> life = m_life;
        QTimer::singleShot(0, [this, life] {
            if (!life.expired() && m_running)
                fail(downloadError(BadAddress, "not an http or https address"));
        });
    }
}

DataDownload::~DataDownload() { cancel(); }

void DataDownload::cancel()
{
    m_running = false;
    m_delegate = nullptr;
    if (m_connection)
        m_connection->cancel();
}

void DataDownload::fail(const NetError& error)
{
    m_running = false;
    if (m_connection)
        m_connection->cancel();
    DataDownloadDelegate* delegate = m_delegate;
    m_delegate = nullptr;
    m_bytes.clear();
    if (delegate)
        delegate->downloadDidFail(*this, error);
}

void DataDownload::didReceiveResponse(UrlConnection*, const UrlResponse& response)
{
    m_status = response.statusCode;
    for (const auto& header : response.headers)
        if (header.first.compare("Content-Length", Qt::CaseInsensitive) == 0) {
            bool ok = false;
            const qint64 length = header.second.trimmed().toLongLong(&ok);
            // A length that is not a number counts as unknown; then only the check on the received
            // bytes can stop the reply.
            m_expected = ok ? length : -1;
        }
    if (m_expected > m_maxBytes)
        fail(downloadError(TooLarge, "reply too large"));
}

void DataDownload::didReceiveData(UrlConnection*, const QByteArray& data)
{
    if (!m_running)
        return;
    // Checked before appending, so the buffer never grows past the cap: with a cap of 100 and 90
    // bytes held, 10 more pass and 11 fail.
    if (m_bytes.size() + data.size() > m_maxBytes) {
        fail(downloadError(TooLarge, "reply too large"));
        return;
    }
    m_bytes += data;
    if (m_delegate) {
        std::weak_ptr<int> life = m_life;
        m_delegate->downloadProgress(*this, m_bytes.size(), m_expected);
        if (life.expired())
            return;
    }
}

void DataDownload::connectionDidFinishLoading(UrlConnection*)
{
    if (!m_running)
        return;
    m_running = false;
    DataDownloadDelegate* delegate = m_delegate;
    m_delegate = nullptr;
    // Moved into a local, so the bytes outlive the download if the delegate destroys it while
    // reading them.
    const QByteArray bytes = std::move(m_bytes);
    m_bytes.clear();
    if (delegate)
        delegate->downloadDidFinish(*this, m_status, bytes);
}

void DataDownload::didFailWithError(UrlConnection*, const NetError& error)
{
    if (m_running)
        fail(error);
}

} // namespace kit
