#pragma once
// A raw download (a picture, a file): one GET over the URL loading layer (its TLS trust and
// redirect rules), the reply's bytes and HTTP status handed over whole at the end, progress on
// the way. The bytes are capped: a reply that announces or sends more fails. cancel() is final:
// nothing reaches the delegate afterwards; destroying the download cancels it.
#include "NetError.h"
#include "UrlConnection.h"

#include <QByteArray>
#include <QUrl>
#include <memory>

namespace kit {

class DataDownload;

class DataDownloadDelegate {
public:
    virtual ~DataDownloadDelegate() = default;
    // The transfer completed: the status is the server's, 2xx or not.
    virtual void downloadDidFinish(DataDownload& download, int httpStatus, const QByteArray& bytes) = 0;
    // No complete reply: transport failure, time-out, or too many bytes.
    virtual void downloadDidFail(DataDownload& download, const NetError& error) = 0;
    // `expected` is -1 while the length is unknown.
    virtual void downloadProgress(DataDownload& download, qint64 received, qint64 expected)
    {
        (void)download;
        (void)received;
        (void)expected;
    }
};

class DataDownload : private UrlConnectionDelegate {
public:
    static constexpr qint64 kDefaultMaxBytes = 10LL * 1024 * 1024;
    static constexpr const char* domain = "kit.download";
    enum ErrorCode { TooLarge = 1, BadAddress = 2 };

    // Starts at once; every event comes in a later turn of the event loop. An address that is not
    // http or https fails (in a later turn too).
    DataDownload(const QUrl& url, DataDownloadDelegate* delegate, qint64 maxBytes = kDefaultMaxBytes,
                 double timeoutSeconds = 25);
    ~DataDownload() override;
    DataDownload(const DataDownload&) = delete;
    DataDownload& operator=(const DataDownload&) = delete;

    void cancel();
    bool isRunning() const { return m_running; }
    const QUrl& url() const { return m_url; }

private:
    void didReceiveResponse(UrlConnection*, const UrlResponse& response) override;
    void didReceiveData(UrlConnection*, const QByteArray& data) override;
    void connectionDidFinishLoading(UrlConnection*) override;
    void didFailWithError(UrlConnection*, const NetError& error) override;
    void fail(const NetError& error);

    QUrl m_url;
    DataDownloadDelegate* m_delegate;
    qint64 m_maxBytes;
    std::unique_ptr<UrlConnection> m_connection;
    QByteArray m_bytes;
    int m_status = 0;
    qint64 m_expected = -1;
    bool m_running = true;
    std::shared_ptr<int> m_life = std::make_shared<int>(0);
};

} // namespace kit
