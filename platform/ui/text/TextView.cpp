#include "text/TextView.h"

#include "controls/KeyboardFocus.h"
#include "text/Text.h"
#include "views/Painter.h"
#include "views/Window.h"

#include <algorithm>

namespace kit {

namespace {

TextView::PeerFactory& peerFactory()
{
    static TextView::PeerFactory factory;
    return factory;
}

// Hosts the backend's editor and gives the text view the keyboard when it is touched (the
// native editor then places the caret itself).
class TextViewEditorView : public NativeView {
public:
    explicit TextViewEditorView(TextView& textView) : m_textView(textView) {}

    void touchesBegan(const Touch& touch, const Event* event) override
    {
        if (m_textView.isEditable())
            m_textView.becomeFirstResponder();
        NativeView::touchesBegan(touch, event);
    }

private:
    TextView& m_textView;
};

} // namespace

TextView::TextView(const QRectF& frame) : View(frame)
{
    setBackgroundColor(Color::whiteColor());
    m_editor = std::make_shared<TextViewEditorView>(*this);
    m_editor->setFrame(QRectF(QPointF(0, 0), frame.size()));
    m_editor->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_editor->setBackgroundColor(Color::clearColor());
    addSubview(m_editor);
}

TextView::~TextView()
{
    KeyboardFocus::release(this);
    if (m_editor)
        m_editor->setPeer(nullptr);
}

void TextView::setPeerFactory(PeerFactory factory) { peerFactory() = std::move(factory); }

TextRange TextView::clamped(const TextRange& range) const
{
    const int size = int(m_text.size());
    TextRange r;
    r.location = std::clamp(range.location, 0, size);
    r.length = std::clamp(range.length, 0, size - r.location);
    return r;
}

void TextView::setText(const QString& text)
{
    if (text == m_text && m_selection == TextRange{int(text.size()), 0})
        return;
    m_text = text;
    m_selection = TextRange{int(m_text.size()), 0};
    optionsChanged();
}

void TextView::setFont(const Font& font)
{
    m_font = font;
    optionsChanged();
}

void TextView::setTextColor(const Color& color)
{
    m_textColor = color;
    optionsChanged();
}

void TextView::setEditable(bool editable)
{
    m_editable = editable;
    if (!editable)
        resignFirstResponder();
    optionsChanged();
}

void TextView::setSelectedRange(const TextRange& range)
{
    const TextRange r = clamped(range);
    if (r == m_selection)
        return;
    m_selection = r;
    optionsChanged();
}

void TextView::replaceSelection(const QString& text)
{
    const TextRange r = clamped(m_selection);
    m_text.replace(r.location, r.length, text);
    m_selection = TextRange{r.location + int(text.size()), 0};
    optionsChanged();
}

bool TextView::becomeFirstResponder()
{
    if (m_focused)
        return true;
    if (m_delegate && !m_delegate->textViewShouldBeginEditing(*this))
        return false;
    if (!window()) {
        m_focusPending = true;
        return true;
    }
    takeFocus();
    return true;
}

void TextView::takeFocus()
{
    m_focusPending = false;
    KeyboardFocus::take(this, [this] { resignFirstResponder(); });
    m_focused = true;
    if (m_editorPeer)
        m_editorPeer->setFocused(true);
    if (m_delegate)
        m_delegate->textViewDidBeginEditing(*this);
}

bool TextView::resignFirstResponder()
{
    m_focusPending = false;
    if (!m_focused)
        return true;
    m_focused = false;
    KeyboardFocus::release(this);
    if (m_editorPeer)
        m_editorPeer->setFocused(false);
    if (m_delegate)
        m_delegate->textViewDidEndEditing(*this);
    return true;
}

void TextView::peerTextEdited(const QString& text, const TextRange& selection)
{
    const bool changed = text != m_text;
    m_text = text;
    const TextRange before = m_selection;
    m_selection = clamped(selection);
    if (!m_peer)
        setNeedsDisplay();
    // Keep the view alive through a delegate that may drop the last reference to it.
    ViewPtr keep = sharedSelf();
    if (changed && m_delegate)
        m_delegate->textViewDidChange(*this);
    if (!(before == m_selection) && m_delegate)
        m_delegate->textViewDidChangeSelection(*this);
}

void TextView::peerSelectionChanged(const TextRange& selection)
{
    const TextRange r = clamped(selection);
    if (r == m_selection)
        return;
    m_selection = r;
    if (m_delegate)
        m_delegate->textViewDidChangeSelection(*this);
}

void TextView::peerFocusChanged(bool focused)
{
    if (focused)
        becomeFirstResponder();
    else
        resignFirstResponder();
}

ViewPtr TextView::hitTest(const QPointF& point, const Event* event)
{
    if (isHidden() || !isUserInteractionEnabled() || alpha() < 0.01 || !pointInside(point, event))
        return nullptr;
    return m_editor;
}

void TextView::didMoveToWindow()
{
    View::didMoveToWindow();
    if (window()) {
        attachPeer();
        if (m_focusPending)
            takeFocus();
    } else {
        resignFirstResponder();
        detachPeer();
    }
}

void TextView::attachPeer()
{
    if (m_peer || !peerFactory())
        return;
    m_peer = peerFactory()(*this);
    m_editorPeer = dynamic_cast<TextViewPeer*>(m_peer.get());
    if (!m_editorPeer) {
        m_peer.reset();
        return;
    }
    m_editor->setPeer(m_peer);
    m_editorPeer->update(*this);
    if (m_focused)
        m_editorPeer->setFocused(true);
    setNeedsDisplay();
}

void TextView::detachPeer()
{
    if (!m_peer)
        return;
    m_editor->setPeer(nullptr);
    m_editorPeer = nullptr;
    m_peer.reset();
    setNeedsDisplay();
}

void TextView::optionsChanged()
{
    if (m_editorPeer)
        m_editorPeer->update(*this);
    setNeedsDisplay();
}

void TextView::drawRect(Painter& painter, const QRectF&)
{
    if (m_peer || m_text.isEmpty())
        return; // the native editor shows the text
    painter.save();
    painter.setFillColor(m_textColor);
    drawInRect(m_text, painter, bounds().adjusted(8, 8, -8, -8), m_font, LineBreakMode::WordWrap);
    painter.restore();
}

} // namespace kit
