#include "LineEditPeer.h"

#include <QLineEdit>
#include <QPalette>

namespace kit::qt {

namespace {

Qt::Alignment qtAlignment(kit::TextAlignment alignment)
{
    // Left leaves the switch by break, so it shares the final return with any value not listed.
    switch (alignment) {
    case kit::TextAlignment::Center: return Qt::AlignHCenter | Qt::AlignVCenter;
    case kit::TextAlignment::Right: return Qt::AlignRight | Qt::AlignVCenter;
    case kit::TextAlignment::Left: break;
    }
    return Qt::AlignLeft | Qt::AlignVCenter;
}

Qt::InputMethodHints inputHints(const kit::TextField& field)
{
    // The hints add up, while the keyboard type contributes at most one of them.
    Qt::InputMethodHints hints = Qt::ImhNone;
    if (field.isSecureTextEntry())
        hints |= Qt::ImhHiddenText | Qt::ImhSensitiveData | Qt::ImhNoPredictiveText;
    if (field.keyboardType() == kit::KeyboardType::EmailAddress)
        hints |= Qt::ImhEmailCharactersOnly;
    else if (field.keyboardType() == kit::KeyboardType::URL)
        hints |= Qt::ImhUrlCharactersOnly;
    if (field.autocorrectionType() == kit::TextAutocorrectionType::No)
        hints |= Qt::ImhNoPredictiveText;
    if (field.autocapitalizationType() == kit::TextAutocapitalizationType::None)
        hints |= Qt::ImhNoAutoUppercase;
    return hints;
}

} // namespace

LineEditPeer::LineEditPeer(kit::TextField& field) : NativeTextPeer(new QLineEdit, field)
{
    QLineEdit* edit = lineEdit();
    // textChanged rather than textEdited: the clear button changes the text too.
    connect(edit, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (m_updating)
            return;
        if (auto f = this->field())
            f->peerTextEdited(text);
    });
    connect(edit, &QLineEdit::returnPressed, this, [this] {
        if (auto f = this->field())
            f->peerReturnPressed();
    });
}

LineEditPeer::~LineEditPeer() = default;

QLineEdit* LineEditPeer::lineEdit() const { return static_cast<QLineEdit*>(widget()); }

void LineEditPeer::update(const kit::TextField& field)
{
    QLineEdit* edit = lineEdit();
    if (!edit)
        return;
    m_updating = true;
    if (edit->text() != field.text())
        edit->setText(field.text());
    edit->setPlaceholderText(field.placeholder());
    edit->setEchoMode(field.isSecureTextEntry() ? QLineEdit::Password : QLineEdit::Normal);
    const bool editing = field.isEditing();
    const auto mode = field.clearButtonMode();
    edit->setClearButtonEnabled(mode == kit::TextFieldViewMode::Always ||
                                (mode == kit::TextFieldViewMode::WhileEditing && editing) ||
                                (mode == kit::TextFieldViewMode::UnlessEditing && !editing));
    edit->setFont(field.font().qfont());
    edit->setAlignment(qtAlignment(field.textAlignment()));
    edit->setEnabled(field.isEnabled());
    edit->setInputMethodHints(inputHints(field));
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, field.textColor().qcolor());
    edit->setPalette(palette);
    const bool framed = field.borderStyle() != kit::TextBorderStyle::None;
    edit->setFrame(framed);
    // A borderless field shows what is drawn under it (a form's own field backgrounds).
    const QString style =
        framed ? QString() : QStringLiteral("QLineEdit { background: transparent; border: none; padding: 0; }");
    if (edit->styleSheet() != style)
        edit->setStyleSheet(style);
    // A field that is not being edited shows its text from the start, as a native field does
    // (the editor would keep it scrolled to where the caret was, cutting off the first letters).
    if (!editing)
        edit->setCursorPosition(0);
    m_updating = false;
}

void LineEditPeer::setFocused(bool focused)
{
    // update() follows because the clear button and the caret reset depend on isEditing().
    moveFocus(focused);
    if (auto f = field())
        update(*f);
}

void installTextFieldEditors()
{
    kit::TextField::setPeerFactory([](kit::TextField& field) -> std::shared_ptr<kit::NativePeer> {
        return std::make_shared<LineEditPeer>(field);
    });
}

} // namespace kit::qt
