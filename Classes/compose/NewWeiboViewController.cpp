#include "compose/NewWeiboViewController.h"

#include "AppConfig.h"
#include "core/AppUtil.h"
#include "core/AppVars.h"
#include "core/util.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/RootViewController.h"

#include "controls/Button.h"
#include "images/Image.h"
#include "images/ImageView.h"
#include "images/PictureDecoding.h"
#include "presentation/LoadingView.h"
#include "presentation/MessageCenter.h"
#include "text/Label.h"
#include "views/Screen.h"
#include <Dates.h>
#include <Log.h>
#include <Record.h>

#include <utility>

namespace {

const QString kTopic = QStringLiteral("#您的话题#");
const QString kSentPost = QStringLiteral("微博发送成功！");
const QString kSentComment = QStringLiteral("评论发送成功！");
const QString kEnterText = QStringLiteral("请先输入微博内容！");
const QString kWaitForPicture = QStringLiteral("正在获取微博图片中，请稍候。");
const QString kPictureMissing = QStringLiteral("微博图片获取失败，将只发送文字。");
const QString kNotAPicture = QStringLiteral("所选文件不是图片，未能添加。");
const QString kTooLong = QStringLiteral("微博内容超过140个字符，未发送，请删减后再发送。");
const QString kMaybeSentPost = QStringLiteral("未收到回应，微博可能已经发出；再次发送会先查看是否已发出。");
const QString kMaybeSentComment = QStringLiteral("未收到回应，评论可能已经发出；再次发送会先查看是否已发出。");
// How many of the latest posts or comments are looked through for a send that may have been stored.
constexpr int kLookedThrough = 20;
// A stored record counts as that send when the service stamped it no earlier than this before the
// send began (the service's clock and ours may differ a little).
constexpr qint64 kStampSlackSeconds = 300;

std::shared_ptr<kit::Label> headerLabel(const QRectF& frame, int tag, const kit::Font& font, const kit::Color& color)
{
    auto label = std::make_shared<kit::Label>(frame);
    label->setTag(tag);
    label->setFont(font);
    label->setTextColor(color);
    label->setTextAlignment(kit::TextAlignment::Center);
    label->setBackgroundColor(kit::Color::clearColor());
    label->setOpaque(false);
    return label;
}

QString screenNameOf(const QVariantMap& user) { return kit::str(user, QStringLiteral("screen_name")); }

QString userScreenName(const QVariantMap& record) { return screenNameOf(kit::rec(record, QStringLiteral("user"))); }

quint64 idOf(const QVariantMap& record) { return quint64(kit::longLongValue(record.value(QStringLiteral("id")))); }

// Counts as empty: nothing but spaces and line breaks.
bool isBlank(const QString& text) { return text.trimmed().isEmpty(); }

} // namespace

NewWeiboViewController::NewWeiboViewController() = default;

NewWeiboViewController::~NewWeiboViewController()
{
    // Nothing reaches the panel once it is going: the download, the pickers, the engine.
    endPictureDownload();
    closePopover(false);
    if (m_imagePicker) {
        m_imagePicker->setDelegate(nullptr);
        m_imagePicker->dismiss();
    }
    if (m_txtContent)
        m_txtContent->setDelegate(nullptr);
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
}

void NewWeiboViewController::setInvoker(kit::ViewController* invoker)
{
    m_invoker = invoker ? invoker->weak_from_this() : std::weak_ptr<kit::ViewController>();
}

void NewWeiboViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    const double screenWidth = kit::Screen::mainScreen().bounds().width();
    view()->setFrame(QRectF((screenWidth - kWidth) / 2, 200, kWidth, kHeight));
    view()->setAutoresizingMask(kit::AutoresizingFlexibleLeftMargin | kit::AutoresizingFlexibleRightMargin |
                                kit::AutoresizingFlexibleBottomMargin);
    view()->setBackgroundColor(kit::Color::clearColor());
    buildViewTree();
    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
}

std::shared_ptr<kit::Button> NewWeiboViewController::toolButton(const QRectF& frame, const char* image,
                                                                void (NewWeiboViewController::*action)(kit::Control*))
{
    auto button = std::make_shared<kit::Button>(frame);
    button->setImage(kit::Image::imageNamed(QString::fromLatin1(image)), kit::ControlStateNormal);
    button->addTarget(
        this, [this, action](kit::Control* sender) { (this->*action)(sender); }, kit::ControlEventTouchUpInside);
    return button;
}

