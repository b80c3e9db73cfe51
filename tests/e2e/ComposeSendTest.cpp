// The compose panel sending through the engine to the stand-in (real TLS and signatures): each
// of the four operations sends once and shows up in a later read; refusals keep what was typed;
// a late reply after a re-open changes nothing of the new session; the pseudo-original repost's
// picture download.
#include "AppSession.h"
#include "TestSteps.h"

#include "TempHome.h"
#include "compose/NewWeiboViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/RootViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include "controls/Button.h"
#include "core/AppUtil.h"
#include "images/ImagePicker.h"
#include "presentation/LoadingView.h"
#include "presentation/MessageCenter.h"
#include <Record.h>

#include <PictureFileDialog.h>
#include <WindowHost.h>

#include <QDateTime>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QString kSentPost = QStringLiteral("微博发送成功！");
const QString kSentComment = QStringLiteral("评论发送成功！");
const QString kMaybeSentPost = QStringLiteral("未收到回应，微博可能已经发出；再次发送会先查看是否已发出。");
const QString kMaybeSentComment = QStringLiteral("未收到回应，评论可能已经发出；再次发送会先查看是否已发出。");

// A panel that opened the compose panel and hears about its comments.
class Invoker : public kit::ViewController, public NewWeiboInvoker {
public:
    // A count and not a flag, so that being told twice would show as 2.
    void onCommentSuccessfully() override { ++told; }
    int told = 0;
};

// Gives texts such as "prefix 123456-7". The running number separates two calls within one
// millisecond, the clock digits separate runs, and so a text found at the service must come from
// this very send.
QString unique(const QString& prefix)
{
    static int n = 0;
    return QStringLiteral("%1 %2-%3").arg(prefix).arg(QDateTime::currentMSecsSinceEpoch() % 1000000).arg(++n);
}

class ComposeSend : public e2e::FreshStart<> {
protected:
    void SetUp() override
    {
        e2e::FreshStart<>::SetUp();
        // Stops here if the base SetUp failed, since its ASSERT leaves only its own function.
        if (HasFatalFailure())
            return;
        app.launch();
        app.advance(0.21);
        ASSERT_TRUE(e2e::loginThroughPanel(app, QStringLiteral("demo@corvane.test"), QStringLiteral("demo123")));
        home = app.panel<HomeTimeLineViewController>();
        demo = e2e::clientFor(QString::fromLatin1(servicetest::kDemoLogin),
                              QString::fromLatin1(servicetest::kDemoPassword));
        kit::MessageCenter::defaultCenter().reset();
    }
    void TearDown() override
    {
        // The chooser is set for the whole process, so one left in place would answer the picture
        // button in the next test.
        kit::ImagePicker::setChooser({});
        kit::MessageCenter::defaultCenter().reset();
        e2e::FreshStart<>::TearDown();
    }

