#include "images/WebImageManager.h"
#include "AtomicFile.h"
#include "Folders.h"
#include "Log.h"
#include "images/PictureDecoding.h"
#include "net/TlsTrust.h"
#include "net/UrlRequest.h"

#include <QBuffer>
#include <QCache>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <map>
#include <unordered_map>
#include <vector>

namespace kit {

namespace {

constexpr int kMemoryCacheKilobytes = 64 * 1024;
constexpr int kTransferTimeoutMs = 60 * 1000;
// Decoding threads. Each thread that decodes keeps an allocator arena of its own resident, and two
// keep up with any scrolling; more only hold memory.
constexpr int kDecodingThreads = 2;

QString cacheKey(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

} // namespace

struct WebImageManager::Impl {
    struct Request {
        QUrl url;
        QString key;
        WebImageManagerDelegate* delegate = nullptr;
    };
    // One fetch per address, shared by every request waiting for it. `generation` tells a worker's
    // result for this fetch from one for an earlier, cancelled fetch of the same address.
    struct Fetch {
        std::vector<quint64> requests;
        QPointer<QNetworkReply> reply;
        QByteArray bytes;
        quint64 generation = 0;
        // Cleared when nobody waits any more, so a disk read still queued for a row that has
        // scrolled away is skipped instead of delaying the rows in view.
        std::shared_ptr<std::atomic<bool>> wanted = std::make_shared<std::atomic<bool>>(true);
    };

    WebImageManager& owner;
    QObject context; // main-thread receiver of the workers' results
    QNetworkAccessManager* network = nullptr;
    QCache<QString, ImagePtr> memory{kMemoryCacheKilobytes};
    std::map<quint64, Request> requests;
    std::unordered_map<WebImageManagerDelegate*, std::vector<quint64>> requestsByDelegate;
    std::map<QString, Fetch> fetches;
    quint64 nextId = 1;
    quint64 nextGeneration = 1;
    // Declared last, so it is the first member to go: its destructor waits for the running
    // workers, and every result they hand back finds `context` still there.
    QThreadPool workers;

    explicit Impl(WebImageManager& o) : owner(o)
    {
        workers.setMaxThreadCount(kDecodingThreads);
        workers.setObjectName(QStringLiteral("picture decoding"));
    }

    // Runs `work` on a decoding thread; `done` receives its result on the main loop, only while
    // `key` is still fetched by the same fetch (a picture that comes too late still goes into the
    // memory cache). Workers never look at the manager's state.
    template <typename Work, typename Done> void offMainLoop(const QString& key, Work work, Done done)
    {
        const quint64 generation = fetches.at(key).generation;
        workers.start([this, key, generation, work = std::move(work), done = std::move(done)]() mutable {
            ImagePtr image = work();
            QMetaObject::invokeMethod(
                &context,
                [this, key, generation, image, done = std::move(done)] {
                    auto it = fetches.find(key);
                    if (it != fetches.end() && it->second.generation == generation)
                        done(image);
                    else if (image)
                        remember(key, image);
                },
                Qt::QueuedConnection);
        });
    }

    void forgetRequest(std::map<quint64, Request>::iterator it)
    {
        auto byDelegate = requestsByDelegate.find(it->second.delegate);
        if (byDelegate != requestsByDelegate.end()) {
            std::erase(byDelegate->second, it->first);
            if (byDelegate->second.empty())
                requestsByDelegate.erase(byDelegate);
        }
        requests.erase(it);
    }

    void stopReply(Fetch& fetch)
    {
        if (QNetworkReply* reply = fetch.reply) {
            reply->disconnect(&context);
            reply->abort();
            reply->deleteLater();
            fetch.reply = nullptr;
        }
    }

    void post(std::function<void()> call)
    {
        QMetaObject::invokeMethod(&context, std::move(call), Qt::QueuedConnection);
    }

    void remember(const QString& key, const ImagePtr& image)
    {
        const QSize s = image->qimage().size();
        memory.insert(key, new ImagePtr(image), std::max<qint64>(1, qint64(s.width()) * s.height() * 4 / 1024));
    }

