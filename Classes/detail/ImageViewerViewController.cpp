#include "detail/ImageViewerViewController.h"

#include "images/Image.h"
#include "images/PhotoAlbum.h"
#include "images/PictureDecoding.h"
#include "images/WebImageManager.h"
#include "presentation/MessageCenter.h"

#include <Localization.h>
#include <Log.h>

#include <QBuffer>
#include <QImageReader>
#include <algorithm>

ImageViewerViewController::ImageViewerViewController(const QString& imageUrl) : m_imageUrl(imageUrl) {}

ImageViewerViewController::~ImageViewerViewController()
{
    timerProgress.invalidate();
    m_loadTimer.invalidate();
    if (mHttpRequest)
        mHttpRequest->cancel();
    mHttpRequest.reset();
    if (mPhotoScrollView)
        mPhotoScrollView->setCustomDelegate(nullptr);
}

void ImageViewerViewController::viewDidLoad()
{
    const kit::ViewPtr& panel = view();
    panel->setFrame(QRectF(0, 0, kPanelWidth, panel->frame().height()));
    const QRectF area = panel->bounds();

    mPhotoScrollView = std::make_shared<ScrollableImageView>(QRectF(0, 0, area.width(), area.height()));
    mPhotoScrollView->setMinimumZoomScale(0.5);
    mPhotoScrollView->setMaximumZoomScale(5.0);
    mPhotoScrollView->setShowsHorizontalScrollIndicator(true);
    mPhotoScrollView->setShowsVerticalScrollIndicator(true);
    mPhotoScrollView->setBackgroundColor(kit::Color::blackColor());
    mPhotoScrollView->setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleHeight);
    mPhotoScrollView->setCustomDelegate(this);
    panel->addSubview(mPhotoScrollView);

    mProgressBar = std::make_shared<kit::ProgressView>(kit::ProgressViewStyle::Default);
    mProgressBar->setFrame(QRectF((area.width() - 200) / 2, (area.height() - 20) / 2, 200, 20));
    mProgressBar->setAutoresizingMask(kit::AutoresizingFlexibleLeftMargin | kit::AutoresizingFlexibleRightMargin |
                                      kit::AutoresizingFlexibleTopMargin | kit::AutoresizingFlexibleBottomMargin);
    mProgressBar->setProgress(0.01f);
    panel->addSubview(mProgressBar);

    m_loadTimer = kit::Timer::once(kLoadDelay, [this] { loadImage(); });

    m_saveButton = std::make_shared<kit::Button>(QRectF(568, 32, 50, 50), kit::ButtonType::Custom);
    m_saveButton->setImage(kit::Image::imageNamed(QStringLiteral("gengral_image_saveBtn.png")),
                           kit::ControlStateNormal);
    m_saveButton->addTarget(
        this, [this](kit::Control* sender) { onButtonSaveImageTouched(sender); }, kit::ControlEventTouchUpInside);
    panel->addSubview(m_saveButton);
}

void ImageViewerViewController::viewDidAppear(bool)
{
    // The bar follows the download at most every 0.02 s, until the download ends.
    if (m_finished)
        return;
    timerProgress = kit::Timer::repeating(kProgressInterval, [this] { onTimer(); });
}

void ImageViewerViewController::viewDidDisappear(bool) { timerProgress.invalidate(); }

void ImageViewerViewController::loadImage() { loadImage(m_imageUrl); }

void ImageViewerViewController::loadImage(const QString& address)
{
    if (mHttpRequest)
        mHttpRequest->cancel();
    m_bytes.clear();
    m_status = 0;
    m_expected = -1;
    const QUrl url(address);
    if (!kit::isWebAddress(url)) {
        failed(QStringLiteral("not a web address"));
        return;
    }
    kit::UrlRequest request(url);
    mHttpRequest = std::make_unique<kit::UrlConnection>(request, this);
    m_downloading = mHttpRequest->isStarted();
    if (!m_downloading)
        failed(QStringLiteral("the download could not start"));
}

void ImageViewerViewController::onTimer()
{
    if (mProgressBar)
        mProgressBar->setProgress(mImageDownloadProgress);
}

void ImageViewerViewController::didReceiveResponse(kit::UrlConnection*, const kit::UrlResponse& response)
{
    m_status = response.statusCode;
    for (const auto& header : response.headers)
        if (header.first.compare("Content-Length", Qt::CaseInsensitive) == 0)
            m_expected = header.second.trimmed().toLongLong();
}

void ImageViewerViewController::didReceiveData(kit::UrlConnection*, const QByteArray& data)
{
    m_bytes += data;
    if (m_bytes.size() > kit::WebImageManager::kMaxDownloadBytes) {
        failed(QStringLiteral("the picture is larger than the download limit"));
        return;
    }
    if (m_expected > 0)
        mImageDownloadProgress = float(std::min<qint64>(m_bytes.size(), m_expected)) / float(m_expected);
}

void ImageViewerViewController::connectionDidFinishLoading(kit::UrlConnection*)
{
    timerProgress.invalidate();
    if (m_status >= 400) {
        failed(QStringLiteral("HTTP status %1").arg(m_status));
        return;
    }
    kit::ImagePtr picture = kit::decodePicture(m_bytes);
    if (!picture) {
        failed(QStringLiteral("the reply is no picture"));
        return;
    }
    m_downloading = false;
    m_finished = true;
    mImageDownloadProgress = 1;
    mProgressBar->setHidden(true);
    QBuffer buffer(&m_bytes);
    buffer.open(QIODevice::ReadOnly);
    m_suffix = QString::fromLatin1(QImageReader::imageFormat(&buffer)).toLower();
    if (m_suffix.isEmpty() || m_suffix == QLatin1String("jpeg"))
        m_suffix = QStringLiteral("jpg");
    m_picture = picture;
    mPhotoScrollView->setImage(picture);
    centre();
}

void ImageViewerViewController::didFailWithError(kit::UrlConnection*, const kit::NetError& error)
{
    failed(error.description);
}

void ImageViewerViewController::failed(const QString& why)
{
    m_finished = true;
    // The placeholder stays; the bar goes, so nothing looks as if it were still coming.
    timerProgress.invalidate();
    // Cancelled, not destroyed: this may run inside one of the connection's own calls.
    if (mHttpRequest)
        mHttpRequest->cancel();
    m_downloading = false;
    m_bytes.clear();
    if (mProgressBar)
        mProgressBar->setHidden(true);
    kit::log(QStringLiteral("err: %1").arg(why));
}

void ImageViewerViewController::centre()
{
    mPhotoScrollView->setZoomScale(1.0);
    mPhotoScrollView->scrollViewDidZoom(*mPhotoScrollView);
}

void ImageViewerViewController::onButtonSaveImageTouched(kit::Control*)
{
    // Only the picture that arrived is saved, as the bytes that came.
    if (!m_picture || m_bytes.isEmpty())
        return;
    const QString path = kit::PhotoAlbum::savePicture(m_bytes, m_suffix);
    kit::MessageCenter::defaultCenter().showMessage(kit::localizedString(
        path.isEmpty() ? QStringLiteral("保存图片失败！") : QStringLiteral("已经保存图片到相册！")));
}

void ImageViewerViewController::willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation, double)
{
    if (mPhotoScrollView)
        centre();
}