    RootViewController& root() { return *CorvaneHDAppDelegate::instance()->rootViewController(); }
    NewWeiboViewController& panel() { return *root().newWeiboViewController(); }
    void open(int type, const QVariantMap& record = {}, quint64 commentId = 0, kit::ViewController* invoker = nullptr)
    {
        root().showNewWeiboPanel(true, type, record, commentId, invoker);
        app.advance(0.4);
    }
    void write(const QString& text)
    {
        auto& view = *panel().txtContent();
        view.setSelectedRange({int(view.text().size()), 0});
        e2e::typeKeys(view, text);
    }
    void send() { app.tapView(*panel().sendButton()); }
    bool messageShows(const QString& text)
    {
        return app.waitFor([&] { return kit::MessageCenter::defaultCenter().currentMessage() == text; });
    }
    QString message() const { return kit::MessageCenter::defaultCenter().currentMessage(); }
    int requests(const char* path) const { return int(e2e::service().output().count(path)); }
    QMap<QString, QString> myLatest()
    {
        return e2e::topRecords(demo->get(QStringLiteral("statuses/user_timeline.xml"),
                                         {{QStringLiteral("count"), QStringLiteral("1")}})
                                   .body)
            .value(0);
    }
    QList<QMap<QString, QString>> commentsOf(const QString& statusId)
    {
        return e2e::topRecords(
            demo->get(QStringLiteral("statuses/comments.xml"), {{QStringLiteral("id"), statusId}}).body);
    }
    // A listed post of someone else, with or without a picture.
    QVariantMap listedPost(bool withPicture)
    {
        for (const QVariant& item : home->items()) {
            const QVariantMap status = item.toMap();
            if (kit::str(kit::rec(status, QStringLiteral("user")), QStringLiteral("id")) ==
                QLatin1String(servicetest::kDemoAccountId))
                continue;
            if (withPicture == !kit::str(status, QStringLiteral("bmiddle_pic")).isEmpty())
                return status;
        }
        return {};
    }
    QString jpegFile()
    {
        const QString path = testsupport::tempHome().filePath(QStringLiteral("compose-photo.jpg"));
        QImage image(900, 600, QImage::Format_RGB32);
        image.fill(QColor(30, 140, 90));
        image.save(path, "JPEG");
        return path;
    }
    // The file dialogs of the window that are on screen (after the frame that follows a tap).
    QList<QFileDialog*> shownDialogs()
    {
        app.host().syncScene();
        app.settle(50);
        QList<QFileDialog*> shown;
        for (QFileDialog* dialog : app.host().findChildren<QFileDialog*>())
            if (dialog->isVisible())
                shown << dialog;
        return shown;
    }
    // The camera tool opens the desktop's file dialog, as the program installs it; the user picks
    // the file in it.
    void attachPicture()
    {
        const QString path = jpegFile();
        kit::qt::installPictureFileDialog(&app.host());
        app.tapView(*panel().btnCamera());
        const QList<QFileDialog*> dialogs = shownDialogs();
        ASSERT_EQ(dialogs.size(), 1) << "the picture chooser is not on screen";
        // Typed into the dialog's file name field, as the user would, and opened.
        auto* name = dialogs.first()->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        ASSERT_TRUE(name);
        name->setText(path);
        static_cast<QDialog*>(dialogs.first())->accept(); // the dialog's own button
        ASSERT_TRUE(app.waitFor([&] { return panel().haveImageAttachment(); }));
    }

    std::shared_ptr<HomeTimeLineViewController> home;
    std::unique_ptr<servicetest::StandInClient> demo;
};