    void deliver(quint64 id, const ImagePtr& image, const QString& error)
    {
        auto it = requests.find(id);
        if (it == requests.end())
            return;
        WebImageManagerDelegate* delegate = it->second.delegate;
        forgetRequest(it);
        if (image)
            delegate->webImageManagerDidFinishWithImage(owner, image);
        else
            delegate->webImageManagerDidFailWithError(owner, error);
    }

    void finishFetch(const QString& key, const ImagePtr& image, const QString& error)
    {
        auto it = fetches.find(key);
        if (image)
            remember(key, image);
        if (it == fetches.end())
            return;
        const std::vector<quint64> waiting = it->second.requests;
        if (it->second.reply) {
            it->second.reply->disconnect(&context);
            it->second.reply->deleteLater();
        }
        fetches.erase(it);
        // A delegate may ask or cancel again while it hears of its result.
        for (quint64 id : waiting)
            deliver(id, image, error);
    }

    void lookOnDisk(const QString& key, const QUrl& url)
    {
        const QString path = WebImageManager::diskCachePath(url);
        offMainLoop(
            key,
            [path, wanted = fetches.at(key).wanted] {
                ImagePtr image;
                if (!*wanted)
                    return image;
                QFile file(path);
                if (file.size() <= kMaxDownloadBytes && file.open(QIODevice::ReadOnly))
                    image = decodePicture(file.readAll());
                return image;
            },
            [this, key, url](const ImagePtr& image) {
                if (image)
                    finishFetch(key, image, QString());
                else
                    startDownload(key, url);
            });
    }

    // Ends the transfer and decoding threads now and waits for them. Left alone they would end on
    // their own as the process exits (the decoding ones 30 s after their last picture), at a
    // moment nobody chose: a thread that ends while the leak check at exit stops every thread
    // breaks that check.
    void endThreads()
    {
        for (auto& [key, fetch] : fetches)
            stopReply(fetch);
        workers.waitForDone();
        delete network;
        network = nullptr;
    }

    void startDownload(const QString& key, const QUrl& url)
    {
        if (!network)
            network = new QNetworkAccessManager(&context);
        QNetworkRequest request(url);
        if (url.scheme().toLower() == QLatin1String("https"))
            request.setSslConfiguration(clientSslConfiguration());
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(kTransferTimeoutMs);
        QNetworkReply* reply = network->get(request);
        fetches[key].reply = reply;
        QObject::connect(reply, &QNetworkReply::metaDataChanged, &context, [this, key, reply] {
            const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
            if (length.isValid() && length.toLongLong() > kMaxDownloadBytes)
                abortFetch(key, QStringLiteral("picture too large"));
        });
        QObject::connect(reply, &QNetworkReply::readyRead, &context, [this, key, reply] {
            auto it = fetches.find(key);
            if (it == fetches.end())
                return;
            it->second.bytes += reply->readAll();
            if (it->second.bytes.size() > kMaxDownloadBytes)
                abortFetch(key, QStringLiteral("picture too large"));
        });
        QObject::connect(reply, &QNetworkReply::finished, &context, [this, key, reply] { downloaded(key, reply); });
    }

    void abortFetch(const QString& key, const QString& error)
    {
        auto it = fetches.find(key);
        if (it == fetches.end())
            return;
        stopReply(it->second);
        finishFetch(key, nullptr, error);
    }

