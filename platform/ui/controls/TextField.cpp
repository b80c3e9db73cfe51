#include "controls/TextField.h"

#include "controls/KeyboardFocus.h"
#include "views/Painter.h"
#include "views/Window.h"

namespace kit {

namespace {

TextField::PeerFactory& peerFactory()
{
    static TextField::PeerFactory factory;
    return factory;
}

} // namespace

TextField* TextField::s_firstResponder = nullptr;

TextField::TextField(const QRectF& frame) : Control(frame), m_native(*this, *this, [this] { return isEnabled(); })
{
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
}

TextField::~TextField()
{
    // Focus is dropped without an EditingDidEnd event. Both records must go, since KeyboardFocus
    // holds a callback that captures this field.
    if (s_firstResponder == this)
        s_firstResponder = nullptr;
    KeyboardFocus::release(this);
}

void TextField::setPeerFactory(PeerFactory factory) { peerFactory() = std::move(factory); }

void TextField::setText(const QString& text)
{
    // Text set by code sends no EditingChanged; only peerTextEdited does.
    if (text == m_text)
        return;
    m_text = text;
    optionsChanged();
}

void TextField::setPlaceholder(const QString& placeholder)
{
    m_placeholder = placeholder;
    optionsChanged();
}

void TextField::setFont(const Font& font)
{
    m_font = font;
    optionsChanged();
}

void TextField::setTextColor(const Color& color)
{
    m_textColor = color;
    optionsChanged();
}

void TextField::setTextAlignment(TextAlignment alignment)
{
    m_alignment = alignment;
    optionsChanged();
}

void TextField::setBorderStyle(TextBorderStyle style)
{
    m_borderStyle = style;
    optionsChanged();
}

void TextField::setSecureTextEntry(bool secure)
{
    m_secure = secure;
    optionsChanged();
}

void TextField::setClearButtonMode(TextFieldViewMode mode)
{
    m_clearButtonMode = mode;
    optionsChanged();
}

bool TextField::isClearButtonShown() const
{
    if (m_text.isEmpty())
        return false;
    switch (m_clearButtonMode) {
    case TextFieldViewMode::Never: return false;
    case TextFieldViewMode::WhileEditing: return isEditing();
    case TextFieldViewMode::UnlessEditing: return !isEditing();
    case TextFieldViewMode::Always: return true;
    }
    return false;
}

void TextField::setKeyboardType(KeyboardType type)
{
    m_keyboardType = type;
    optionsChanged();
}

void TextField::setAutocorrectionType(TextAutocorrectionType type)
{
    m_autocorrection = type;
    optionsChanged();
}

void TextField::setAutocapitalizationType(TextAutocapitalizationType type)
{
    m_autocapitalization = type;
    optionsChanged();
}

void TextField::setEnabled(bool enabled)
{
    Control::setEnabled(enabled);
    // Also cancels a focus request that is still waiting for a window.
    if (!enabled)
        resignFirstResponder();
    optionsChanged();
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    // Answers true although the focus is only noted; EditingDidBegin follows when takeFocus runs.
    if (!window()) {
        // Kept until the field is shown (a form builds its fields before it is on screen).
        m_native.setFocusPending(true);
        return true;
    }
    takeFocus();
    return true;
}

void TextField::takeFocus()
{
    m_native.setFocusPending(false);
    // Whoever has the keyboard now (another field, a text view) gives it up.
    KeyboardFocus::take(this, [this] { resignFirstResponder(); });
    // Set only after the take above. The previous field's resign checks s_firstResponder, so
    // changing it earlier would make that field return early, without its EditingDidEnd. In this
    // order the old field's end comes before the new field's begin.
    s_firstResponder = this;
    if (TextFieldPeer* e = editor())
        e->setFocused(true);
    optionsChanged();
    sendActionsForControlEvents(ControlEventEditingDidBegin);
}

bool TextField::resignFirstResponder()
{
    m_native.setFocusPending(false);
    if (!isFirstResponder())
        return true;
    // Cleared before the editor and the actions are told, so a nested call to resign stops at the
    // check above and EditingDidEnd is not sent twice.
    s_firstResponder = nullptr;
    KeyboardFocus::release(this);
    if (TextFieldPeer* e = editor())
        e->setFocused(false);
    optionsChanged();
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    return true;
}

void TextField::peerTextEdited(const QString& text)
{
    // An editor that reports back the text it was just given stops here, with no event and no
    // further update.
    if (text == m_text)
        return;
    m_text = text;
    optionsChanged();
    sendActionsForControlEvents(ControlEventEditingChanged);
}

void TextField::peerReturnPressed()
{
    if (!isFirstResponder())
        return;
    // Keep the field alive through actions that may drop the last reference to it.
    ViewPtr keep = sharedSelf();
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    // Does nothing more if an action has already moved the focus elsewhere.
    resignFirstResponder();
}

ViewPtr TextField::hitTest(const QPointF& point, const Event* event) { return m_native.hitTest(*this, point, event); }

void TextField::didMoveToWindow()
{
    Control::didMoveToWindow();
    // Hands over three things: whether there is a window, how to make and first fill the editor,
    // and what to run for a focus request that was kept.
    m_native.ownerMovedToWindow(
        window() != nullptr,
        editorMaker<TextFieldPeer>(peerFactory(), *this, [this](TextFieldPeer& editor) { editor.update(*this); }),
        [this] { takeFocus(); });
}

void TextField::optionsChanged()
{
    if (TextFieldPeer* e = editor())
        e->update(*this);
    setNeedsDisplay();
}

void TextField::drawRect(Painter& painter, const QRectF& rect)
{
    Control::drawRect(painter, rect);
    if (peer())
        return; // the native editor shows the text
    // Without an editor (no backend) the field draws its own text, masked when secure.
    const bool placeholder = m_text.isEmpty();
    QString shown = placeholder ? m_placeholder : m_text;
    if (m_secure && !placeholder)
        shown = QString(m_text.size(), QChar(0x2022));
    if (shown.isEmpty())
        return;
    painter.save();
    painter.setFillColor(placeholder ? Color::colorWithWhite(0.7) : m_textColor);
    const QRectF box = bounds();
    const double lineHeight = m_font.lineHeight();
    const QRectF line(box.left(), box.top() + (box.height() - lineHeight) / 2, box.width(), lineHeight);
    drawInRect(shown, painter, line, m_font, LineBreakMode::TailTruncation, m_alignment);
    painter.restore();
}

} // namespace kit
