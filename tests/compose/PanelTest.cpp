// The compose panel on the view model: the reset of every action type, the counter and the send
// button, the insert rules, and the tools' popovers with their pickers. Nothing here is sent.
#include "compose/NewWeiboViewController.h"
#include "core/AppVars.h"
#include "core/util.h"

#include "controls/Button.h"
#include "images/ImagePicker.h"
#include "presentation/MessageCenter.h"
#include "presentation/PopoverController.h"
#include "text/Label.h"
#include "views/Window.h"
#include <Clock.h>

#include <QApplication>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

const QVariantMap kAuthor{{QStringLiteral("screen_name"), QStringLiteral("小伙伴阿明")}};
// The text is HTML-escaped, as the panel receives it; the cases below expect it unescaped, with
// &lt;b&gt; turned into <b>.
const QVariantMap kQuoted{
    {QStringLiteral("id"), QStringLiteral("2001")},
    {QStringLiteral("text"), QStringLiteral("被转 &lt;b&gt;")},
    {QStringLiteral("user"), QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("旅行家")}}}};
const QVariantMap kPlain{{QStringLiteral("id"), QStringLiteral("3001")},
                         {QStringLiteral("text"), QStringLiteral("原文 &amp; 更多")},
                         {QStringLiteral("user"), kAuthor}};
// Works on a copy, so kPlain stays without a quote for the cases that need it plain.
QVariantMap withQuote()
{
    QVariantMap status = kPlain;
    status.insert(QStringLiteral("retweeted_status"), kQuoted);
    return status;
}

// Holds one panel in a bare window, with no application around it. Tests set an action type with
// show, act as the user through type, tool or the button handlers, and read the labels and the
// text back.
class ComposePanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The signed-in user is set before the panel is built; its screen name is the subtitle
        // expected for a new post.
        AppVars::standardVars()->setUserInfo({{QStringLiteral("id"), QStringLiteral("1000000002")},
                                              {QStringLiteral("screen_name"), QStringLiteral("演示用户")}});
        panel = std::make_shared<NewWeiboViewController>();
        window.addSubview(panel->view());
        // The panel covers x from 205 to 819 and y from 0 to 200; the outside touch in the popover
        // test relies on these bounds.
        panel->view()->setFrame(QRectF(205, 0, 614, 200));
    }
    void TearDown() override
    {
        // The visible popover, the message centre and the picture chooser are shared by the whole
        // program, so whatever a test leaves in them would show up in the next one.
        if (auto shown = kit::PopoverController::visiblePopover())
            shown->dismissPopoverAnimated(false);
        kit::MessageCenter::defaultCenter().reset();
        kit::ImagePicker::setChooser({});
    }
    // Sets the inputs first and calls updateView last, since that call resets the panel from them.
    // The comment id and the invoker are cleared each time, so nothing from an earlier call
    // remains.
    void show(int type, const QVariantMap& record = {})
    {
        panel->setActionType(type);
        panel->setWeiboInfo(record);
        panel->setToCommentId(0);
        panel->setInvoker(nullptr);
        panel->updateView();
    }
    QString text() const { return panel->txtContent()->text(); }
    QString counter() const { return panel->lblLeftCharacters()->text(); }
    // Goes through the editor's reporting path, with the caret at the end, so the panel reacts as
    // it does to a user's edit; setText on the view would not tell the delegate.
    void type(const QString& t) { panel->txtContent()->peerTextEdited(t, {int(t.size()), 0}); }
    // Finds a tool by its position among the toolbar's subviews: 0 is the mention tool and 2 the
    // emoticon tool. The cast is unchecked, so the index must be that of a button.
    kit::Button& tool(int index)
    {
        return static_cast<kit::Button&>(
            *panel->view()->viewWithTag(NewWeiboViewController::kToolsTag)->subviews()[size_t(index)]);
    }

    // Declared first, so the clock is in place before the window and the panel are built and goes
    // away after them.
    kit::ScopedManualClock time;
    kit::Window window;
    std::shared_ptr<NewWeiboViewController> panel;
};

