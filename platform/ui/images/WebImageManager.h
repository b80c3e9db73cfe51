#pragma once
// The remote-image cache. Pictures come from memory, from the disk cache (a file per address in
// Folders::caches()/images, named by a hash of the address) or from the network (http and https
// only, capped at kMaxDownloadBytes, decoded with a pixel limit). A delegate waits for any
// number of addresses; cancelForDelegate forgets them all, so nothing reaches it afterwards.
// Results always arrive on the main loop, in a later turn than the request.
#include "images/Image.h"
#include "images/PictureDecoding.h"
#include <QObject>
#include <QString>
#include <QUrl>
#include <memory>

namespace kit {

class WebImageManager;

class WebImageManagerDelegate {
public:
    virtual ~WebImageManagerDelegate() = default;
    virtual void webImageManagerDidFinishWithImage(WebImageManager& manager, const ImagePtr& image)
    {
        (void)manager;
        (void)image;
    }
    virtual void webImageManagerDidFailWithError(WebImageManager& manager, const QString& error)
    {
        (void)manager;
        (void)error;
    }
};

class WebImageManager {
public:
    static constexpr qint64 kMaxDownloadBytes = 10 * 1024 * 1024;
    // Decoded pictures larger than this many pixels are refused.
    static constexpr qint64 kMaxPixels = kMaxPicturePixels;

    static WebImageManager& sharedManager();
    WebImageManager();
    ~WebImageManager();
    WebImageManager(const WebImageManager&) = delete;
    WebImageManager& operator=(const WebImageManager&) = delete;

    // Fetches `url` for `delegate`. An address that is not http or https fails (in a later turn).
    void downloadWithURL(const QUrl& url, WebImageManagerDelegate* delegate);
    void cancelForDelegate(WebImageManagerDelegate* delegate);

    // The picture in the memory cache, or null.
    ImagePtr imageFromMemory(const QUrl& url) const;
    // Empties the memory cache (tests, memory warnings); the disk cache stays.
    void clearMemory();
    // Where the disk cache keeps the picture of `url`.
    static QString diskCachePath(const QUrl& url);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace kit
