// The native editor of a text field in a real (offscreen) window host.
#include "LineEditPeer.h"
#include "WindowHost.h"
#include "controls/TextField.h"
#include "views/Window.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <gtest/gtest.h>

namespace {

class LineEditPeerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        host = std::make_unique<kit::qt::WindowHost>(window);
        host->show();
        host->activateWindow();
        QApplication::processEvents();
    }
    void TearDown() override
    {
        host.reset();
        kit::TextField::setPeerFactory({});
        QApplication::processEvents();
    }
    QLineEdit* editorOf(const kit::TextFieldPtr& field)
    {
        host->syncScene();
        QApplication::processEvents();
        auto* peer = dynamic_cast<kit::qt::LineEditPeer*>(field->peer().get());
        return peer ? peer->lineEdit() : nullptr;
    }
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::unique_ptr<kit::qt::WindowHost> host;
};

TEST_F(LineEditPeerTest, EditorFollowsTheFieldAndReportsTyping)
{
    auto field = std::make_shared<kit::TextField>(QRectF(108, 27, 145, 21));
    field->setText(QStringLiteral("demo"));
    window->addSubview(field);
    QLineEdit* edit = editorOf(field);
    ASSERT_NE(edit, nullptr);
    EXPECT_EQ(edit->parentWidget(), host.get());
    EXPECT_EQ(edit->geometry(), QRect(108, 27, 145, 21));
    EXPECT_TRUE(edit->isVisible());
    EXPECT_EQ(edit->text(), QStringLiteral("demo"));

    // What the user types (an input method's commit included) reaches the model.
    edit->setText(QStringLiteral("演示用户"));
    EXPECT_EQ(field->text(), QStringLiteral("演示用户"));

    field->setSecureTextEntry(true);
    EXPECT_EQ(edit->echoMode(), QLineEdit::Password);
}

TEST_F(LineEditPeerTest, AFieldNotBeingEditedShowsItsTextFromTheStart)
{
    // Wider than the field: the editor scrolls to wherever its caret is.
    const QString address = QStringLiteral("demo@corvane.test.example");
    auto field = std::make_shared<kit::TextField>(QRectF(108, 27, 145, 21));
    window->addSubview(field);
    QLineEdit* edit = editorOf(field);
    ASSERT_NE(edit, nullptr);
    ASSERT_GT(edit->fontMetrics().horizontalAdvance(address), 145);

    // Typed while editing: the caret stays at the end, where the user typed.
    field->becomeFirstResponder();
    edit->setText(address);
    EXPECT_EQ(edit->cursorPosition(), address.size());
    // Editing ends: the text shows from its first letter.
    field->resignFirstResponder();
    EXPECT_EQ(edit->cursorPosition(), 0);

    // Given by the program while nobody edits it.
    field->setText(address + QStringLiteral(".cn"));
    EXPECT_EQ(edit->cursorPosition(), 0);
}

TEST_F(LineEditPeerTest, ClearButtonOnlyWhileEditing)
{
    auto field = std::make_shared<kit::TextField>(QRectF(10, 10, 145, 21));
    field->setClearButtonMode(kit::TextFieldViewMode::WhileEditing);
    window->addSubview(field);
    QLineEdit* edit = editorOf(field);
    ASSERT_NE(edit, nullptr);
    EXPECT_FALSE(edit->isClearButtonEnabled());
    field->becomeFirstResponder();
    EXPECT_TRUE(edit->isClearButtonEnabled());
    field->resignFirstResponder();
    EXPECT_FALSE(edit->isClearButtonEnabled());
}

TEST_F(LineEditPeerTest, ReturnKeyInTheEditorEndsEditingWithTheAction)
{
    auto field = std::make_shared<kit::TextField>(QRectF(10, 10, 145, 21));
    int exits = 0;
    field->addTarget(
        nullptr, [&](kit::Control*) { ++exits; }, kit::ControlEventEditingDidEndOnExit);
    window->addSubview(field);
    QLineEdit* edit = editorOf(field);
    ASSERT_NE(edit, nullptr);
    field->becomeFirstResponder();
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(edit, &press);
    EXPECT_EQ(exits, 1);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(LineEditPeerTest, PendingFocusReachesTheEditorOnceShown)
{
    auto form = std::make_shared<kit::View>(QRectF(0, 0, 400, 300));
    auto field = std::make_shared<kit::TextField>(QRectF(10, 10, 145, 21));
    form->addSubview(field);
    field->becomeFirstResponder();
    window->addSubview(form);
    QLineEdit* edit = editorOf(field);
    ASSERT_NE(edit, nullptr);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(host->focusWidget(), edit);
}

TEST_F(LineEditPeerTest, ClickIntoTheEditorThroughTheWindowGivesTheFocus)
{
    auto field = std::make_shared<kit::TextField>(QRectF(10, 10, 145, 21));
    window->addSubview(field);
    QLineEdit* edit = editorOf(field);
    ASSERT_NE(edit, nullptr);
    window->touchBegan(QPointF(20, 20), 0);
    window->touchEnded(QPointF(20, 20), 0.05);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_EQ(host->focusWidget(), edit);
}

// An active window hands its first editor the focus on its own (the compose panel's editor
// waits behind the timelines): an editor nobody asked to focus gives it back, so no caret blinks
// and no key lands in a hidden editor; the focus of the field being edited comes back with the
// window.
TEST_F(LineEditPeerTest, OnlyTheFieldBeingEditedKeepsTheFocusTheWindowGives)
{
    auto field = std::make_shared<kit::TextField>(QRectF(10, 10, 145, 21));
    window->addSubview(field);
    QLineEdit* edit = editorOf(field);
    ASSERT_NE(edit, nullptr);
    edit->setFocus(Qt::ActiveWindowFocusReason);
    QApplication::processEvents();
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_FALSE(edit->hasFocus());

    field->becomeFirstResponder();
    host->setFocus(Qt::ActiveWindowFocusReason);
    edit->setFocus(Qt::ActiveWindowFocusReason);
    QApplication::processEvents();
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_TRUE(edit->hasFocus());
}

TEST_F(LineEditPeerTest, EditorGoesAwayWithTheField)
{
    auto field = std::make_shared<kit::TextField>(QRectF(10, 10, 145, 21));
    window->addSubview(field);
    QPointer<QLineEdit> edit = editorOf(field);
    ASSERT_TRUE(edit);
    field->removeFromSuperview();
    QApplication::processEvents();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(edit.isNull());
    EXPECT_EQ(field->peer(), nullptr);
}

} // namespace