// One row per reset, with types 1 and 6 listed twice because a quoted status changes their result.
// Forwarding a plain status gives a default text with the caret after its five units; forwarding
// one with a quote puts the caret at 0, ahead of the copied words. Type 6 takes the quoted text
// when there is one and leaves the keyboard down.
TEST_F(ComposePanel, EveryActionTypeResetsToItsTitleLimitTextAndCaret)
{
    const QString feedback = QStringLiteral("@科凡微博客户端 #科凡微博HD反馈# 版本:1.1.0 ");
    struct Case {
        int type;
        QVariantMap record;
        QString title, subtitle;
        bool camera;
        int limit;
        QString text;
        int caret;
        bool keyboard;
    };
    const Case cases[] = {
        {0, {}, "写新微博", "@演示用户", true, 140, "", 0, true},
        {1, kPlain, "转发微博", "@小伙伴阿明的微博", false, 140, "转发微博 ", 5, true},
        {1, withQuote(), "转发微博", "@小伙伴阿明的微博", false, 140, " //@小伙伴阿明:原文 & 更多", 0, true},
        {2, kPlain, "评论微博", "@小伙伴阿明的微博", false, 300, "", 0, true},
        {3,
         {{QStringLiteral("user"), QVariantMap{{QStringLiteral("screen_name"), QStringLiteral("评论者")}}}},
         "回复评论",
         "回复：@评论者",
         false,
         300,
         "",
         0,
         true},
        {4,
         {{QStringLiteral("screen_name"), QStringLiteral("旅行家")}},
         "写新微博",
         "@旅行家",
         true,
         140,
         "@旅行家 ",
         5,
         true},
        {5, {}, "写新微博", "@科凡微博客户端", true, 140, feedback, int(feedback.size()), true},
        {6, withQuote(), "(伪原创)转发微博", "你将以自己的名义发出这条微博内容", true, 140, "被转 <b>", 0, false},
        {6, kPlain, "(伪原创)转发微博", "你将以自己的名义发出这条微博内容", true, 140, "原文 & 更多", 7, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // Old text is typed before each reset, and the panel is the same for all rows, so a field
        // that updateView forgets keeps a wrong value and fails.
        type(QStringLiteral("left over from before"));
        show(c.type, c.record);
        EXPECT_EQ(panel->titleLabel()->text(), c.title);
        EXPECT_EQ(panel->subtitleLabel()->text(), c.subtitle);
        EXPECT_EQ(!panel->btnCamera()->isHidden(), c.camera);
        EXPECT_EQ(panel->maxCharCount(), c.limit);
        EXPECT_EQ(text(), c.text);
        EXPECT_EQ(panel->txtContent()->selectedRange(), (kit::TextRange{c.caret, 0}));
        EXPECT_EQ(panel->txtContent()->isFirstResponder(), c.keyboard);
        // For the default forward text, four full characters and a space make 4.5, counted as 5,
        // so the counter shows 135.
        EXPECT_EQ(counter(), QString::number(c.limit - calculateTextNumber(c.text)));
        EXPECT_EQ(panel->sendButton()->isEnabled(), !c.text.isEmpty());
        EXPECT_TRUE(panel->btnImageAttachment()->isHidden());
        EXPECT_FALSE(panel->isSmartForwardImageDownloading()); // no picture in these records
    }
}

// ASCII characters count half and the Chinese ones count one, with the sum rounded up: "abc" is
// 1.5, so 2, leaving 138; two Chinese characters and a letter are 2.5, so 3, leaving 137. The five
// blanks also use up 3, though they cannot be sent.
TEST_F(ComposePanel, CounterAndSendButtonFollowTheText)
{
    show(NewWeiboActionNew);
    struct Case {
        QString text;
        int left;
        bool sendable;
    };
    const Case cases[] = {
        {"abc", 138, true},
        {"中文", 138, true},
        {"中文a", 137, true},
        {"\U0001F600", 139, true},                // both halves of the pair count half
        {"\uE415\uE056", 138, true},              // the picker's emoji count one each
        {"   \n ", 137, false},                   // only blanks: empty
        {QString(150, QChar(0x4E2D)), -10, true}, // too long still sends (the service decides)
    };
    for (const Case& c : cases) {
        type(c.text);
        EXPECT_EQ(counter(), QString::number(c.left)) << c.text.toStdString();
        EXPECT_EQ(panel->sendButton()->isEnabled(), c.sendable) << c.text.toStdString();
    }
    type(QStringLiteral("   "));
    // The handler is called directly because the button is disabled for blank text; it must refuse
    // on its own, with a message and without starting to send.
    panel->onButtonSendTouched(nullptr);
    EXPECT_EQ(kit::MessageCenter::defaultCenter().currentMessage(), QStringLiteral("请先输入微博内容！"));
    EXPECT_FALSE(panel->isSending());
}

TEST_F(ComposePanel, APostLongerThanTheEngineSendsIsKeptNotCut)
{
    // 141 letters count 71, so the counter is far from negative, but the engine would send only
    // the first 140 code units: the panel keeps the text and says so.
    show(NewWeiboActionNew);
    const QString text(141, QLatin1Char('a'));
    type(text);
    EXPECT_EQ(counter(), QStringLiteral("69"));
    panel->onButtonSendTouched(nullptr);
    EXPECT_EQ(kit::MessageCenter::defaultCenter().currentMessage(),
              QStringLiteral("微博内容超过140个字符，未发送，请删减后再发送。"));
    EXPECT_FALSE(panel->isSending());
    // No connection means the refusal came before anything was handed to the network.
    EXPECT_EQ(panel->engine()->numberOfConnections(), 0u);
    // The local variable hides the fixture's method of the same name, hence the explicit this.
    EXPECT_EQ(this->text(), text);
}

TEST_F(ComposePanel, InsertionsReplaceTheSelection)
{
    show(NewWeiboActionNew);
    // A topic on an empty text: its words selected, so typing replaces them.
    panel->onButtonInsertTopicTouched(nullptr);
    EXPECT_EQ(text(), QStringLiteral("#您的话题#"));
    // The selection starts after the first mark and covers the four words' characters, leaving
    // both marks in place when the user types over it.
    EXPECT_EQ(panel->txtContent()->selectedRange(), (kit::TextRange{1, 4}));
    EXPECT_TRUE(panel->sendButton()->isEnabled());
    // Four full characters and two half marks make 5, so 140 - 5 = 135.
    EXPECT_EQ(counter(), QStringLiteral("135"));

    // A selection replaced by an emoticon; one beyond the end counts as the end.
    type(QStringLiteral("hello world"));
    panel->txtContent()->setSelectedRange({6, 5});
    panel->insertFunnyFaceSuccessfully(QStringLiteral("\uE415"));
    EXPECT_EQ(text(), QStringLiteral("hello \uE415"));
    // The text is now seven units long, so {50, 3} becomes an empty selection at 7. The topic goes
    // in there and its words start one further, at 8.
    panel->txtContent()->setSelectedRange({50, 3});
    panel->onButtonInsertTopicTouched(nullptr);
    EXPECT_EQ(text(), QStringLiteral("hello \uE415#您的话题#"));
    EXPECT_EQ(panel->txtContent()->selectedRange(), (kit::TextRange{8, 4}));

    // A mention at the caret, the caret after its space.
    type(QStringLiteral("abcd"));
    panel->txtContent()->setSelectedRange({2, 0});
    panel->onAtUserSelected(QStringLiteral("小明"));
    EXPECT_EQ(text(), QStringLiteral("ab@小明 cd"));
    // The mention adds four units, the at sign, two characters and the space, so the caret moves
    // from 2 to 6.
    EXPECT_EQ(panel->txtContent()->selectedRange(), (kit::TextRange{6, 0}));
    EXPECT_EQ(counter(), QString::number(140 - calculateTextNumber(text())));
}

// The test keeps its own shared pointers to popovers and pickers, so it can still inspect them
// after the panel has let them go. Each way of closing, by another tool, a choice or an outside
// touch, must also clear the picker's delegate.
TEST_F(ComposePanel, ToolPopoversReplaceEachOtherAndForgetTheirPickers)
{
    show(NewWeiboActionNew);
    tool(0).sendActionsForControlEvents(kit::ControlEventTouchUpInside); // mention
    auto mention = panel->popController();
    ASSERT_TRUE(mention && mention->isPopoverVisible());
    EXPECT_EQ(mention->popoverContentSize(), QSizeF(320, 240));
    EXPECT_EQ(mention->popoverArrowDirection(), kit::PopoverArrowDirectionRight);
    auto picker = std::dynamic_pointer_cast<AtCacheUsersViewController>(mention->contentViewController());
    ASSERT_TRUE(picker);
    // The cast selects the panel's AtCacheDelegate base, so two pointers of the same type are
    // compared.
    EXPECT_EQ(picker->delegate(), static_cast<AtCacheDelegate*>(panel.get()));

    // The emoticon tool replaces it; the mention picker no longer calls the panel.
    tool(2).sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_FALSE(mention->isPopoverVisible());
    EXPECT_EQ(picker->delegate(), nullptr);
    auto faces = std::dynamic_pointer_cast<FunnyFaceViewController>(panel->popController()->contentViewController());
    ASSERT_TRUE(faces);
    // The ninth button of the grid. One choice inserts its emoticon, closes the popover and
    // detaches the picker.
    std::dynamic_pointer_cast<kit::Button>(faces->view()->subviews()[8])
        ->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_EQ(text(), QStringLiteral("\uE40A"));
    EXPECT_EQ(panel->popController(), nullptr);
    EXPECT_EQ(faces->delegate(), nullptr);

    // A touch outside closes a popover: its picker is let go and the keyboard comes back.
    tool(0).sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    // The keyboard is given up first, so the last check can only pass if closing the popover
    // brings it back.
    panel->txtContent()->resignFirstResponder();
    // Fetched again because the variable still holds the picker from the first popover.
    picker = std::dynamic_pointer_cast<AtCacheUsersViewController>(panel->popController()->contentViewController());
    // The point is left of the panel and far below it.
    window.touchBegan(QPointF(5, 700), 0);
    window.touchEnded(QPointF(5, 700), 0.05);
    EXPECT_EQ(panel->popController(), nullptr);
    EXPECT_EQ(picker->delegate(), nullptr);
    EXPECT_TRUE(panel->txtContent()->isFirstResponder());
}

TEST_F(ComposePanel, PickedPictureAttachesAndThePreviewRemovesIt)
{
    QTemporaryDir dir;
    const QString photo = dir.filePath(QStringLiteral("photo.jpg"));
    QImage big(3200, 1000, QImage::Format_RGB32);
    big.fill(Qt::darkCyan);
    ASSERT_TRUE(big.save(photo, "JPEG"));
    // The name says picture but the content does not, so the file must be judged by decoding it
    // and not by its suffix.
    const QString notes = dir.filePath(QStringLiteral("notes.png"));
    QFile file(notes);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text");
    file.close();
    QString next = notes;
    // Stands in for the file dialog. It reads next when the chooser is called, so changing that
    // variable changes the following answer, and it replies from the event loop, as a dialog would
    // answer later. It refers to a local variable, which is why TearDown must remove it.
    kit::ImagePicker::setChooser(
        [&next](std::function<void(const QString&)> done) { QTimer::singleShot(0, [done, next] { done(next); }); });

    show(NewWeiboActionNew);
    panel->onButtonInsertImageTouched(panel->btnCamera().get());
    // Checked before the events run: the keyboard goes down when choosing starts, not when the
    // answer arrives.
    EXPECT_FALSE(panel->txtContent()->isFirstResponder());
    QApplication::processEvents();
    EXPECT_FALSE(panel->haveImageAttachment());
    EXPECT_EQ(kit::MessageCenter::defaultCenter().currentMessage(), QStringLiteral("所选文件不是图片，未能添加。"));
    // A refused file must leave the text alone; the default words belong to a successful pick
    // only.
    EXPECT_EQ(text(), QString());

    next = photo;
    panel->onButtonInsertImageTouched(panel->btnCamera().get());
    QApplication::processEvents();
    ASSERT_TRUE(panel->haveImageAttachment());
    EXPECT_FALSE(panel->btnImageAttachment()->isHidden());
    // The text was empty, so the picture brings default words, and these enable the send button.
    EXPECT_EQ(text(), QStringLiteral("分享图片 "));
    EXPECT_TRUE(panel->sendButton()->isEnabled());
    const QImage sent = QImage::fromData(panel->imageAttachmentData(), "JPEG");
    // The 3200 by 1000 picture is halved on both sides, so its proportions are kept in the data to
    // be sent.
    EXPECT_EQ(sent.size(), QSize(1600, 500));

    panel->btnImageAttachment()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    ASSERT_TRUE(panel->popController());
    EXPECT_EQ(panel->popController()->popoverArrowDirection(), kit::PopoverArrowDirectionLeft);
    auto preview =
        std::dynamic_pointer_cast<ImageUploadPreviewController>(panel->popController()->contentViewController());
    ASSERT_TRUE(preview);
    // Removing must undo the attachment in one touch: data dropped, thumbnail hidden, popover
    // closed and the preview detached from the panel.
    preview->removeButton()->sendActionsForControlEvents(kit::ControlEventTouchUpInside);
    EXPECT_FALSE(panel->haveImageAttachment());
    EXPECT_TRUE(panel->btnImageAttachment()->isHidden());
    EXPECT_EQ(panel->popController(), nullptr);
    EXPECT_EQ(preview->delegate(), nullptr);
}

} // namespace
