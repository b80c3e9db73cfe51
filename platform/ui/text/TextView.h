#pragma once
// A multi-line text editor. The model (text, selection, font, keyboard focus) lives here; the
// backend shows it as a native editor placed at the view's frame, which brings the desktop's
// typing, selection, clipboard, input methods and scrolling inside. Without a backend (tests) the
// model works alone.
//
// Positions and ranges count UTF-16 code units of text(). A selection set beyond the end of the
// text is taken as the end. The editor reports committed text only: an input method's unfinished
// composition is not yet text, so it neither changes text() nor calls textViewDidChange.
// The service's private-use emoji show as their emoji in the editor while text() keeps them.
#include "text/Font.h"
#include "text/NativeEditor.h"
#include <functional>

namespace kit {

class TextView;
using TextViewPtr = std::shared_ptr<TextView>;

struct TextRange {
    int location = 0;
    int length = 0;
    int end() const { return location + length; }
    friend bool operator==(const TextRange& a, const TextRange& b)
    {
        return a.location == b.location && a.length == b.length;
    }
};

class TextViewDelegate {
public:
    virtual ~TextViewDelegate() = default;
    virtual bool textViewShouldBeginEditing(TextView& textView)
    {
        (void)textView;
        return true;
    }
    virtual void textViewDidBeginEditing(TextView& textView) { (void)textView; }
    virtual void textViewDidEndEditing(TextView& textView) { (void)textView; }
    // After every edit of the user (never for setText).
    virtual void textViewDidChange(TextView& textView) { (void)textView; }
    virtual void textViewDidChangeSelection(TextView& textView) { (void)textView; }
};

// The editor side of the backend's peer of one text view.
class TextViewPeer {
public:
    virtual ~TextViewPeer() = default;
    // Text, selection or options changed in the model.
    virtual void update(const TextView& textView) = 0;
    virtual void setFocused(bool focused) = 0;
};

class TextView : public View, public TextEditorOwner {
public:
    using PeerFactory = std::function<std::shared_ptr<NativePeer>(TextView& textView)>;

    explicit TextView(const QRectF& frame = QRectF());
    ~TextView() override;

    const QString& text() const { return m_text; }
    // Replaces the text; the caret goes to its end. No delegate call.
    void setText(const QString& text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    bool isEditable() const { return m_editable; }
    void setEditable(bool editable);

    TextRange selectedRange() const { return m_selection; }
    // Clamped into the text (a start beyond the end is the end).
    void setSelectedRange(const TextRange& range);
    // Replaces the selection with `text` and puts the caret after it (no delegate call).
    void replaceSelection(const QString& text);

    TextViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(TextViewDelegate* delegate) { m_delegate = delegate; }

    // Keyboard focus (shared with the text fields: one editor has the keyboard).
    bool becomeFirstResponder() override;
    bool resignFirstResponder() override;
    bool isFirstResponder() const override { return m_focused; }
    bool acceptsKeyboardFocus() const override { return isEditable(); }
    bool hasPendingFocusRequest() const { return m_native.isFocusPending(); }

    // What the user does, as the editor reports it (tests call these to type).
    void peerTextEdited(const QString& text, const TextRange& selection);
    void peerSelectionChanged(const TextRange& selection);

    const std::shared_ptr<NativeView>& editorView() const { return m_native.view(); }
    const std::shared_ptr<NativePeer>& peer() const { return m_native.peer(); }
    static void setPeerFactory(PeerFactory factory);

    ViewPtr hitTest(const QPointF& point, const Event* event) override;
    void didMoveToWindow() override;
    void drawRect(Painter& painter, const QRectF& rect) override;

private:
    TextRange clamped(const TextRange& range) const;
    void takeFocus();
    void optionsChanged();
    TextViewPeer* editor() const { return dynamic_cast<TextViewPeer*>(m_native.peer().get()); }

    QString m_text;
    TextRange m_selection;
    Font m_font = Font::systemFontOfSize(17);
    Color m_textColor = Color::blackColor();
    bool m_editable = true;
    bool m_focused = false;
    TextViewDelegate* m_delegate = nullptr;
    NativeEditor m_native;
};

} // namespace kit
