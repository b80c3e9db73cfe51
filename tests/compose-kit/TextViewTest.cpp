// The multi-line text view: its model alone, and its native editor in an offscreen window host.
#include "text/TextView.h"
#include "EmojiChecks.h"
#include "TextEditPeer.h"
#include "WindowHost.h"
#include "controls/TextField.h"
#include "lists/ScrollView.h"
#include "views/Window.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextDocument>
#include <QTextEdit>
#include <gtest/gtest.h>

namespace {

// Records what the view reports: two counters, and in texts a copy of the text at each change, so
// a test can check intermediate states as well as the last one.
struct CountingDelegate : kit::TextViewDelegate {
    int changes = 0;
    int selections = 0;
    QStringList texts;
    void textViewDidChange(kit::TextView& view) override
    {
        ++changes;
        texts << view.text();
    }
    void textViewDidChangeSelection(kit::TextView&) override { ++selections; }
};

// Ranges count UTF-16 code units, so the emoji takes two of the five. In {2, 10} the start is
// valid and the length is cut to 5 - 2 = 3. In {-3, 1} the start is raised to 0 and the length
// stays 1; it is not shortened by the part before the text.
TEST(TextViewModel, SelectionIsClampedIntoTheText)
{
    struct Case {
        kit::TextRange asked;
        kit::TextRange kept;
    };
    const Case cases[] = {
        {{10, 0}, {5, 0}}, // beyond the end: the end
        {{2, 10}, {2, 3}}, // a length past the end stops there
        {{-3, 1}, {0, 1}}, {{1, 2}, {1, 2}}, {{5, 0}, {5, 0}},
    };
    auto view = std::make_shared<kit::TextView>(QRectF(0, 0, 200, 100));
    view->setText(QStringLiteral("ab中\U0001F600")); // 5 code units
    // The same view serves all the cases, so each call must fully replace the range the previous
    // one left.
    for (const Case& c : cases) {
        view->setSelectedRange(c.asked);
        EXPECT_EQ(view->selectedRange(), c.kept) << c.asked.location << "," << c.asked.length;
    }
}

// Two ways into the model are told apart: the program's setters, which stay silent, and
// peerTextEdited, through which a native editor reports what the user did.
TEST(TextViewModel, ReplaceSelectionAndEditsTellTheDelegateOnlyForUserEdits)
{
    CountingDelegate delegate;
    auto view = std::make_shared<kit::TextView>(QRectF(0, 0, 200, 100));
    view->setDelegate(&delegate);
    view->setText(QStringLiteral("hello world"));
    // Setting the text leaves the caret at its end, here 11 units in.
    EXPECT_EQ(view->selectedRange(), (kit::TextRange{11, 0}));
    view->setSelectedRange({6, 5});
    // Five selected units become three, and the caret lands after the inserted text: 6 + 3 = 9.
    view->replaceSelection(QStringLiteral("#t#"));
    EXPECT_EQ(view->text(), QStringLiteral("hello #t#"));
    EXPECT_EQ(view->selectedRange(), (kit::TextRange{9, 0}));
    EXPECT_EQ(delegate.changes, 0);

    view->peerTextEdited(QStringLiteral("hello #t#!"), {10, 0});
    view->peerTextEdited(QStringLiteral("hello #t#!"), {3, 0}); // the caret moved, the text did not
    EXPECT_EQ(delegate.changes, 1);
    // The total covers the whole test: one for each peerTextEdited call, so the earlier setText,
    // setSelectedRange and replaceSelection must have added none.
    EXPECT_EQ(delegate.selections, 2);
}

// The two editors are of different classes but share one window, and the focus goes there and
// back, so each class must take it from the other.
TEST(TextViewModel, OneEditorHasTheKeyboard)
{
    kit::Window window;
    auto view = std::make_shared<kit::TextView>(QRectF(0, 0, 200, 100));
    auto field = std::make_shared<kit::TextField>(QRectF(0, 120, 200, 30));
    window.addSubview(view);
    window.addSubview(field);
    view->becomeFirstResponder();
    EXPECT_TRUE(view->isFirstResponder());
    field->becomeFirstResponder();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(view->isFirstResponder());
    view->becomeFirstResponder();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(view->isFirstResponder());
    view->resignFirstResponder();
    EXPECT_FALSE(view->isFirstResponder());
}

// Puts a text view into a shown window host and digs out the QTextEdit behind it, so tests can
// send Qt events to the editor and read the result from the model, or the other way round.
class TextEditPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<kit::qt::WindowHost>(window);
        host->show();
        host->activateWindow();
        view = std::make_shared<kit::TextView>(QRectF(70, 60, 530, 124));
        view->setDelegate(&delegate);
        window->addSubview(view);
        // The peer is looked up only after the scene is synced and events have run, because the
        // view was added to a window that was already on show.
        host->syncScene();
        QApplication::processEvents();
        auto* peer = dynamic_cast<kit::qt::TextEditPeer*>(view->peer().get());
        // A fatal failure in SetUp keeps the test body from running, so the tests can use edit
        // without a null check.
        ASSERT_NE(peer, nullptr);
        edit = peer->textEdit();
    }
    void TearDown() override
    {
        // The delegate is declared after the view and so destroyed before it; detaching it here
        // keeps the view from holding a pointer to a dead object.
        view->setDelegate(nullptr);
        host.reset();
        // The factories are static and outlive the fixture, so they are emptied to keep them from
        // reaching later tests.
        kit::TextView::setPeerFactory({});
        kit::TextField::setPeerFactory({});
        QApplication::processEvents();
    }
    QTextDocument& document() { return *edit->document(); }

    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::unique_ptr<kit::qt::WindowHost> host;
    kit::TextViewPtr view;
    CountingDelegate delegate;
    QTextEdit* edit = nullptr;
};

