#pragma once
// The compose panel, 614 x 200, that waits behind the root view until the root slides it in. It
// writes new posts, reposts, comments, replies to comments, posts to a user, feedback posts and
// pseudo-original reposts (another post's text and picture sent as the user's own), with a live
// counter, a topic, mention and emoticon tool and an attached picture, and sends them through its
// own service engine.
//
// Every showing (updateView) starts a new compose session. A send belongs to the session that
// started it: its reply shows its own message and tells its own invoker (when still alive), but
// changes nothing of a later session.
//
// A send whose request went out whole but whose reply never came may have been stored: the
// panel says so, and before it sends the same text again it reads the account's latest posts
// (or the post's latest comments) once and counts it as sent when it is there.
#include "QXTwitterEngine.h"
#include "compose/AtCacheUsersViewController.h"
#include "compose/FunnyFaceViewController.h"
#include "compose/ImageUploadPreviewController.h"

#include "images/ImagePicker.h"
#include "net/DataDownload.h"
#include "presentation/PopoverController.h"
#include "text/TextView.h"
#include "views/ViewController.h"

#include <QByteArray>
#include <QDateTime>
#include <QVariantMap>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>

namespace kit {
class Button;
class Control;
class Label;
class LoadingView;
} // namespace kit

using NewWeiboActionType = int;
enum : NewWeiboActionType {
    NewWeiboActionNew = 0,
    NewWeiboActionRepost = 1,
    NewWeiboActionComment = 2,
    NewWeiboActionReplyComment = 3,
    NewWeiboActionMention = 4,
    NewWeiboActionFeedback = 5,
    NewWeiboActionSmartForward = 6,
};

// A panel that opens the compose panel and wants to hear when its comment or reply was sent.
class NewWeiboInvoker {
public:
    virtual ~NewWeiboInvoker() = default;
    virtual void onCommentSuccessfully() {}
};

class NewWeiboViewController : public kit::ViewController,
                               public kit::TextViewDelegate,
                               public kit::PopoverControllerDelegate,
                               public kit::ImagePickerDelegate,
                               public kit::DataDownloadDelegate,
                               public AtCacheDelegate,
                               public FunnyFaceViewControllerDelegate,
                               public ImageUploadPreviewDelegate,
                               public QXTwitterEngineDelegate {
public:
    static constexpr double kWidth = 614;
    static constexpr double kHeight = 200;
    static constexpr int kTitleTag = 2401;
    static constexpr int kSubtitleTag = 2402;
    static constexpr int kToolsTag = 2403;
    static constexpr int kSendTag = 2404;
    static constexpr int kCounterTag = 2405;
    static constexpr int kAttachmentTag = 2406;
    // The longest post the engine sends whole, in UTF-16 code units.
    static constexpr int kMaxPostUnits = 140;
    // The picture of a pseudo-original repost is taken up to this size.
    static constexpr qint64 kMaxPictureBytes = 10LL * 1024 * 1024;

    static const char* const kClientName; // the official account's name
    static const char* const kClientVersion;

    NewWeiboViewController();
    ~NewWeiboViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }
    // Touches that end on the panel go no further.
    void touchesEnded(const kit::Touch&, const kit::Event*) override {}

    int actionType() const { return m_actionType; }
    void setActionType(int type) { m_actionType = type; }
    const QVariantMap& weiboInfo() const { return m_weiboInfo; }
    void setWeiboInfo(const QVariantMap& info) { m_weiboInfo = info; }
    std::uint64_t toCommentId() const { return m_toCommentId; }
    void setToCommentId(std::uint64_t id) { m_toCommentId = id; }
    // Not owned: held weakly, told only while it is alive.
    kit::ViewController* invoker() const { return m_invoker.lock().get(); }
    void setInvoker(kit::ViewController* invoker);
    // Resets the panel for the current action type (a new compose session).
    void updateView();

    // Buttons.
    void onButtonSendTouched(kit::Control* sender);
    void onButtonCloseTouched(kit::Control* sender);
    void onButtonInsertAtTouched(kit::Control* sender);
    void onButtonInsertEmotionTouched(kit::Control* sender);
    void onButtonInsertTopicTouched(kit::Control* sender);
    void onButtonInsertImageTouched(kit::Control* sender);
    void onButtonImageAttachmentTouched(kit::Control* sender);

    // Picker callbacks.
    void onAtUserSelected(const QString& text) override;
    void insertFunnyFaceSuccessfully(const QString& text) override;
    void onRemoveImageAttachment() override;
    // The picture the photo picker returned.
    void attachPickedImage(const QImage& image);

    // State, for the root and the tests.
    const kit::TextViewPtr& txtContent() const { return m_txtContent; }
    const std::shared_ptr<kit::Button>& sendButton() const { return m_btnSend; }
    const std::shared_ptr<kit::Button>& btnCamera() const { return m_btnCamera; }
    const std::shared_ptr<kit::Button>& btnImageAttachment() const { return m_btnImageAttachment; }
    const std::shared_ptr<kit::Label>& lblLeftCharacters() const { return m_lblLeftCharacters; }
    const std::shared_ptr<kit::Label>& titleLabel() const { return m_titleLabel; }
    const std::shared_ptr<kit::Label>& subtitleLabel() const { return m_subtitleLabel; }
    const std::shared_ptr<kit::LoadingView>& loadingView() const { return mLoadingDataIndicator; }
    const kit::PopoverControllerPtr& popController() const { return mPopController; }
    bool haveImageAttachment() const { return bHaveImgAttachment; }
    const QByteArray& imageAttachmentData() const { return m_imageAttachmentData; }
    bool isSending() const { return bSending; }
    bool isSmartForwardImageDownloading() const { return bSmartForwardImageDownloading; }
    int maxCharCount() const { return mMaxCharCount; }
    QXTwitterEngine* engine() const { return mEngine.get(); }

    // Text view delegate (also sent by the tools after an insertion).
    void textViewDidChange(kit::TextView& textView) override;