void NewWeiboViewController::buildViewTree()
{
    const kit::ViewPtr& panel = view();
    auto background = std::make_shared<kit::ImageView>(QRectF(0, 0, kWidth, kHeight));
    if (auto image = kit::Image::imageNamed(QStringLiteral("write_textView_headerBg.png")))
        background->setImage(image->stretchableImageWithLeftCapWidth(0, 62));
    panel->addSubview(background);

    auto close = std::make_shared<kit::Button>(QRectF(5, 5, 53, 30));
    close->setBackgroundImage(kit::Image::imageNamed(QStringLiteral("write_textView_closeBtn.png")),
                              kit::ControlStateNormal);
    close->setShowsTouchWhenHighlighted(true);
    close->addTarget(
        this, [this](kit::Control* sender) { onButtonCloseTouched(sender); }, kit::ControlEventTouchUpInside);
    panel->addSubview(close);

    m_btnSend = std::make_shared<kit::Button>(QRectF(558, 5, 50, 30));
    m_btnSend->setTag(kSendTag);
    m_btnSend->setBackgroundImage(kit::Image::imageNamed(QStringLiteral("write_textView_sendBtn.png")),
                                  kit::ControlStateNormal);
    m_btnSend->setBackgroundImage(kit::Image::imageNamed(QStringLiteral("write_textView_sendActive.png")),
                                  kit::ControlStateHighlighted);
    m_btnSend->setShowsTouchWhenHighlighted(true);
    m_btnSend->addTarget(
        this, [this](kit::Control* sender) { onButtonSendTouched(sender); }, kit::ControlEventTouchUpInside);
    panel->addSubview(m_btnSend);

    m_titleLabel =
        headerLabel(QRectF(207, 4, 200, 16), kTitleTag, kit::Font::boldSystemFontOfSize(16), kit::Color::whiteColor());
    m_titleLabel->setText(QStringLiteral("发表微博"));
    panel->addSubview(m_titleLabel);
    m_subtitleLabel = headerLabel(QRectF(207, 22, 200, 16), kSubtitleTag, kit::Font::systemFontOfSize(13),
                                  kit::Color::colorWithWhite(1, 0.8));
    m_subtitleLabel->setText(QStringLiteral("@科凡微博"));
    panel->addSubview(m_subtitleLabel);

    m_txtContent = std::make_shared<kit::TextView>(QRectF(70, 60, 530, 124));
    m_txtContent->setFont(kit::Font::systemFontOfSize(17));
    m_txtContent->setBackgroundColor(kit::Color::clearColor());
    m_txtContent->setOpaque(false);
    m_txtContent->setDelegate(this);
    panel->addSubview(m_txtContent);

    m_lblLeftCharacters = headerLabel(QRectF(4, 162, 50, 16), kCounterTag, kit::Font::boldSystemFontOfSize(13),
                                      kit::Color::colorWithWhite(1, 0.5));
    panel->addSubview(m_lblLeftCharacters);

    m_btnImageAttachment = std::make_shared<kit::Button>(QRectF(16, 66, 25, 19));
    m_btnImageAttachment->setTag(kAttachmentTag);
    m_btnImageAttachment->setImage(kit::Image::imageNamed(QStringLiteral("write_textView_picBtn.png")),
                                   kit::ControlStateNormal);
    m_btnImageAttachment->setShowsTouchWhenHighlighted(true);
    m_btnImageAttachment->setHidden(true);
    m_btnImageAttachment->addTarget(
        this, [this](kit::Control* sender) { onButtonImageAttachmentTouched(sender); }, kit::ControlEventTouchUpInside);
    panel->addSubview(m_btnImageAttachment);

    auto tools = std::make_shared<kit::View>(QRectF(402, 150, 195, 44));
    tools->setTag(kToolsTag);
    tools->setBackgroundColor(kit::Color::clearColor());
    tools->setOpaque(false);
    tools->addSubview(
        toolButton(QRectF(0, 0, 44, 44), "write_textView_atBtn.png", &NewWeiboViewController::onButtonInsertAtTouched));
    tools->addSubview(toolButton(QRectF(48, 0, 44, 44), "write_textView_tagBtn.png",
                                 &NewWeiboViewController::onButtonInsertTopicTouched));
    tools->addSubview(toolButton(QRectF(96, 0, 44, 44), "write_textView_faceBtn.png",
                                 &NewWeiboViewController::onButtonInsertEmotionTouched));
    m_btnCamera = toolButton(QRectF(144, 0, 44, 44), "write_textView_cameraBtn.png",
                             &NewWeiboViewController::onButtonInsertImageTouched);
    tools->addSubview(m_btnCamera);
    panel->addSubview(tools);

    mLoadingDataIndicator = std::make_shared<kit::LoadingView>(QStringLiteral("正在发送..."));
    mLoadingDataIndicator->setCenter(QPointF(307, 180));
    panel->addSubview(mLoadingDataIndicator);
}

