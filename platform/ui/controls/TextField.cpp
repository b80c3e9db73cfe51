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

// The field's editor: hosts the backend's line editor and gives the field the focus when it is
// touched (the native editor then places the caret itself).
class TextFieldEditorView : public NativeView {
public:
    TextFieldEditorView(TextField& field) : m_field(field) {}

    void touchesBegan(const Touch& touch, const Event* event) override
    {
        if (m_field.isEnabled())
            m_field.becomeFirstResponder();
        NativeView::touchesBegan(touch, event);
    }

private:
    TextField& m_field;
};

} // namespace

TextField* TextField::s_firstResponder = nullptr;

TextField::TextField(const QRectF& frame) : Control(frame)
{
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
    m_editor = std::make_shared<TextFieldEditorView>(*this);
    m_editor->setFrame(QRectF(QPointF(0, 0), frame.size()));
    m_editor->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_editor->setBackgroundColor(Color::clearColor());
    m_editor->setOpaque(false);
    addSubview(m_editor);
}

TextField::~TextField()
{
    if (s_firstResponder == this)
        s_firstResponder = nullptr;
    KeyboardFocus::release(this);
    if (m_editor)
        m_editor->setPeer(nullptr);
}

void TextField::setPeerFactory(PeerFactory factory)
{
    peerFactory() = std::move(factory);
}

void TextField::setText(const QString& text)
{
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
    if (!enabled)
        resignFirstResponder();
    optionsChanged();
}

bool TextField::becomeFirstResponder()
{
    if (isFirstResponder())
        return true;
    if (!window()) {
        // Kept until the field is shown (a form builds its fields before it is on screen).
        m_focusPending = true;
        return true;
    }
    takeFocus();
    return true;
}

void TextField::takeFocus()
{
    m_focusPending = false;
    // Whoever has the keyboard now (another field, a text view) gives it up.
    KeyboardFocus::take(this, [this] { resignFirstResponder(); });
    s_firstResponder = this;
    if (m_editorPeer)
        m_editorPeer->setFocused(true);
    optionsChanged();
    sendActionsForControlEvents(ControlEventEditingDidBegin);
}

bool TextField::resignFirstResponder()
{
    m_focusPending = false;
    if (!isFirstResponder())
        return true;
    s_firstResponder = nullptr;
    KeyboardFocus::release(this);
    if (m_editorPeer)
        m_editorPeer->setFocused(false);
    optionsChanged();
    sendActionsForControlEvents(ControlEventEditingDidEnd);
    return true;
}

void TextField::peerTextEdited(const QString& text)
{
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
    resignFirstResponder();
}

void TextField::peerFocusChanged(bool focused)
{
    if (focused)
        becomeFirstResponder();
    else
        resignFirstResponder();
}

ViewPtr TextField::hitTest(const QPointF& point, const Event* event)
{
    if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01 || !pointInside(point, event))
        return nullptr;
    // The whole field is its editor, also where a subclass drew something over it.
    return m_editor;
}

void TextField::didMoveToWindow()
{
    Control::didMoveToWindow();
    if (window()) {
        attachPeer();
        if (m_focusPending)
            takeFocus();
    } else {
        // A field that left the screen gives up the focus, and its native editor goes away with
        // it (the backend only places editors of views that are in a window).
        resignFirstResponder();
        detachPeer();
    }
}

void TextField::attachPeer()
{
    if (m_peer || !peerFactory())
        return;
    m_peer = peerFactory()(*this);
    m_editorPeer = dynamic_cast<TextFieldPeer*>(m_peer.get());
    if (!m_editorPeer) {
        m_peer.reset();
        return;
    }
    m_editor->setPeer(m_peer);
    m_editorPeer->update(*this);
    setNeedsDisplay();
}

void TextField::detachPeer()
{
    if (!m_peer)
        return;
    m_editor->setPeer(nullptr);
    m_editorPeer = nullptr;
    m_peer.reset();
    setNeedsDisplay();
}

void TextField::optionsChanged()
{
    if (m_editorPeer)
        m_editorPeer->update(*this);
    setNeedsDisplay();
}

void TextField::drawRect(Painter& painter, const QRectF& rect)
{
    Control::drawRect(painter, rect);
    if (m_peer)
        return;  // the native editor shows the text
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