private:
    // What one send asks the service to store.
    struct Outgoing {
        int actionType = 0;
        bool upload = false;
        quint64 recordId = 0;  // the post reposted or commented on (for a reply, the comment's post)
        quint64 commentId = 0; // the comment replied to
        QString text;
        QByteArray picture;
        QString account;  // the id of the user it goes out as
        QDateTime sentAt; // the real time, as the service stamps what it stores
        bool isComment() const;
        bool sameAs(const Outgoing& other) const;
    };
    struct Send {
        int session = 0;
        int actionType = 0;
        std::weak_ptr<kit::ViewController> invoker;
        Outgoing outgoing;
        // Set for the read that looks for an earlier send that may have been stored; `outgoing`
        // goes out when that one is not there.
        std::optional<Outgoing> lookingFor;
    };

    void buildViewTree();
    std::shared_ptr<kit::Button> toolButton(const QRectF& frame, const char* image,
                                            void (NewWeiboViewController::*action)(kit::Control*));
    void insertAtSelection(const QString& text);
    void showPopover(const kit::ViewControllerPtr& content, const QSizeF& size, kit::View& anchor, const QRectF& rect,
                     unsigned arrow);
    void closePopover(bool animated);
    void forgetPickers();
    void hidePanel();
    void startPictureDownload(const QString& address);
    void endPictureDownload();
    bool isCurrent(const Send& send) const { return send.session == m_session; }
    QString dispatch(const Outgoing& outgoing);
    QString lookFor(const Outgoing& unsure);
    bool isStored(const Outgoing& unsure, const QVariantList& records) const;
    void sent(const Send& send);

    // Popover, photo picker, download and engine callbacks.
    void popoverControllerDidDismissPopover(kit::PopoverController& popover) override;
    void imagePickerDidFinishPickingImage(kit::ImagePicker& picker, const kit::ImagePtr& image) override;
    void imagePickerDidFail(kit::ImagePicker& picker, const QString& reason) override;
    void downloadDidFinish(kit::DataDownload& download, int httpStatus, const QByteArray& bytes) override;
    void downloadDidFail(kit::DataDownload& download, const kit::NetError& error) override;
    bool answers(Callback callback) const override;
    void requestSucceeded(const QString& identifier) override;
    void statusesReceived(const QVariantList& statuses, int responseType) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;

    int m_actionType = NewWeiboActionNew;
    QVariantMap m_weiboInfo;
    std::uint64_t m_toCommentId = 0;
    std::weak_ptr<kit::ViewController> m_invoker;

    kit::TextViewPtr m_txtContent;
    std::shared_ptr<kit::Button> m_btnSend;
    std::shared_ptr<kit::Button> m_btnImageAttachment;
    std::shared_ptr<kit::Button> m_btnCamera;
    std::shared_ptr<kit::Label> m_titleLabel;
    std::shared_ptr<kit::Label> m_subtitleLabel;
    std::shared_ptr<kit::Label> m_lblLeftCharacters;
    std::shared_ptr<kit::LoadingView> mLoadingDataIndicator;

    kit::PopoverControllerPtr mPopController;
    std::shared_ptr<AtCacheUsersViewController> m_atPicker;
    std::shared_ptr<FunnyFaceViewController> m_facePicker;
    std::shared_ptr<ImageUploadPreviewController> m_preview;
    kit::ImagePickerPtr m_imagePicker;

    std::unique_ptr<QXTwitterEngine> mEngine;
    std::unique_ptr<kit::DataDownload> mHttpRequest;
    bool bHaveImgAttachment = false;
    bool bSending = false;
    bool bSmartForwardImageDownloading = false;
    int mMaxCharCount = 140;
    QByteArray m_imageAttachmentData;

    int m_session = 0;
    std::map<QString, Send> m_sends;
    QString m_replying;               // the send whose reply is being delivered
    std::optional<Outgoing> m_unsure; // a send that may have been stored, no reply having come
};