    void downloaded(const QString& key, QNetworkReply* reply)
    {
        auto it = fetches.find(key);
        if (it == fetches.end())
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            const QString error =
                reply->error() != QNetworkReply::NoError ? reply->errorString() : QStringLiteral("HTTP %1").arg(status);
            finishFetch(key, nullptr, error);
            return;
        }
        QByteArray bytes = it->second.bytes + reply->readAll();
        it->second.reply = nullptr;
        reply->disconnect(&context);
        reply->deleteLater();
        if (bytes.size() > kMaxDownloadBytes) {
            finishFetch(key, nullptr, QStringLiteral("picture too large"));
            return;
        }
        // Decoding and the disk write run off the main loop; the result comes back to it.
        const QString path = WebImageManager::diskCachePath(QUrl(key));
        offMainLoop(
            key,
            [path, bytes] {
                ImagePtr image = decodePicture(bytes);
                if (image) {
                    QString error;
                    if (AtomicFile::writeFile(path, bytes, AtomicFile::Mode::Replace, &error) !=
                        AtomicFile::Result::Written)
                        logOnce(QStringLiteral("webimage-disk"), QStringLiteral("picture cache: %1").arg(error));
                }
                return image;
            },
            [this, key](const ImagePtr& image) {
                finishFetch(key, image, image ? QString() : QStringLiteral("not a picture"));
            });
    }
};

WebImageManager& WebImageManager::sharedManager()
{
    // Lives for the whole process: pending results may arrive until the very end. Its threads end
    // with the application object.
    static WebImageManager* shared = [] {
        auto* made = new WebImageManager;
        qAddPostRoutine([] { sharedManager().d->endThreads(); });
        return made;
    }();
    return *shared;
}

WebImageManager::WebImageManager() : d(std::make_unique<Impl>(*this)) {}

WebImageManager::~WebImageManager()
{
    for (auto& [key, fetch] : d->fetches)
        d->stopReply(fetch);
}

QString WebImageManager::diskCachePath(const QUrl& url)
{
    const QString dir = Folders::caches() + QStringLiteral("/images");
    {
        // Made once per folder, not for every picture.
        static QMutex lock;
        static QString made;
        QMutexLocker locked(&lock);
        if (made != dir && QDir().mkpath(dir))
            made = dir;
    }
    const QByteArray hash = QCryptographicHash::hash(cacheKey(url).toUtf8(), QCryptographicHash::Sha1).toHex();
    return dir + QLatin1Char('/') + QString::fromLatin1(hash);
}

void WebImageManager::downloadWithURL(const QUrl& url, WebImageManagerDelegate* delegate)
{
    if (!delegate)
        return;
    const quint64 id = d->nextId++;
    const QString key = cacheKey(url);
    d->requests[id] = Impl::Request{url, key, delegate};
    d->requestsByDelegate[delegate].push_back(id);
    if (!isWebAddress(url)) {
        d->post([this, id] { d->deliver(id, nullptr, QStringLiteral("not an http or https address")); });
        return;
    }
    if (ImagePtr* cached = d->memory.object(key)) {
        ImagePtr image = *cached;
        d->post([this, id, image] { d->deliver(id, image, QString()); });
        return;
    }
    auto it = d->fetches.find(key);
    if (it != d->fetches.end()) {
        it->second.requests.push_back(id);
        return;
    }
    Impl::Fetch& fetch = d->fetches[key];
    fetch.requests.push_back(id);
    fetch.generation = d->nextGeneration++;
    d->lookOnDisk(key, url);
}

void WebImageManager::cancelForDelegate(WebImageManagerDelegate* delegate)
{
    auto byDelegate = d->requestsByDelegate.find(delegate);
    if (byDelegate == d->requestsByDelegate.end())
        return;
    const std::vector<quint64> gone = std::move(byDelegate->second);
    d->requestsByDelegate.erase(byDelegate);
    for (quint64 id : gone) {
        auto request = d->requests.find(id);
        if (request == d->requests.end())
            continue;
        const QString key = request->second.key;
        d->requests.erase(request);
        auto fetch = d->fetches.find(key);
        if (fetch == d->fetches.end())
            continue;
        std::erase(fetch->second.requests, id);
        if (fetch->second.requests.empty()) {
            // Nobody waits any more: stop the download. A worker still running for it hands back
            // a result that finds no fetch of its generation and is dropped.
            d->stopReply(fetch->second);
            *fetch->second.wanted = false;
            d->fetches.erase(fetch);
        }
    }
}

ImagePtr WebImageManager::imageFromMemory(const QUrl& url) const
{
    ImagePtr* cached = d->memory.object(cacheKey(url));
    return cached ? *cached : nullptr;
}

void WebImageManager::clearMemory() { d->memory.clear(); }

} // namespace kit
