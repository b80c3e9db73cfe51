#pragma once
// A one-line text field. The model (text, options, keyboard focus) lives here; the backend shows
// it as a native line editor placed at the field's frame, so typing, selection and input methods
// (Chinese included) are the desktop's own. Without a backend (tests) the model works alone.
//
// Keyboard focus: at most one field is the first responder. A focus request made while the field
// is not in a window is kept and honoured when the field reaches one. The return key sends the
// EditingDidEndOnExit actions and then the field gives up the focus; without such an action the
// return key does nothing.
#include "controls/Control.h"
#include "text/Font.h"
#include "text/NativeEditor.h"
#include "text/Text.h"
#include <functional>

namespace kit {

enum class TextFieldViewMode { Never, WhileEditing, UnlessEditing, Always };
enum class TextBorderStyle { None, Line, Bezel, RoundedRect };
// Accepted for the model; the desktop keyboard has one return key and one layout.
enum class ReturnKeyType { Default, Go, Next, Search, Send, Done };
enum class KeyboardType { Default, ASCIICapable, NumbersAndPunctuation, URL, NumberPad, EmailAddress };
enum class TextAutocorrectionType { Default, No, Yes };
enum class TextAutocapitalizationType { None, Words, Sentences, AllCharacters };

class TextField;
using TextFieldPtr = std::shared_ptr<TextField>;

// The editor side of the backend's peer of one field (the peer is also the field's NativePeer).
// It reads the field's options in update() and reports the user's edits back through the
// field's peer...() calls.
class TextFieldPeer {
public:
    virtual ~TextFieldPeer() = default;
    // The field's text or options changed.
    virtual void update(const TextField& field) = 0;
    // Takes (true) or gives up (false) the keyboard focus.
    virtual void setFocused(bool focused) = 0;
};

class TextField : public Control, public TextEditorOwner {
public:
    // Makes the native peer of a field; it must also be a TextFieldPeer.
    using PeerFactory = std::function<std::shared_ptr<NativePeer>(TextField& field)>;

    explicit TextField(const QRectF& frame = QRectF());
    ~TextField() override;

    const QString& text() const { return m_text; }
    void setText(const QString& text);
    const QString& placeholder() const { return m_placeholder; }
    void setPlaceholder(const QString& placeholder);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_alignment; }
    void setTextAlignment(TextAlignment alignment);
    TextBorderStyle borderStyle() const { return m_borderStyle; }
    void setBorderStyle(TextBorderStyle style);
    bool isSecureTextEntry() const { return m_secure; }
    void setSecureTextEntry(bool secure);
    TextFieldViewMode clearButtonMode() const { return m_clearButtonMode; }
    void setClearButtonMode(TextFieldViewMode mode);
    // Whether the clear button shows now (it needs text, and the mode must allow it).
    bool isClearButtonShown() const;
    ReturnKeyType returnKeyType() const { return m_returnKeyType; }
    void setReturnKeyType(ReturnKeyType type) { m_returnKeyType = type; }
    KeyboardType keyboardType() const { return m_keyboardType; }
    void setKeyboardType(KeyboardType type);
    TextAutocorrectionType autocorrectionType() const { return m_autocorrection; }
    void setAutocorrectionType(TextAutocorrectionType type);
    TextAutocapitalizationType autocapitalizationType() const { return m_autocapitalization; }
    void setAutocapitalizationType(TextAutocapitalizationType type);
    void setEnabled(bool enabled) override;

    // Keyboard focus.
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return s_firstResponder == this; }
    bool acceptsKeyboardFocus() const override { return isEnabled(); }
    bool isEditing() const { return isFirstResponder(); }
    // A request made before the field was in a window, waiting for it.
    bool hasPendingFocusRequest() const { return m_native.isFocusPending(); }
    static TextField* currentFirstResponder() { return s_firstResponder; }

    // What the user does, as the editor reports it (tests call these to type).
    void peerTextEdited(const QString& text);
    void peerReturnPressed();

    // The editor view that hosts the backend's peer (fills the field).
    const std::shared_ptr<NativeView>& editorView() const { return m_native.view(); }
    const std::shared_ptr<NativePeer>& peer() const { return m_native.peer(); }
    TextFieldPeer* editor() const { return dynamic_cast<TextFieldPeer*>(m_native.peer().get()); }

    // Installed by the backend: makes the editor of a field that reaches a window.
    static void setPeerFactory(PeerFactory factory);

    ViewPtr hitTest(const QPointF& point, const Event* event) override;
    void didMoveToWindow() override;
    void drawRect(Painter& painter, const QRectF& rect) override;

private:
    void takeFocus();
    void optionsChanged();

    static TextField* s_firstResponder;
    QString m_text;
    QString m_placeholder;
    Font m_font = Font::systemFontOfSize(17);
    Color m_textColor = Color::blackColor();
    TextAlignment m_alignment = TextAlignment::Left;
    TextBorderStyle m_borderStyle = TextBorderStyle::None;
    bool m_secure = false;
    TextFieldViewMode m_clearButtonMode = TextFieldViewMode::Never;
    ReturnKeyType m_returnKeyType = ReturnKeyType::Default;
    KeyboardType m_keyboardType = KeyboardType::Default;
    TextAutocorrectionType m_autocorrection = TextAutocorrectionType::Default;
    TextAutocapitalizationType m_autocapitalization = TextAutocapitalizationType::Sentences;
    NativeEditor m_native;
};

} // namespace kit