TEST_F(TextEditPeerTest, TypingReachesTheModelWithTheCaret)
{
    EXPECT_EQ(edit->parentWidget(), host.get());
    EXPECT_EQ(edit->geometry(), QRect(70, 60, 530, 124));
    view->becomeFirstResponder();
    EXPECT_EQ(host->focusWidget(), edit);
    // The events carry text but no key code, so the editor inserts the text itself. sendEvent
    // returns after delivery, so the model can be read without running the event loop.
    for (const QString& key : {QStringLiteral("a"), QStringLiteral("b")}) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, key);
        QApplication::sendEvent(edit, &press);
    }
    QKeyEvent left(QEvent::KeyPress, Qt::Key_Left, Qt::NoModifier);
    QApplication::sendEvent(edit, &left);
    EXPECT_EQ(view->text(), QStringLiteral("ab"));
    EXPECT_EQ(view->selectedRange(), (kit::TextRange{1, 0}));
    // One report per typed letter; the Left key moves the caret from 2 to 1 and adds no text
    // change.
    EXPECT_EQ(delegate.texts, (QStringList{QStringLiteral("a"), QStringLiteral("ab")}));

    // The model's selection shows in the editor.
    view->setSelectedRange({0, 2});
    EXPECT_EQ(edit->textCursor().selectedText(), QStringLiteral("ab"));
}

// Composing text is shown by the editor but must stay out of the model until it is committed. The
// single change counted at the end is the commit, placed after the existing character because
// setText left the caret there.
TEST_F(TextEditPeerTest, UnfinishedInputMethodTextIsNotText)
{
    view->setText(QStringLiteral("我"));
    view->becomeFirstResponder();
    QInputMethodEvent composing(QStringLiteral("ni"), {});
    QApplication::sendEvent(edit, &composing);
    EXPECT_EQ(view->text(), QStringLiteral("我"));
    EXPECT_EQ(delegate.changes, 0);

    QInputMethodEvent commit;
    commit.setCommitString(QStringLiteral("你"));
    QApplication::sendEvent(edit, &commit);
    EXPECT_EQ(view->text(), QStringLiteral("我你"));
    EXPECT_EQ(delegate.changes, 1);
}

