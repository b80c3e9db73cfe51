#include "compose/FunnyFaceViewController.h"

#include "controls/Button.h"

const std::array<char16_t, 48> FunnyFaceViewController::kFaces = {
    0xE415, 0xE056, 0xE414, 0xE405, 0xE106, 0xE418, 0xE417, 0xE40D, 0xE40A, 0xE404, 0xE105, 0xE409,
    0xE40E, 0xE402, 0xE108, 0xE403, 0xE058, 0xE407, 0xE401, 0xE40F, 0xE40B, 0xE406, 0xE413, 0xE411,
    0xE412, 0xE410, 0xE107, 0xE059, 0xE416, 0xE408, 0xE40C, 0xE11A, 0xE10C, 0xE022, 0xE023, 0xE00E,
    0xE421, 0xE13C, 0xE00D, 0xE05A, 0xE011, 0xE003, 0xE111, 0xE032, 0xE34B, 0xE04A, 0xE04C, 0xE41D,
};

void FunnyFaceViewController::viewDidLoad()
{
    kit::ViewController::viewDidLoad();
    view()->setFrame(QRectF(0, 0, kWidth, kHeight));
    view()->setBackgroundColor(kit::Color::whiteColor());
    initFacesView();
}

bool FunnyFaceViewController::shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation orientation)
{
    return orientation == kit::InterfaceOrientation::Portrait;
}

void FunnyFaceViewController::initFacesView()
{
    for (int i = 0; i < int(kFaces.size()); ++i) {
        auto button = std::make_shared<kit::Button>(
            QRectF((i % 8) * kButtonSize, (i / 8) * kButtonSize, kButtonSize, kButtonSize));
        button->setTag(i);
        button->setTitle(QString(QChar(kFaces[size_t(i)])), kit::ControlStateNormal);
        button->titleLabel()->setFont(kit::Font::systemFontOfSize(kFaceFontSize));
        button->addTarget(
            this, [this](kit::Control* sender) { insertFunnyFace(sender); }, kit::ControlEventTouchUpInside);
        view()->addSubview(button);
    }
}

void FunnyFaceViewController::insertFunnyFace(kit::Control* button)
{
    auto* face = dynamic_cast<kit::Button*>(button);
    if (m_delegate && face) {
        // The delegate may close the popover and let the picker go.
        auto keep = shared_from_this();
        m_delegate->insertFunnyFaceSuccessfully(face->titleForState(kit::ControlStateNormal));
    }
}
