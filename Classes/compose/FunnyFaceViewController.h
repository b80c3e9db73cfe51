#pragma once
// The emoticon picker: 48 emoji in 8 columns and 6 rows of 40-point buttons. A touched button's
// emoji (a private-use code point, drawn as its standard emoji) goes to the delegate; the picker
// does not close its popover.
#include "views/ViewController.h"

#include <array>

class FunnyFaceViewControllerDelegate {
public:
    virtual ~FunnyFaceViewControllerDelegate() = default;
    virtual void insertFunnyFaceSuccessfully(const QString& text) { (void)text; }
    // Never sent.
    virtual void insertFunnyFaceFailed() {}
};

namespace kit {
class Control;
}

class FunnyFaceViewController : public kit::ViewController {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 240;
    static constexpr double kButtonSize = 40;
    // At 38 points an emoji's line is wider and higher than its button and the truncated title
    // shows nothing; at 26 it fits, centred.
    static constexpr double kFaceFontSize = 26;
    static const std::array<char16_t, 48> kFaces;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation orientation) override;

    // Not owned; the compose panel clears it when the popover closes.
    FunnyFaceViewControllerDelegate* delegate() const { return m_delegate; }
    void setDelegate(FunnyFaceViewControllerDelegate* delegate) { m_delegate = delegate; }

    void insertFunnyFace(kit::Control* button);

private:
    void initFacesView();
    FunnyFaceViewControllerDelegate* m_delegate = nullptr;
};
