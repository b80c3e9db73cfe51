#pragma once
// The picture viewer: a stacked panel 628 points wide that downloads one picture, shows a
// progress bar while it comes and then the picture in a zoomable view that keeps it centred.
// The save button writes the downloaded picture into the photo album.
#include "detail/ScrollableImageView.h"

#include "controls/Button.h"
#include "controls/ProgressView.h"
#include "views/ViewController.h"

#include <Timer.h>
#include <net/UrlConnection.h>

#include <QByteArray>
#include <QString>
#include <memory>

class ImageViewerViewController : public kit::ViewController,
                                  public ScrollableImageViewDelegate,
                                  public kit::UrlConnectionDelegate {
public:
    static constexpr double kPanelWidth = 628;
    static constexpr double kProgressInterval = 0.02;
    static constexpr double kLoadDelay = 0.1;

    explicit ImageViewerViewController(const QString& imageUrl);
    ~ImageViewerViewController() override;

    const QString& imageUrl() const { return m_imageUrl; }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }
    void willAnimateRotationToInterfaceOrientation(kit::InterfaceOrientation orientation, double duration) override;

    void loadImage();
    void loadImage(const QString& address);
    void onTimer();
    void onButtonSaveImageTouched(kit::Control* sender);

    // The download.
    void didReceiveResponse(kit::UrlConnection* connection, const kit::UrlResponse& response) override;
    void didReceiveData(kit::UrlConnection* connection, const QByteArray& data) override;
    void connectionDidFinishLoading(kit::UrlConnection* connection) override;
    void didFailWithError(kit::UrlConnection* connection, const kit::NetError& error) override;

    // State, for tests.
    const std::shared_ptr<ScrollableImageView>& photoScrollView() const { return mPhotoScrollView; }
    const kit::ProgressViewPtr& progressBar() const { return mProgressBar; }
    const kit::ButtonPtr& saveButton() const { return m_saveButton; }
    float imageDownloadProgress() const { return mImageDownloadProgress; }
    bool hasPicture() const { return m_picture != nullptr; }
    bool isDownloading() const { return m_downloading; }
    bool isProgressTimerRunning() const { return timerProgress.isValid(); }

private:
    void failed(const QString& why);
    void centre();

    QString m_imageUrl;
    std::shared_ptr<ScrollableImageView> mPhotoScrollView;
    std::unique_ptr<kit::UrlConnection> mHttpRequest;
    kit::Timer timerProgress;
    kit::Timer m_loadTimer;
    kit::ProgressViewPtr mProgressBar;
    kit::ButtonPtr m_saveButton;
    float mImageDownloadProgress = 0;
    bool m_downloading = false;
    bool m_finished = false; // the download ended, either way
    int m_status = 0;
    qint64 m_expected = -1;
    QByteArray m_bytes;
    QString m_suffix;
    kit::ImagePtr m_picture;
};