TEST_F(ComposeSend, EachOperationSendsOnceAndShowsUpInALaterRead)
{
    const QVariantMap post = listedPost(false);
    ASSERT_FALSE(post.isEmpty());
    const QString postId = kit::str(post, QStringLiteral("id"));

    struct Case {
        const char* name;
        int type;
        bool picture;
        const char* path;
        QString sent;
    };
    const Case cases[] = {
        {"post", NewWeiboActionNew, false, "/statuses/update.xml", kSentPost},
        {"post with a picture", NewWeiboActionNew, true, "/statuses/upload.xml", kSentPost},
        {"post to a user with a picture", NewWeiboActionMention, true, "/statuses/upload.xml", kSentPost},
        {"feedback with a picture", NewWeiboActionFeedback, true, "/statuses/upload.xml", kSentPost},
        {"repost", NewWeiboActionRepost, false, "/statuses/repost/", kSentPost},
        {"comment", NewWeiboActionComment, false, "/statuses/comment.xml", kSentComment},
        {"reply", NewWeiboActionReplyComment, false, "/statuses/comment.xml", kSentComment},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto invoker = std::make_shared<Invoker>();
        QVariantMap record = post;
        quint64 commentId = 0;
        if (c.type == NewWeiboActionMention)
            record = kit::rec(post, QStringLiteral("user"));
        if (c.type == NewWeiboActionReplyComment) {
            // The post has a comment by now (the comment case wrote one).
            const auto comments = commentsOf(postId);
            ASSERT_FALSE(comments.isEmpty());
            commentId = comments.first().value(QStringLiteral("id")).toULongLong();
            record = {{QStringLiteral("id"), comments.first().value(QStringLiteral("id"))},
                      {QStringLiteral("user"), QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("评论者")}}},
                      {QStringLiteral("status"), QVariantMap{{QStringLiteral("id"), postId}}}};
        }
        open(c.type, record, commentId, invoker.get());
        if (c.picture)
            attachPicture();
        const QString text = unique(QStringLiteral("写点什么 \uE415"));
        if (c.type == NewWeiboActionRepost)
            panel().txtContent()->setText(QString()); // the repost's own words only
        write(text);
        const QString typed = panel().txtContent()->text();
        const int before = requests(c.path);

        send();
        EXPECT_TRUE(panel().loadingView()->isAnimating());
        send(); // a second tap while sending does nothing
        ASSERT_TRUE(messageShows(c.sent));
        EXPECT_EQ(requests(c.path), before + 1);
        EXPECT_FALSE(panel().loadingView()->isAnimating());
        EXPECT_FALSE(root().isShowingNewWeiboPanel());
        EXPECT_TRUE(panel().txtContent()->text().isEmpty());
        EXPECT_EQ(invoker->told, c.sent == kSentComment ? 1 : 0);

        if (c.sent == kSentComment) {
            QStringList texts;
            for (const auto& comment : commentsOf(postId))
                texts << comment.value(QStringLiteral("text"));
            EXPECT_TRUE(texts.contains(typed)) << texts.join(QLatin1Char('|')).toStdString();
        } else {
            const auto latest = myLatest();
            EXPECT_EQ(latest.value(QStringLiteral("text")), typed);
            EXPECT_EQ(latest.contains(QStringLiteral("bmiddle_pic")), c.picture);
            EXPECT_EQ(latest.contains(QStringLiteral("retweeted_status")), c.type == NewWeiboActionRepost);
        }
        kit::MessageCenter::defaultCenter().reset();
    }
}

TEST_F(ComposeSend, ThePictureChooserShowsAsOneDialogAndACancelAttachesNothing)
{
    open(NewWeiboActionNew);
    kit::qt::installPictureFileDialog(&app.host());
    app.tapView(*panel().btnCamera());
    QList<QFileDialog*> dialogs = shownDialogs();
    ASSERT_EQ(dialogs.size(), 1) << "the picture chooser is not on screen";
    EXPECT_TRUE(dialogs.first()->isWindow());
    EXPECT_EQ(dialogs.first()->parentWidget(), &app.host()) << "a dialog of the application's window";
    EXPECT_TRUE(dialogs.first()->grab().save(QStringLiteral(CORVANE_BINARY_DIR "/e2e-picture-chooser.png")));
    // Another tap while it shows asks the same dialog.
    app.tapView(*panel().btnCamera());
    dialogs = shownDialogs();
    ASSERT_EQ(dialogs.size(), 1);
    EXPECT_EQ(app.host().findChildren<QFileDialog*>().size(), 1) << "a tap left a hidden dialog behind";

    dialogs.first()->reject();
    app.settle(50);
    EXPECT_TRUE(shownDialogs().isEmpty());
    EXPECT_FALSE(panel().haveImageAttachment());
    // Asked again after a cancel, it shows again and its pick attaches.
    attachPicture();
    EXPECT_FALSE(panel().imageAttachmentData().isEmpty());
}

