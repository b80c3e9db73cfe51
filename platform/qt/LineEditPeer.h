#pragma once
// The native editor of a kit::TextField: a QLineEdit hosted like every native widget (the window
// host parents, places, masks and stacks it; touches reach it through the model's hit testing).
// It gives the field the desktop's typing, selection, clipboard and input methods (Chinese
// through the platform's input method).
#include "NativeTextPeer.h"
#include "controls/TextField.h"

#include <memory>

class QLineEdit;

namespace kit::qt {

class LineEditPeer : public NativeTextPeer, public kit::TextFieldPeer {
    Q_OBJECT
public:
    explicit LineEditPeer(kit::TextField& field);
    ~LineEditPeer() override;

    void update(const kit::TextField& field) override;
    void setFocused(bool focused) override;

    QLineEdit* lineEdit() const;

private:
    std::shared_ptr<kit::TextField> field() const { return std::static_pointer_cast<kit::TextField>(ownerView()); }
    bool m_updating = false;
};

// From now on every text field that reaches a window gets a native editor.
void installTextFieldEditors();

} // namespace kit::qt
