#pragma once
// What the native editors of text fields and text views share: focus moves the user makes by
// mouse or tab reach the model, a focus asked for before the editor was shown is given when it
// shows, and an editor that gives up the focus hands it back to the window.
#include "WidgetView.h"
#include "text/NativeEditor.h"
#include "views/View.h"

#include <QObject>
#include <memory>

namespace kit::qt {

class NativeTextPeer : public QObject, public WidgetPeer {
    Q_OBJECT
public:
    // Takes ownership of `widget`; `owner` is the field or text view it edits.
    NativeTextPeer(QWidget* widget, kit::View& owner);
    ~NativeTextPeer() override;

    void place(const QRect& windowRect, const QRegion& visible) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Takes (true) or gives up (false) the editor's keyboard focus.
    void moveFocus(bool focused);
    std::shared_ptr<kit::View> ownerView() const { return m_owner.lock(); }

private:
    kit::TextEditorOwner* focusOwner(const std::shared_ptr<kit::View>& view) const;

    std::weak_ptr<kit::View> m_owner;
};

} // namespace kit::qt
