#include "text/NativeEditor.h"

#include <algorithm>
#include <vector>

namespace kit {

namespace {

// Gives its owner the keyboard when it is touched (the native editor then places the caret).
class EditorHostView : public NativeView {
public:
    EditorHostView(TextEditorOwner& focus, std::function<bool()> touchFocuses)
        : m_focus(focus), m_touchFocuses(std::move(touchFocuses))
    {
    }

    void touchesBegan(const Touch& touch, const Event* event) override
    {
        if (m_touchFocuses())
            m_focus.becomeFirstResponder();
        NativeView::touchesBegan(touch, event);
    }

private:
    TextEditorOwner& m_focus;
    std::function<bool()> m_touchFocuses;
};

struct Editor {
    View* view;
    TextEditorOwner* owner;
};

void collectEditors(View& view, std::vector<Editor>& found)
{
    if (view.isHidden() || view.alpha() < 0.01)
        return;
    if (auto* owner = dynamic_cast<TextEditorOwner*>(&view); owner && owner->acceptsKeyboardFocus())
        found.push_back({&view, owner});
    for (const ViewPtr& sub : view.subviews())
        collectEditors(*sub, found);
}

void collectFocused(View& view, std::vector<Editor>& found)
{
    if (auto* owner = dynamic_cast<TextEditorOwner*>(&view); owner && owner->isFirstResponder())
        found.push_back({&view, owner});
    for (const ViewPtr& sub : view.subviews())
        collectFocused(*sub, found);
}

} // namespace

bool moveKeyboardFocus(View& window, bool forward)
{
    std::vector<Editor> focused;
    collectFocused(window, focused);
    if (focused.empty())
        return false;
    View* screen = focused.front().view;
    while (screen->superview() && !screen->viewController())
        screen = screen->superview();
    std::vector<Editor> editors;
    collectEditors(*screen, editors);
    // Reading order: top to bottom, then left to right, as the editors show in the window.
    auto at = [&window](const Editor& e) { return window.convertPointFromView(QPointF(0, 0), e.view); };
    std::stable_sort(editors.begin(), editors.end(), [&at](const Editor& a, const Editor& b) {
        const QPointF pa = at(a), pb = at(b);
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    const auto current = std::find_if(editors.begin(), editors.end(),
                                      [&focused](const Editor& e) { return e.owner == focused.front().owner; });
    if (current == editors.end() || editors.size() < 2)
        return true;
    const auto index = size_t(current - editors.begin());
    const size_t next = forward ? (index + 1) % editors.size() : (index + editors.size() - 1) % editors.size();
    editors[next].owner->becomeFirstResponder();
    return true;
}

void TextEditorOwner::peerFocusChanged(bool focused)
{
    if (focused)
        becomeFirstResponder();
    else
        resignFirstResponder();
}

NativeEditor::NativeEditor(View& owner, TextEditorOwner& focus, std::function<bool()> touchFocuses)
    : m_owner(owner), m_focus(focus)
{
    m_view = std::make_shared<EditorHostView>(focus, std::move(touchFocuses));
    m_view->setFrame(QRectF(QPointF(0, 0), owner.bounds().size()));
    m_view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_view->setBackgroundColor(Color::clearColor());
    m_view->setOpaque(false);
    owner.addSubview(m_view);
}

NativeEditor::~NativeEditor()
{
    // m_view is shared and may outlive this object, so its link to the peer is cut here.
    if (m_view)
        m_view->setPeer(nullptr);
}

ViewPtr NativeEditor::hitTest(View& owner, const QPointF& point, const Event* event) const
{
    if (owner.isHidden() || !owner.isUserInteractionEnabled() || owner.alpha() < 0.01 ||
        !owner.pointInside(point, event))
        return nullptr;
    return m_view;
}

void NativeEditor::ownerMovedToWindow(bool inWindow, const MakePeer& make, const std::function<void()>& takeFocus)
{
    // Focus is given up before detach(), while the owner can still reach the peer to tell it.
    if (!inWindow) {
        m_focus.resignFirstResponder();
        detach();
        return;
    }
    // The peer must exist before takeFocus() runs, or there would be no editor to hand the focus
    // to.
    attach(make);
    if (m_focusPending)
        takeFocus();
}

void NativeEditor::attach(const MakePeer& make)
{
    // Entering a window again without leaving keeps the existing peer.
    if (m_peer || !make)
        return;
    m_peer = make();
    if (!m_peer)
        return;
    m_view->setPeer(m_peer);
    m_owner.setNeedsDisplay();
}

void NativeEditor::detach()
{
    if (!m_peer)
        return;
    m_view->setPeer(nullptr);
    m_peer.reset();
    m_owner.setNeedsDisplay();
}

} // namespace kit
