#pragma once
// What a text field and a text view share: the view that hosts the backend's native editor, the
// editor while its owner is in a window, a focus request kept until the owner reaches one, and
// the focus moves the editor reports. The owner keeps its model and its own focus rules.
#include "views/NativeView.h"

#include <functional>
#include <memory>

namespace kit {

// The keyboard focus of a view that edits text natively.
class TextEditorOwner {
public:
    virtual ~TextEditorOwner() = default;
    virtual bool becomeFirstResponder() = 0;
    virtual bool resignFirstResponder() = 0;
    virtual bool isFirstResponder() const = 0;
    // The user clicked into the editor (true) or moved the focus away by mouse or tab (false).
    void peerFocusChanged(bool focused);
    // Whether the keyboard's tab may bring the focus here (an enabled field, an editable view).
    virtual bool acceptsKeyboardFocus() const { return true; }
};

// The tab key: the focus goes from the editor that has it to the next (or previous) editor of
// the same screen (the view of the nearest controller around it), in reading order, round
// again at the end. False when no editor of `window` has the focus.
bool moveKeyboardFocus(View& window, bool forward);

class NativeEditor {
public:
    using MakePeer = std::function<std::shared_ptr<NativePeer>()>;

    // Adds the host view, filling `owner`; a touch on it asks the focus when `touchFocuses` says so.
    NativeEditor(View& owner, TextEditorOwner& focus, std::function<bool()> touchFocuses);
    ~NativeEditor();
    NativeEditor(const NativeEditor&) = delete;
    NativeEditor& operator=(const NativeEditor&) = delete;

    const std::shared_ptr<NativeView>& view() const { return m_view; }
    const std::shared_ptr<NativePeer>& peer() const { return m_peer; }

    bool isFocusPending() const { return m_focusPending; }
    void setFocusPending(bool pending) { m_focusPending = pending; }

    // The owner's hit test: the whole owner is its editor, also where something is drawn over it.
    ViewPtr hitTest(View& owner, const QPointF& point, const Event* event) const;

    // The owner reached a window (the editor is made by `make`, which returns null for none, and a
    // pending focus is given by `takeFocus`) or left it (the focus is given up and the editor goes:
    // the backend only places editors of views in a window).
    void ownerMovedToWindow(bool inWindow, const MakePeer& make, const std::function<void()>& takeFocus);

private:
    void attach(const MakePeer& make);
    void detach();

    View& m_owner;
    TextEditorOwner& m_focus;
    std::shared_ptr<NativeView> m_view;
    std::shared_ptr<NativePeer> m_peer;
    bool m_focusPending = false;
};

// Makes the owner's editor with the backend's `factory`: none without a factory or when the peer
// is no `Editor`; `ready` prepares the editor before it is shown.
template <class Editor, class Owner, class Factory, class Ready>
NativeEditor::MakePeer editorMaker(const Factory& factory, Owner& owner, Ready ready)
{
    return [&factory, &owner, ready]() -> std::shared_ptr<NativePeer> {
        if (!factory)
            return nullptr;
        std::shared_ptr<NativePeer> peer = factory(owner);
        auto* editor = dynamic_cast<Editor*>(peer.get());
        if (!editor)
            return nullptr;
        ready(*editor);
        return peer;
    };
}

} // namespace kit