void NewWeiboViewController::updateView()
{
    view(); // the view tree exists from here on
    // A new session: nothing of the last one (a reply, a download, a popover) reaches this one.
    ++m_session;
    bSending = false;
    mLoadingDataIndicator->stopLoading();
    endPictureDownload();
    closePopover(false);
    if (m_imagePicker) {
        m_imagePicker->setDelegate(nullptr);
        m_imagePicker->dismiss();
        m_imagePicker.reset();
    }

    m_txtContent->setText(QString());
    m_txtContent->becomeFirstResponder();
    bHaveImgAttachment = false;
    m_btnImageAttachment->setHidden(true);
    m_btnSend->setEnabled(false);

    AppVars* vars = AppVars::standardVars();
    mEngine->setAccessToken(kit::OAuthToken(vars->accessTokenKey(), vars->accessTokenSecret()));

    const QVariantMap& record = m_weiboInfo;
    const QString clientName = QString::fromUtf8(AppConfig::officialAccountName);
    QString title = QStringLiteral("写新微博");
    QString subtitle;
    bool camera = true;
    mMaxCharCount = 140;
    QString text;
    bool caretAtStart = false;
    switch (m_actionType) {
    case NewWeiboActionRepost: {
        title = QStringLiteral("转发微博");
        subtitle = QStringLiteral("@%1的微博").arg(userScreenName(record));
        camera = false;
        if (record.contains(QStringLiteral("retweeted_status"))) {
            text = QStringLiteral(" //@%1:%2")
                       .arg(userScreenName(record), DecodeEntities(kit::str(record, QStringLiteral("text"))));
            caretAtStart = true;
        } else {
            text = QStringLiteral("转发微博 ");
        }
        break;
    }
    case NewWeiboActionComment:
        title = QStringLiteral("评论微博");
        subtitle = QStringLiteral("@%1的微博").arg(userScreenName(record));
        camera = false;
        mMaxCharCount = 300;
        break;
    case NewWeiboActionReplyComment:
        title = QStringLiteral("回复评论");
        subtitle = QStringLiteral("回复：@%1").arg(userScreenName(record));
        camera = false;
        mMaxCharCount = 300;
        break;
    case NewWeiboActionMention:
        subtitle = QStringLiteral("@%1").arg(screenNameOf(record));
        text = QStringLiteral("@%1 ").arg(screenNameOf(record));
        break;
    case NewWeiboActionFeedback:
        subtitle = QStringLiteral("@%1").arg(clientName);
        text = QStringLiteral("@%1 #科凡微博HD反馈# 版本:%2 ")
                   .arg(clientName, QString::fromUtf8(AppConfig::clientVersion));
        break;
    case NewWeiboActionSmartForward: {
        title = QStringLiteral("(伪原创)转发微博");
        subtitle = QStringLiteral("你将以自己的名义发出这条微博内容");
        const QVariantMap quoted = kit::rec(record, QStringLiteral("retweeted_status"));
        const QVariantMap& source = quoted.isEmpty() ? record : quoted;
        text = DecodeEntities(kit::str(source, QStringLiteral("text")));
        caretAtStart = !quoted.isEmpty();
        break;
    }
    default: subtitle = QStringLiteral("@%1").arg(screenNameOf(vars->userInfo())); break;
    }
    m_titleLabel->setText(title);
    m_subtitleLabel->setText(subtitle);
    m_btnCamera->setHidden(!camera);
    m_txtContent->setText(text);
    if (caretAtStart)
        m_txtContent->setSelectedRange({0, 0});
    if (m_actionType == NewWeiboActionSmartForward) {
        m_txtContent->resignFirstResponder();
        const QVariantMap quoted = kit::rec(record, QStringLiteral("retweeted_status"));
        const QString picture = kit::str(quoted.isEmpty() ? record : quoted, QStringLiteral("bmiddle_pic"));
        if (!picture.isEmpty())
            startPictureDownload(picture);
    }
    textViewDidChange(*m_txtContent);
}

