// The text field's model: focus, pending focus, the return key and its actions, without a backend.
#include "controls/TextField.h"
#include "views/Window.h"

#include <Clock.h>
#include <QStringList>
#include <gtest/gtest.h>

namespace {

// Drives text fields in a window with no native editor attached. The tests stand in for the editor
// by calling peerTextEdited and peerReturnPressed, and recordEvents turns the control events that
// follow into a list of words whose order can be compared. Focus is shared by all fields through
// currentFirstResponder, so giving it to one field takes it from another. A field outside a window
// can only hold a pending request, which is settled when it enters one.
class TextFieldModel : public ::testing::Test {
protected:
    // The factory is static and outlives a test, so it is emptied before each one.
    void SetUp() override { kit::TextField::setPeerFactory({}); }
    kit::ScopedManualClock time;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
};

// Records the editing events a field sends.
QStringList* recordEvents(kit::TextField& field)
{
    auto* events = new QStringList;
    const std::pair<unsigned, const char*> names[] = {
        {kit::ControlEventEditingDidBegin, "begin"},
        {kit::ControlEventEditingChanged, "changed"},
        {kit::ControlEventEditingDidEnd, "end"},
        {kit::ControlEventEditingDidEndOnExit, "exit"},
    };
    for (const auto& [event, name] : names) {
        const QString text = QString::fromLatin1(name);
        field.addTarget(
            events, [events, text](kit::Control*) { events->append(text); }, event);
    }
    return events;
}

TEST_F(TextFieldModel, OneFieldHoldsTheFocusAtATime)
{
    auto a = std::make_shared<kit::TextField>(QRectF(0, 0, 100, 21));
    auto b = std::make_shared<kit::TextField>(QRectF(0, 30, 100, 21));
    window->addSubview(a);
    window->addSubview(b);
    std::unique_ptr<QStringList> eventsA(recordEvents(*a));

    EXPECT_TRUE(a->becomeFirstResponder());
    EXPECT_TRUE(a->isFirstResponder());
    EXPECT_TRUE(b->becomeFirstResponder());
    EXPECT_FALSE(a->isFirstResponder());
    EXPECT_TRUE(b->isFirstResponder());
    EXPECT_EQ(kit::TextField::currentFirstResponder(), b.get());
    // Nobody resigned a: the "end" comes from b taking the focus.
    EXPECT_EQ(*eventsA, (QStringList{"begin", "end"}));
    b->resignFirstResponder();
    EXPECT_EQ(kit::TextField::currentFirstResponder(), nullptr);
}

TEST_F(TextFieldModel, FocusAskedBeforeTheFieldIsShownComesWhenItIs)
{
    auto form = std::make_shared<kit::View>(QRectF(0, 0, 300, 200));
    auto field = std::make_shared<kit::TextField>(QRectF(10, 10, 100, 21));
    form->addSubview(field);
    std::unique_ptr<QStringList> events(recordEvents(*field));

    // True here means the request was accepted, not that the field has the focus. No "begin" is
    // sent until the focus really arrives.
    EXPECT_TRUE(field->becomeFirstResponder());
    EXPECT_FALSE(field->isFirstResponder());
    EXPECT_TRUE(field->hasPendingFocusRequest());
    EXPECT_TRUE(events->isEmpty());

    // Only the parent form is added to the window; the field inside it must still notice and take
    // the focus.
    window->addSubview(form);
    EXPECT_TRUE(field->isFirstResponder());
    EXPECT_FALSE(field->hasPendingFocusRequest());
    EXPECT_EQ(*events, QStringList{"begin"});

    // Leaving the screen gives the focus up.
    form->removeFromSuperview();
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextFieldModel, ResigningBeforeShownCancelsThePendingRequest)
{
    auto field = std::make_shared<kit::TextField>(QRectF(10, 10, 100, 21));
    field->becomeFirstResponder();
    field->resignFirstResponder();
    window->addSubview(field);
    EXPECT_FALSE(field->isFirstResponder());
}

TEST_F(TextFieldModel, ReturnKeySendsTheExitActionThenEndsEditing)
{
    auto field = std::make_shared<kit::TextField>(QRectF(0, 0, 100, 21));
    auto next = std::make_shared<kit::TextField>(QRectF(0, 30, 100, 21));
    window->addSubview(field);
    window->addSubview(next);
    std::unique_ptr<QStringList> events(recordEvents(*field));
    // The action moves the focus on, as a form's return key does.
    field->addTarget(
        nullptr, [&](kit::Control*) { next->becomeFirstResponder(); }, kit::ControlEventEditingDidEndOnExit);

    field->becomeFirstResponder();
    field->peerTextEdited(QStringLiteral("demo@corvane.test"));
    field->peerReturnPressed();

    EXPECT_EQ(*events, (QStringList{"begin", "changed", "exit", "end"}));
    EXPECT_TRUE(next->isFirstResponder());
    EXPECT_EQ(field->text(), QStringLiteral("demo@corvane.test"));
}

TEST_F(TextFieldModel, ReturnKeyOfAFieldWithoutFocusDoesNothing)
{
    auto field = std::make_shared<kit::TextField>(QRectF(0, 0, 100, 21));
    window->addSubview(field);
    std::unique_ptr<QStringList> events(recordEvents(*field));
    field->peerReturnPressed();
    EXPECT_TRUE(events->isEmpty());
}

TEST_F(TextFieldModel, ClearButtonShowsOnlyAsTheModeSays)
{
    auto field = std::make_shared<kit::TextField>(QRectF(0, 0, 100, 21));
    window->addSubview(field);
    // The button needs both focus and text. The steps below go through neither, text alone, both,
    // and focus alone; only the third shows it.
    field->setClearButtonMode(kit::TextFieldViewMode::WhileEditing);
    EXPECT_FALSE(field->isClearButtonShown());
    field->setText(QStringLiteral("x"));
    EXPECT_FALSE(field->isClearButtonShown());
    field->becomeFirstResponder();
    EXPECT_TRUE(field->isClearButtonShown());
    field->setText(QString());
    EXPECT_FALSE(field->isClearButtonShown());
}

TEST_F(TextFieldModel, ATouchGivesTheFocusAndADisabledFieldTakesNone)
{
    auto field = std::make_shared<kit::TextField>(QRectF(50, 50, 100, 21));
    window->addSubview(field);
    window->touchBegan(QPointF(60, 60), 0);
    window->touchEnded(QPointF(60, 60), 0.05);
    EXPECT_TRUE(field->isFirstResponder());

    // Disabling a field that is being edited must take its focus at once, not merely refuse the
    // next touch.
    field->setEnabled(false);
    EXPECT_FALSE(field->isFirstResponder());
    window->touchBegan(QPointF(60, 60), 1);
    window->touchEnded(QPointF(60, 60), 1.05);
    EXPECT_FALSE(field->isFirstResponder());
}

} // namespace
