#include "text/TextView.h"

#include "controls/KeyboardFocus.h"
#include "text/Text.h"
#include "views/Painter.h"
#include "views/Window.h"

#include <algorithm>

namespace kit {

namespace {

// editorMaker() keeps a reference to this object, so it must be a static and not a copy. A factory
// set later serves only editors made after that.
TextView::PeerFactory& peerFactory()
{
    static TextView::PeerFactory factory;
    return factory;
}

} // namespace

TextView::TextView(const QRectF& frame) : View(frame), m_native(*this, *this, [this] { return isEditable(); })
{
    setBackgroundColor(Color::whiteColor());
}

// The callback given to KeyboardFocus::take() captures this view, so the registration must not
// outlast it.
TextView::~TextView() { KeyboardFocus::release(this); }

void TextView::setPeerFactory(PeerFactory factory) { peerFactory() = std::move(factory); }

// In a text of 10 units, {8, 5} becomes {8, 2} and {12, 3} becomes {10, 0}. The location is
// clamped first because the room left for the length depends on it.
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
    // Equal text alone is not enough to return: the caret may be elsewhere and still has to move
    // to the end.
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

// Replacing {1, 3} of "hello" with "XY" gives "hXYo" and a caret at 3.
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
    // Reports success although isFirstResponder() stays false for now. The delegate has already
    // agreed and is not asked again when the pending focus is taken.
    if (!window()) {
        m_native.setFocusPending(true);
        return true;
    }
    takeFocus();
    return true;
}

void TextView::takeFocus()
{
    m_native.setFocusPending(false);
    KeyboardFocus::take(this, [this] { resignFirstResponder(); });
    // Set before the editor is told, so that if it reports the focus back, becomeFirstResponder()
    // returns at once.
    m_focused = true;
    if (TextViewPeer* e = editor())
        e->setFocused(true);
    if (m_delegate)
        m_delegate->textViewDidBeginEditing(*this);
}

bool TextView::resignFirstResponder()
{
    // Cancels a pending request too, even when the view never had the focus.
    m_native.setFocusPending(false);
    if (!m_focused)
        return true;
    m_focused = false;
    KeyboardFocus::release(this);
    if (TextViewPeer* e = editor())
        e->setFocused(false);
    if (m_delegate)
        m_delegate->textViewDidEndEditing(*this);
    return true;
}

void TextView::peerTextEdited(const QString& text, const TextRange& selection)
{
    // Compared before m_text is overwritten; the selection is clamped afterwards, against the new
    // text. The peer is not updated, since the edit came from it.
    const bool changed = text != m_text;
    m_text = text;
    const TextRange before = m_selection;
    m_selection = clamped(selection);
    if (!peer())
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

ViewPtr TextView::hitTest(const QPointF& point, const Event* event) { return m_native.hitTest(*this, point, event); }

void TextView::didMoveToWindow()
{
    View::didMoveToWindow();
    m_native.ownerMovedToWindow(window() != nullptr,
                                editorMaker<TextViewPeer>(peerFactory(), *this,
                                                          [this](TextViewPeer& editor) {
                                                              editor.update(*this);
                                                              if (m_focused)
                                                                  editor.setFocused(true);
                                                          }),
                                [this] { takeFocus(); });
}

void TextView::optionsChanged()
{
    if (TextViewPeer* e = editor())
        e->update(*this);
    setNeedsDisplay();
}

void TextView::drawRect(Painter& painter, const QRectF&)
{
    if (peer() || m_text.isEmpty())
        return; // the native editor shows the text
    painter.save();
    // drawInRect() takes its pen from the fill colour, so the text colour is set there.
    painter.setFillColor(m_textColor);
    drawInRect(m_text, painter, bounds().adjusted(8, 8, -8, -8), m_font, LineBreakMode::WordWrap);
    painter.restore();
}

} // namespace kit