void NewWeiboViewController::textViewDidChange(kit::TextView& textView)
{
    const QString text = textView.text();
    m_btnSend->setEnabled(!isBlank(text));
    m_lblLeftCharacters->setText(QString::number(mMaxCharCount - calculateTextNumber(text)));
}

// ---- tools ----

void NewWeiboViewController::insertAtSelection(const QString& text) { m_txtContent->replaceSelection(text); }

void NewWeiboViewController::onButtonInsertTopicTouched(kit::Control*)
{
    m_txtContent->becomeFirstResponder();
    const int start = m_txtContent->selectedRange().location;
    insertAtSelection(kTopic);
    m_txtContent->setSelectedRange({start + 1, 4});
    textViewDidChange(*m_txtContent);
}

void NewWeiboViewController::onAtUserSelected(const QString& text)
{
    closePopover(true);
    m_txtContent->becomeFirstResponder();
    insertAtSelection(QStringLiteral("@%1 ").arg(text));
    textViewDidChange(*m_txtContent);
}

void NewWeiboViewController::insertFunnyFaceSuccessfully(const QString& text)
{
    closePopover(true);
    insertAtSelection(text);
    textViewDidChange(*m_txtContent);
}

void NewWeiboViewController::showPopover(const kit::ViewControllerPtr& content, const QSizeF& size, kit::View& anchor,
                                         const QRectF& rect, unsigned arrow)
{
    closePopover(false);
    mPopController = std::make_shared<kit::PopoverController>(content);
    mPopController->setPopoverContentSize(size);
    mPopController->setDelegate(this);
    mPopController->presentPopoverFromRect(rect, anchor, arrow, true);
}

void NewWeiboViewController::forgetPickers()
{
    if (m_atPicker)
        m_atPicker->setDelegate(nullptr);
    if (m_facePicker)
        m_facePicker->setDelegate(nullptr);
    if (m_preview)
        m_preview->setDelegate(nullptr);
    m_atPicker.reset();
    m_facePicker.reset();
    m_preview.reset();
}

void NewWeiboViewController::closePopover(bool animated)
{
    // The picker's delegate goes first: nothing calls the panel through a closed popover.
    forgetPickers();
    if (mPopController) {
        mPopController->setDelegate(nullptr);
        mPopController->dismissPopoverAnimated(animated);
        mPopController.reset();
    }
}

void NewWeiboViewController::onButtonInsertAtTouched(kit::Control* sender)
{
    if (!sender)
        return;
    auto picker = std::make_shared<AtCacheUsersViewController>();
    showPopover(picker, QSizeF(AtCacheUsersViewController::kWidth, AtCacheUsersViewController::kHeight), *sender,
                QRectF(0, 0, 100, 40), kit::PopoverArrowDirectionRight);
    picker->setDelegate(this);
    m_atPicker = picker;
}

void NewWeiboViewController::onButtonInsertEmotionTouched(kit::Control* sender)
{
    if (!sender)
        return;
    auto picker = std::make_shared<FunnyFaceViewController>();
    showPopover(picker, QSizeF(FunnyFaceViewController::kWidth, FunnyFaceViewController::kHeight), *sender,
                QRectF(0, 0, 100, 40), kit::PopoverArrowDirectionRight);
    picker->setDelegate(this);
    m_facePicker = picker;
}