TEST_F(ComposeSend, RefusedOrFailedSendKeepsTextAndPicture)
{
    struct Case {
        const char* kind;
        bool serviceText; // the service's error text, else: the request went out, no reply came
    };
    for (const Case& c : {Case{"error", true}, Case{"reset", false}}) {
        SCOPED_TRACE(c.kind);
        open(NewWeiboActionNew);
        attachPicture();
        const QString text = unique(QStringLiteral("发不出去"));
        write(text);
        const QString typed = panel().txtContent()->text();
        const QByteArray picture = panel().imageAttachmentData();
        ASSERT_TRUE(
            e2e::service().addFault(QStringLiteral("statuses/upload.xml"), QString::fromLatin1(c.kind), 1, 400));
        send();
        ASSERT_TRUE(app.waitFor([&] { return !panel().isSending(); }, 30000));
        ASSERT_TRUE(app.waitFor([&] { return !message().isEmpty(); }));
        if (c.serviceText)
            EXPECT_TRUE(message().startsWith(QStringLiteral("发送失败："))) << message().toStdString();
        else
            EXPECT_EQ(message(), kMaybeSentPost);
        EXPECT_NE(myLatest().value(QStringLiteral("text")), typed);
        EXPECT_EQ(panel().txtContent()->text(), typed);
        EXPECT_TRUE(panel().haveImageAttachment());
        EXPECT_EQ(panel().imageAttachmentData(), picture);
        EXPECT_TRUE(root().isShowingNewWeiboPanel());
        EXPECT_FALSE(panel().loadingView()->isAnimating());
        kit::MessageCenter::defaultCenter().reset();
        e2e::service().clearFaults();

        // The user sends again, and this time it goes.
        send();
        ASSERT_TRUE(messageShows(kSentPost));
        EXPECT_EQ(myLatest().value(QStringLiteral("text")), typed);
        kit::MessageCenter::defaultCenter().reset();
    }
}