TEST_F(TextEditPeerTest, PrivateUseEmojiShowAsEmojiAndStayInTheText)
{
    const QString text = QStringLiteral("好\uE415ok\uE056");
    view->setText(text);
    // One document character per code unit, the emoji as objects.
    EXPECT_EQ(document().characterCount() - 1, text.size());
    EXPECT_EQ(document().characterAt(1), QChar::ObjectReplacementCharacter);
    EXPECT_EQ(document().characterAt(4), QChar::ObjectReplacementCharacter);
    EXPECT_EQ(kit::qt::TextEditPeer::modelText(document()), text);

    // Typed or pasted as code points, they read back unchanged and are shown as objects soon.
    view->becomeFirstResponder();
    edit->moveCursor(QTextCursor::End);
    // The first check comes before the event loop runs, while the plain code point may still be in
    // the document; the second comes after the swap to an object. The model must read the same
    // both times.
    edit->insertPlainText(QStringLiteral("\uE40A"));
    EXPECT_EQ(view->text(), text + QStringLiteral("\uE40A"));
    QApplication::processEvents();
    EXPECT_EQ(document().characterAt(5), QChar::ObjectReplacementCharacter);
    EXPECT_EQ(view->text(), text + QStringLiteral("\uE40A"));
    // The swap must not move the caret: five units plus the inserted one give 6.
    EXPECT_EQ(view->selectedRange(), (kit::TextRange{6, 0}));

    // A copy holds the code points.
    edit->selectAll();
    edit->copy();
    EXPECT_EQ(QApplication::clipboard()->text(), text + QStringLiteral("\uE40A"));

    // And the editor draws them in colour.
    view->setText(QStringLiteral("\uE415\uE415\uE415"));
    QApplication::processEvents();
    EXPECT_TRUE(testsupport::hasColour(edit->grab().toImage()));
}

TEST_F(TextEditPeerTest, LineBreaksAreTextLineBreaks)
{
    view->setText(QStringLiteral("one\ntwo"));
    EXPECT_EQ(document().blockCount(), 2);
    view->becomeFirstResponder();
    edit->moveCursor(QTextCursor::End);
    // QTextEdit answers Shift+Return with a line separator character, not a new block, yet the
    // model must hold a plain newline. The caret then stands at 4 + 4 = 8.
    QKeyEvent shiftReturn(QEvent::KeyPress, Qt::Key_Return, Qt::ShiftModifier);
    QApplication::sendEvent(edit, &shiftReturn);
    EXPECT_EQ(view->text(), QStringLiteral("one\ntwo\n"));
    EXPECT_EQ(view->selectedRange(), (kit::TextRange{8, 0}));
}

TEST_F(TextEditPeerTest, TheWheelScrollsInsideALongText)
{
    view->setText(QStringLiteral("short"));
    host->syncScene();
    const QPointF over(300, 120);
    // The point lies inside the view's frame, but a short text has nothing to scroll, so the wheel
    // must be reported as not taken.
    EXPECT_FALSE(kit::ScrollView::deliverWheel(*window, over, QPointF(0, 40)));

    QStringList lines;
    for (int i = 0; i < 40; ++i)
        lines << QStringLiteral("第%1行").arg(i);
    view->setText(lines.join(QLatin1Char('\n')));
    QApplication::processEvents();
    // The caret is moved to the start so that the scroll position begins at 0, whatever setText
    // left; the later comparison needs that base.
    edit->moveCursor(QTextCursor::Start);
    EXPECT_EQ(edit->verticalScrollBar()->value(), 0);
    EXPECT_TRUE(kit::ScrollView::deliverWheel(*window, over, QPointF(0, 40)));
    EXPECT_GT(edit->verticalScrollBar()->value(), 0);
}

} // namespace