void NewWeiboViewController::onButtonImageAttachmentTouched(kit::Control* sender)
{
    if (!sender)
        return;
    auto preview = std::make_shared<ImageUploadPreviewController>();
    preview->setImagePreviewData(m_imageAttachmentData);
    showPopover(preview, QSizeF(ImageUploadPreviewController::kWidth, ImageUploadPreviewController::kHeight), *sender,
                QRectF(0, 0, 50, 10), kit::PopoverArrowDirectionLeft);
    preview->setDelegate(this);
    m_preview = preview;
}

void NewWeiboViewController::popoverControllerDidDismissPopover(kit::PopoverController&)
{
    forgetPickers();
    if (mPopController)
        mPopController->setDelegate(nullptr);
    mPopController.reset();
    m_txtContent->becomeFirstResponder();
}

void NewWeiboViewController::onRemoveImageAttachment()
{
    m_imageAttachmentData.clear();
    m_btnImageAttachment->setHidden(true);
    bHaveImgAttachment = false;
    closePopover(true);
}

// ---- the picture: photo picker and pseudo-original download ----

void NewWeiboViewController::onButtonInsertImageTouched(kit::Control*)
{
    closePopover(false);
    m_txtContent->resignFirstResponder();
    if (m_imagePicker)
        m_imagePicker->dismiss();
    m_imagePicker = std::make_shared<kit::ImagePicker>();
    m_imagePicker->setDelegate(this);
    m_imagePicker->present();
}

void NewWeiboViewController::imagePickerDidFinishPickingImage(kit::ImagePicker&, const kit::ImagePtr& image)
{
    m_imagePicker.reset();
    if (image)
        attachPickedImage(image->qimage());
}

void NewWeiboViewController::imagePickerDidFail(kit::ImagePicker&, const QString& reason)
{
    m_imagePicker.reset();
    kit::log(QStringLiteral("Compose: picked file not attached (%1)").arg(reason));
    kit::MessageCenter::defaultCenter().showMessage(kNotAPicture);
    m_txtContent->becomeFirstResponder();
}

void NewWeiboViewController::attachPickedImage(const QImage& image)
{
    const QByteArray jpeg = kit::Image(imageWithMaxLength(image, 1600)).jpegRepresentation(0.5);
    if (jpeg.isEmpty()) {
        kit::MessageCenter::defaultCenter().showMessage(kNotAPicture);
        return;
    }
    m_imageAttachmentData = jpeg;
    bHaveImgAttachment = true;
    m_btnImageAttachment->setHidden(false);
    if (m_txtContent->text().isEmpty()) {
        m_txtContent->setText(QStringLiteral("分享图片 "));
        m_txtContent->becomeFirstResponder();
        textViewDidChange(*m_txtContent);
    }
}

void NewWeiboViewController::startPictureDownload(const QString& address)
{
    endPictureDownload();
    bSmartForwardImageDownloading = true;
    mHttpRequest = std::make_unique<kit::DataDownload>(QUrl(address), this, kMaxPictureBytes);
}

void NewWeiboViewController::endPictureDownload()
{
    // Cancelling is final: an abandoned download never attaches anything later.
    if (mHttpRequest)
        mHttpRequest->cancel();
    mHttpRequest.reset();
    bSmartForwardImageDownloading = false;
}

void NewWeiboViewController::downloadDidFinish(kit::DataDownload&, int httpStatus, const QByteArray& bytes)
{
    const bool good = httpStatus >= 200 && httpStatus < 300 && kit::decodePicture(bytes);
    endPictureDownload();
    if (!good) {
        kit::log(QStringLiteral("err: the post's picture did not arrive (HTTP %1)").arg(httpStatus));
        kit::MessageCenter::defaultCenter().showMessage(kPictureMissing);
        return;
    }
    // Sent as it came, neither scaled nor encoded again.
    m_imageAttachmentData = bytes;
    bHaveImgAttachment = true;
    m_btnImageAttachment->setHidden(false);
}

void NewWeiboViewController::downloadDidFail(kit::DataDownload&, const kit::NetError& error)
{
    endPictureDownload();
    kit::log(QStringLiteral("err: %1").arg(error.description));
    kit::MessageCenter::defaultCenter().showMessage(kPictureMissing);
}

// ---- send ----