TEST_F(ComposeSend, ALostReplyIsLookedForOnceBeforeTheSameTextGoesAgain)
{
    const QVariantMap post = listedPost(false);
    ASSERT_FALSE(post.isEmpty());
    const QString postId = kit::str(post, QStringLiteral("id"));
    const auto copies = [&](bool comment, const QString& text) {
        const auto records = comment ? commentsOf(postId)
                                     : e2e::topRecords(demo->get(QStringLiteral("statuses/user_timeline.xml"),
                                                                 {{QStringLiteral("count"), QStringLiteral("20")}})
                                                           .body);
        int n = 0;
        for (const auto& record : records)
            n += record.value(QStringLiteral("text")) == text;
        return n;
    };
    struct Case {
        const char* name;
        int type;
        const char* fault; // drop: stored, the reply cut; reset: not stored, the connection reset
        const char* path;
        bool stored;
    };
    const Case cases[] = {
        {"post stored, reply cut", NewWeiboActionNew, "drop", "statuses/update.xml", true},
        {"post not stored, connection reset", NewWeiboActionNew, "reset", "statuses/update.xml", false},
        {"comment stored, reply cut", NewWeiboActionComment, "drop", "statuses/comment.xml", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool comment = c.type == NewWeiboActionComment;
        auto invoker = std::make_shared<Invoker>();
        open(c.type, comment ? post : QVariantMap(), 0, invoker.get());
        write(unique(QStringLiteral("只发一次")));
        const QString typed = panel().txtContent()->text();
        ASSERT_TRUE(e2e::service().addFault(QString::fromLatin1(c.path), QString::fromLatin1(c.fault), 1, 200));
        send();
        ASSERT_TRUE(app.waitFor([&] { return !panel().isSending(); }, 30000));
        ASSERT_TRUE(app.waitFor([&] { return !message().isEmpty(); }));
        EXPECT_EQ(message(), comment ? kMaybeSentComment : kMaybeSentPost);
        EXPECT_EQ(panel().txtContent()->text(), typed);
        EXPECT_TRUE(root().isShowingNewWeiboPanel());
        EXPECT_EQ(copies(comment, typed), c.stored ? 1 : 0);
        e2e::service().clearFaults();
        kit::MessageCenter::defaultCenter().reset();

        // Sent again: a read first; the write goes out only when the first did not land.
        const int writesBefore = requests(c.path);
        send();
        ASSERT_TRUE(messageShows(comment ? kSentComment : kSentPost));
        EXPECT_EQ(requests(c.path), writesBefore + (c.stored ? 0 : 1));
        EXPECT_EQ(copies(comment, typed), 1);
        EXPECT_EQ(invoker->told, comment ? 1 : 0);
        EXPECT_FALSE(root().isShowingNewWeiboPanel());
        kit::MessageCenter::defaultCenter().reset();
    }
}

TEST_F(ComposeSend, LateReplyAfterReopeningChangesNothingOfTheNewSession)
{
    open(NewWeiboActionNew);
    const QString first = unique(QStringLiteral("慢慢来"));
    write(first);
    ASSERT_TRUE(e2e::service().addFault(QStringLiteral("statuses/update.xml"), QStringLiteral("slow"), 1, 200, 1500));
    send();
    ASSERT_TRUE(panel().isSending());

    // Re-opened for a comment before the reply came.
    const QVariantMap post = listedPost(false);
    auto invoker = std::make_shared<Invoker>();
    open(NewWeiboActionComment, post, 0, invoker.get());
    EXPECT_FALSE(panel().isSending());
    EXPECT_FALSE(panel().loadingView()->isAnimating());
    write(QStringLiteral("新的评论"));
    // Waiting for the first send's message marks the moment its reply has been handled; the checks
    // after it show that the comment's text, panel and invoker were left alone.
    ASSERT_TRUE(messageShows(kSentPost)); // the old send's own message
    EXPECT_EQ(myLatest().value(QStringLiteral("text")), first);
    EXPECT_EQ(panel().txtContent()->text(), QStringLiteral("新的评论"));
    EXPECT_TRUE(root().isShowingNewWeiboPanel());
    // The invoker belongs to the comment session, and the reply that arrived was for the post sent
    // before it.
    EXPECT_EQ(invoker->told, 0);
    kit::MessageCenter::defaultCenter().reset();

    // The new session sends at once, and its reply is its own.
    send();
    ASSERT_TRUE(messageShows(kSentComment));
    EXPECT_EQ(invoker->told, 1);
    EXPECT_FALSE(root().isShowingNewWeiboPanel());
}

TEST_F(ComposeSend, InvokerGoneBeforeTheReplyIsNotTold)
{
    const QVariantMap post = listedPost(false);
    auto invoker = std::make_shared<Invoker>();
    std::weak_ptr<Invoker> weak = invoker;
    open(NewWeiboActionComment, post, 0, invoker.get());
    write(unique(QStringLiteral("评论")));
    send();
    invoker.reset(); // the post detail was closed meanwhile
    // The test held the only owning reference, so the object is gone before the reply is awaited.
    // Were the panel to keep it alive, this would fail. The send must still finish and close the
    // panel with nobody to tell.
    ASSERT_TRUE(weak.expired());
    ASSERT_TRUE(messageShows(kSentComment));
    EXPECT_FALSE(root().isShowingNewWeiboPanel());
}

TEST_F(ComposeSend, PseudoOriginalRepostTakesThePostsPicture)
{
    QVariantMap post = listedPost(true);
    ASSERT_FALSE(post.isEmpty());
    // Over TLS, trusted through the project's certificate setting.
    QString picture = kit::str(post, QStringLiteral("bmiddle_pic"));
    picture.replace(QStringLiteral("http://"), QStringLiteral("https://"));
    post.insert(QStringLiteral("bmiddle_pic"), picture);
    // Fetched separately from the same address, so the attachment can be compared byte for byte; a
    // picture that was decoded and encoded again would differ.
    const QByteArray expected = demo->fetch(picture).body;
    ASSERT_FALSE(expected.isEmpty());

    open(NewWeiboActionSmartForward, post);
    EXPECT_TRUE(panel().isSmartForwardImageDownloading());
    send();
    // Sending during the download is answered with this notice. It is checked without a wait,
    // before the download is given time to end.
    EXPECT_EQ(message(), QStringLiteral("正在获取微博图片中，请稍候。"));
    ASSERT_TRUE(app.waitFor([&] { return !panel().isSmartForwardImageDownloading(); }));
    ASSERT_TRUE(panel().haveImageAttachment());
    EXPECT_EQ(panel().imageAttachmentData(), expected);
    EXPECT_FALSE(panel().btnImageAttachment()->isHidden());
    kit::MessageCenter::defaultCenter().reset();

    // Counted only now, so the upload measured is the one that follows the finished download.
    const int uploads = requests("/statuses/upload.xml");
    const QString typed = panel().txtContent()->text();
    send();
    ASSERT_TRUE(messageShows(kSentPost));
    EXPECT_EQ(requests("/statuses/upload.xml"), uploads + 1);
    EXPECT_TRUE(myLatest().contains(QStringLiteral("bmiddle_pic")));
}

// Goes through three endings in turn: an address without a picture, a panel opened again, and a
// panel closed. Only the first may say something to the user.
TEST_F(ComposeSend, PseudoOriginalPictureThatFailsOrComesTooLateAttachesNothing)
{
    const QVariantMap post = listedPost(true);
    QString base = kit::str(post, QStringLiteral("bmiddle_pic"));
    base.replace(QStringLiteral("http://"), QStringLiteral("https://"));

    // An error page: the fetching ends and the user hears the picture is missing.
    QVariantMap missing = post;
    // Keeps the address up to and including its last slash and changes the file name:
    // ".../bmiddle/ab12.jpg" becomes ".../bmiddle/ffff.jpg".
    missing.insert(QStringLiteral("bmiddle_pic"),
                   base.left(base.lastIndexOf(QLatin1Char('/')) + 1) + QStringLiteral("ffff.jpg"));
    open(NewWeiboActionSmartForward, missing);
    ASSERT_TRUE(app.waitFor([&] { return !panel().isSmartForwardImageDownloading(); }));
    EXPECT_FALSE(panel().haveImageAttachment());
    EXPECT_EQ(message(), QStringLiteral("微博图片获取失败，将只发送文字。"));
    kit::MessageCenter::defaultCenter().reset();

    // A slow picture abandoned by a re-open never reaches the new post.
    ASSERT_TRUE(e2e::service().addFault(QStringLiteral("pic/bmiddle"), QStringLiteral("slow"), 1, 200, 1200));
    QVariantMap slow = post;
    slow.insert(QStringLiteral("bmiddle_pic"), base);
    open(NewWeiboActionSmartForward, slow);
    ASSERT_TRUE(panel().isSmartForwardImageDownloading());
    open(NewWeiboActionNew);
    EXPECT_FALSE(panel().isSmartForwardImageDownloading());
    // Runs in real time, longer than the picture is held back, so a late arrival would have
    // happened by now. The checks mean little without this pause.
    app.settle(2000);
    EXPECT_FALSE(panel().haveImageAttachment());
    // The message centre was emptied after the first part, so any text here would come from the
    // abandoned download.
    EXPECT_TRUE(message().isEmpty());

    // Closing the panel abandons it too.
    ASSERT_TRUE(e2e::service().addFault(QStringLiteral("pic/bmiddle"), QStringLiteral("slow"), 1, 200, 1200));
    open(NewWeiboActionSmartForward, slow);
    ASSERT_TRUE(panel().isSmartForwardImageDownloading());
    // Calls the close button's handler directly, with no sender, and not through a tap. The
    // download must count as ended at once, before its reply can arrive.
    panel().onButtonCloseTouched(nullptr);
    EXPECT_FALSE(root().isShowingNewWeiboPanel());
    EXPECT_FALSE(panel().isSmartForwardImageDownloading());
    app.settle(2000);
    EXPECT_FALSE(panel().haveImageAttachment());
    EXPECT_TRUE(message().isEmpty());
}

} // namespace
