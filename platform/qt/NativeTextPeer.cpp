#include "NativeTextPeer.h"

#include <QFocusEvent>
#include <QWidget>

namespace kit::qt {

namespace {

bool isUserFocusReason(Qt::FocusReason reason)
{
    return reason == Qt::MouseFocusReason || reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
}

} // namespace

NativeTextPeer::NativeTextPeer(QWidget* widget, kit::View& owner) : WidgetPeer(widget), m_owner(owner.sharedSelf())
{
    widget->setAttribute(Qt::WA_InputMethodEnabled, true);
    widget->installEventFilter(this);
}

NativeTextPeer::~NativeTextPeer()
{
    if (QWidget* w = widget())
        w->removeEventFilter(this);
}

kit::TextEditorOwner* NativeTextPeer::focusOwner(const std::shared_ptr<kit::View>& view) const
{
    return dynamic_cast<kit::TextEditorOwner*>(view.get());
}

void NativeTextPeer::place(const QRect& windowRect, const QRegion& visible)
{
    QWidget* w = widget();
    const bool wasVisible = w && w->isVisible();
    WidgetPeer::place(windowRect, visible);
    // A focus asked for before the editor was shown is given now.
    if (w && !wasVisible && w->isVisible())
        if (auto view = ownerView(); focusOwner(view) && focusOwner(view)->isFirstResponder())
            w->setFocus(Qt::OtherFocusReason);
}

void NativeTextPeer::moveFocus(bool focused)
{
    QWidget* w = widget();
    if (!w)
        return;
    if (focused) {
        w->setFocus(Qt::OtherFocusReason);
    } else if (w->hasFocus()) {
        // Back to the window, which routes every key the editors do not take.
        if (QWidget* host = w->parentWidget())
            host->setFocus(Qt::OtherFocusReason);
        else
            w->clearFocus();
    }
}

bool NativeTextPeer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut)) {
        auto* focusEvent = static_cast<QFocusEvent*>(event);
        // Only the user's own moves count: the window losing activation keeps the editor's focus.
        if (isUserFocusReason(focusEvent->reason())) {
            if (auto view = ownerView(); auto* owner = focusOwner(view))
                owner->peerFocusChanged(event->type() == QEvent::FocusIn);
        } else if (event->type() == QEvent::FocusIn) {
            // Qt gives an active window's first editor the focus on its own; an editor whose
            // model has not asked for it hands it back (a hidden editor would take the keys).
            QMetaObject::invokeMethod(
                this,
                [this] {
                    const auto view = ownerView();
                    auto* owner = focusOwner(view);
                    if (owner && !owner->isFirstResponder())
                        moveFocus(false);
                },
                Qt::QueuedConnection);
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace kit::qt