void NewWeiboViewController::onButtonSendTouched(kit::Control*)
{
    if (m_actionType == NewWeiboActionSmartForward && bSmartForwardImageDownloading) {
        kit::MessageCenter::defaultCenter().showMessage(kWaitForPicture);
        return;
    }
    QString text = m_txtContent->text();
    if (isBlank(text)) {
        if (m_actionType != NewWeiboActionRepost) {
            kit::MessageCenter::defaultCenter().showMessage(kEnterText);
            return;
        }
        text = QStringLiteral("转发微博");
    }
    if (bSending)
        return;

    const quint64 recordId = idOf(m_weiboInfo);
    // A picture attached in any type that shows the camera is uploaded, never dropped.
    const bool upload = bHaveImgAttachment && m_actionType != NewWeiboActionRepost &&
                        m_actionType != NewWeiboActionComment && m_actionType != NewWeiboActionReplyComment;
    const bool update = !upload && (m_actionType == NewWeiboActionNew || m_actionType == NewWeiboActionSmartForward ||
                                    m_actionType == NewWeiboActionMention || m_actionType == NewWeiboActionFeedback);
    // The engine sends only the first 140 code units of a post: a longer one is kept, not cut.
    if (update && text.normalized(QString::NormalizationForm_C).size() > kMaxPostUnits) {
        kit::MessageCenter::defaultCenter().showMessage(kTooLong);
        return;
    }

    Outgoing outgoing;
    outgoing.actionType = m_actionType;
    outgoing.upload = upload;
    outgoing.recordId =
        m_actionType == NewWeiboActionReplyComment ? idOf(kit::rec(m_weiboInfo, QStringLiteral("status"))) : recordId;
    outgoing.commentId = m_actionType == NewWeiboActionReplyComment ? m_toCommentId : 0;
    outgoing.text = text;
    if (upload)
        outgoing.picture = m_imageAttachmentData;
    outgoing.account = kit::str(AppVars::standardVars()->userInfo(), QStringLiteral("id"));
    outgoing.sentAt = QDateTime::currentDateTimeUtc();

    Send send{m_session, m_actionType, m_invoker, outgoing, std::nullopt};
    QString identifier;
    if (m_unsure && m_unsure->sameAs(outgoing)) {
        // Looked for once: whatever the read finds, the next send of this text goes out.
        send.lookingFor = std::exchange(m_unsure, std::nullopt);
        identifier = lookFor(*send.lookingFor);
    } else {
        identifier = dispatch(outgoing);
    }
    if (identifier.isEmpty())
        return;
    bSending = true;
    m_sends[identifier] = send;
    mLoadingDataIndicator->startLoading();
}

bool NewWeiboViewController::Outgoing::isComment() const
{
    return actionType == NewWeiboActionComment || actionType == NewWeiboActionReplyComment;
}

bool NewWeiboViewController::Outgoing::sameAs(const Outgoing& other) const
{
    return isComment() == other.isComment() && upload == other.upload && recordId == other.recordId &&
           commentId == other.commentId && account == other.account &&
           text.normalized(QString::NormalizationForm_C) == other.text.normalized(QString::NormalizationForm_C) &&
           (actionType == NewWeiboActionRepost) == (other.actionType == NewWeiboActionRepost);
}

QString NewWeiboViewController::dispatch(const Outgoing& o)
{
    if (o.upload)
        return mEngine->uploadFile(o.picture, o.text);
    switch (o.actionType) {
    case NewWeiboActionRepost: return mEngine->sendRetweet(o.recordId, o.text, 0);
    case NewWeiboActionComment:
    case NewWeiboActionReplyComment: return mEngine->sendComment(o.recordId, o.text, o.commentId, 0);
    default: return mEngine->sendUpdate(o.text);
    }
}

// The read that shows whether `unsure` was stored: the post's latest comments for a comment or a
// reply, the account's latest posts for anything else.
QString NewWeiboViewController::lookFor(const Outgoing& unsure)
{
    if (unsure.isComment())
        return mEngine->getCommentsOf(unsure.recordId, 1, kLookedThrough);
    return mEngine->getUserTimelineFor(unsure.account, 0, 1, kLookedThrough);
}

