#include "images/WebImageManager.h"
#include "Folders.h"
#include "Log.h"
#include "net/TlsTrust.h"

#include <QBuffer>
#include <QCache>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSaveFile>
#include <QThreadPool>
#include <map>
#include <vector>

namespace kit {

namespace {

constexpr int kMemoryCacheKilobytes = 64 * 1024;
constexpr int kTransferTimeoutMs = 60 * 1000;

QString cacheKey(const QUrl& url) { return url.toString(QUrl::FullyEncoded); }

bool isWebAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty() && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

// Decodes picture bytes, refusing pictures whose size would need too much memory.
ImagePtr decodePicture(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return nullptr;
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    const QSize size = reader.size();
    if (size.isValid() && qint64(size.width()) * size.height() > WebImageManager::kMaxPixels)
        return nullptr;
    QImage image;
    if (!reader.read(&image) || image.isNull())
        return nullptr;
    if (qint64(image.width()) * image.height() > WebImageManager::kMaxPixels)
        return nullptr;
    return Image::imageWithQImage(image);
}

} // namespace

struct WebImageManager::Impl {
    struct Request {
        QUrl url;
        WebImageManagerDelegate* delegate = nullptr;
    };
    // One fetch per address, shared by every request waiting for it.
    struct Fetch {
        std::vector<quint64> requests;
        QPointer<QNetworkReply> reply;
        QByteArray bytes;
    };

    WebImageManager& owner;
    QObject context;  // main-thread receiver of queued results
    QNetworkAccessManager* network = nullptr;
    QCache<QString, ImagePtr> memory{kMemoryCacheKilobytes};
    std::map<quint64, Request> requests;
    std::map<QString, Fetch> fetches;
    quint64 nextId = 1;

    explicit Impl(WebImageManager& o) : owner(o) {}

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
        requests.erase(it);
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
        QPointer<QObject> back(&context);
        QThreadPool::globalInstance()->start([this, back, key, path] {
            ImagePtr image;
            QFile file(path);
            if (file.size() <= kMaxDownloadBytes && file.open(QIODevice::ReadOnly))
                image = decodePicture(file.readAll());
            if (!back)
                return;
            QMetaObject::invokeMethod(back.data(), [this, key, image] { diskLookedUp(key, image); }, Qt::QueuedConnection);
        });
    }

    void diskLookedUp(const QString& key, const ImagePtr& image)
    {
        auto it = fetches.find(key);
        if (image) {
            finishFetch(key, image, QString());
            return;
        }
        if (it == fetches.end())
            return;  // cancelled meanwhile
        startDownload(key, requests.at(it->second.requests.front()).url);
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
        if (QNetworkReply* reply = it->second.reply) {
            reply->disconnect(&context);
            reply->abort();
            reply->deleteLater();
            it->second.reply = nullptr;
        }
        finishFetch(key, nullptr, error);
    }

    void downloaded(const QString& key, QNetworkReply* reply)
    {
        auto it = fetches.find(key);
        if (it == fetches.end())
            return;
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (reply->error() != QNetworkReply::NoError || status < 200 || status >= 300) {
            const QString error = reply->error() != QNetworkReply::NoError ? reply->errorString()
                                                                            : QStringLiteral("HTTP %1").arg(status);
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
        QPointer<QObject> back(&context);
        QThreadPool::globalInstance()->start([this, back, key, path, bytes] {
            ImagePtr image = decodePicture(bytes);
            if (image) {
                QSaveFile file(path);
                if (!(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit()))
                    logOnce(QStringLiteral("webimage-disk"), QStringLiteral("picture cache: cannot write %1").arg(path));
            }
            if (!back)
                return;
            QMetaObject::invokeMethod(back.data(), [this, key, image] {
                finishFetch(key, image, image ? QString() : QStringLiteral("not a picture"));
            }, Qt::QueuedConnection);
        });
    }
};

WebImageManager& WebImageManager::sharedManager()
{
    // Lives for the whole process: pending results may arrive until the very end.
    static WebImageManager* shared = new WebImageManager;
    return *shared;
}

WebImageManager::WebImageManager() : d(std::make_unique<Impl>(*this)) {}

WebImageManager::~WebImageManager()
{
    for (auto& [key, fetch] : d->fetches)
        if (fetch.reply) {
            fetch.reply->disconnect(&d->context);
            fetch.reply->abort();
        }
}

QString WebImageManager::diskCachePath(const QUrl& url)
{
    const QString dir = Folders::caches() + QStringLiteral("/images");
    QDir().mkpath(dir);
    const QByteArray hash = QCryptographicHash::hash(cacheKey(url).toUtf8(), QCryptographicHash::Sha1).toHex();
    return dir + QLatin1Char('/') + QString::fromLatin1(hash);
}

void WebImageManager::downloadWithURL(const QUrl& url, WebImageManagerDelegate* delegate)
{
    if (!delegate)
        return;
    const quint64 id = d->nextId++;
    d->requests[id] = Impl::Request{url, delegate};
    if (!isWebAddress(url)) {
        d->post([this, id] { d->deliver(id, nullptr, QStringLiteral("not an http or https address")); });
        return;
    }
    const QString key = cacheKey(url);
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
    d->fetches[key].requests.push_back(id);
    // Make sure the cache folder exists before a worker needs it.
    diskCachePath(url);
    d->lookOnDisk(key, url);
}

void WebImageManager::cancelForDelegate(WebImageManagerDelegate* delegate)
{
    std::vector<quint64> gone;
    for (const auto& [id, request] : d->requests)
        if (request.delegate == delegate)
            gone.push_back(id);
    if (gone.empty())
        return;
    for (quint64 id : gone)
        d->requests.erase(id);
    for (auto it = d->fetches.begin(); it != d->fetches.end();) {
        auto& waiting = it->second.requests;
        std::erase_if(waiting, [&](quint64 id) { return !d->requests.count(id); });
        if (!waiting.empty()) {
            ++it;
            continue;
        }
        // Nobody waits any more: stop the download. A disk read still running just ends unused.
        if (QNetworkReply* reply = it->second.reply) {
            reply->disconnect(&d->context);
            reply->abort();
            reply->deleteLater();
        }
        it = d->fetches.erase(it);
    }
}

ImagePtr WebImageManager::imageFromMemory(const QUrl& url) const
{
    ImagePtr* cached = d->memory.object(cacheKey(url));
    return cached ? *cached : nullptr;
}

void WebImageManager::clearMemory() { d->memory.clear(); }

} // namespace kit