bool NewWeiboViewController::isStored(const Outgoing& unsure, const QVariantList& records) const
{
    const QString text = unsure.text.normalized(QString::NormalizationForm_C);
    for (const QVariant& item : records) {
        const QVariantMap record = item.toMap();
        if (kit::str(kit::rec(record, QStringLiteral("user")), QStringLiteral("id")) != unsure.account)
            continue;
        if (DecodeEntities(kit::str(record, QStringLiteral("text"))).normalized(QString::NormalizationForm_C) != text)
            continue;
        if (unsure.actionType == NewWeiboActionRepost &&
            idOf(kit::rec(record, QStringLiteral("retweeted_status"))) != unsure.recordId)
            continue;
        const std::optional<QDateTime> stamped = kit::parseServiceDate(kit::str(record, QStringLiteral("created_at")));
        if (stamped && stamped->secsTo(unsure.sentAt) > kStampSlackSeconds)
            continue;
        return true;
    }
    return false;
}

void NewWeiboViewController::onButtonCloseTouched(kit::Control*)
{
    m_txtContent->resignFirstResponder();
    hidePanel();
}

void NewWeiboViewController::hidePanel()
{
    // A picture still on its way belongs to the showing that ends here.
    endPictureDownload();
    closePopover(false);
    CorvaneHDAppDelegate* app = CorvaneHDAppDelegate::instance();
    if (app && app->rootViewController())
        app->rootViewController()->showNewWeiboPanel(false);
}

bool NewWeiboViewController::answers(Callback callback) const
{
    return callback == Callback::requestSucceeded || callback == Callback::statusesReceived ||
           callback == Callback::requestFailed;
}

void NewWeiboViewController::requestSucceeded(const QString& identifier)
{
    auto it = m_sends.find(identifier);
    if (it == m_sends.end())
        return;
    if (isCurrent(it->second))
        bSending = false;
    m_replying = identifier;
}

void NewWeiboViewController::statusesReceived(const QVariantList& records, int)
{
    auto it = m_sends.find(m_replying);
    m_replying.clear();
    if (it == m_sends.end())
        return;
    const Send send = it->second;
    m_sends.erase(it);
    if (send.lookingFor && !isStored(*send.lookingFor, records)) {
        // Not stored: now it goes out, as the user asked.
        Send next = send;
        next.lookingFor.reset();
        next.outgoing.sentAt = QDateTime::currentDateTimeUtc();
        const QString identifier = dispatch(next.outgoing);
        if (!identifier.isEmpty()) {
            m_sends[identifier] = next;
            if (isCurrent(send))
                bSending = true;
            return;
        }
        if (isCurrent(send))
            mLoadingDataIndicator->stopLoading();
        return;
    }
    sent(send);
}

void NewWeiboViewController::sent(const Send& send)
{
    const bool comment = send.outgoing.isComment();
    kit::MessageCenter::defaultCenter().showMessage(comment ? kSentComment : kSentPost);
    if (comment)
        if (auto invoker = send.invoker.lock())
            if (auto* listener = dynamic_cast<NewWeiboInvoker*>(invoker.get()))
                listener->onCommentSuccessfully();
    if (!isCurrent(send))
        return; // a later session owns the panel now
    mLoadingDataIndicator->stopLoading();
    m_txtContent->setText(QString());
    textViewDidChange(*m_txtContent);
    m_txtContent->resignFirstResponder();
    hidePanel();
}

void NewWeiboViewController::requestFailed(const QString& identifier, const kit::NetError& error)
{
    auto it = m_sends.find(identifier);
    if (it == m_sends.end())
        return;
    const Send send = it->second;
    m_sends.erase(it);
    // What was typed and attached stays; the user may send again.
    QString message = error.serviceText.trimmed().isEmpty()
                          ? AppUtil::networkFailedMessage()
                          : QStringLiteral("发送失败：%1").arg(error.serviceText.trimmed());
    if (send.lookingFor) {
        // The read did not come: the next send looks again.
        m_unsure = send.lookingFor;
    } else if (error.requestSent && error.serviceText.isEmpty()) {
        m_unsure = send.outgoing;
        message = send.outgoing.isComment() ? kMaybeSentComment : kMaybeSentPost;
    }
    kit::MessageCenter::defaultCenter().showMessage(message);
    if (!isCurrent(send))
        return;
    bSending = false;
    mLoadingDataIndicator->stopLoading();
}
