#include "common/LoadFailureNote.h"

#include "core/AppUtil.h"

LoadFailureNote::LoadFailureNote(const QRectF& frame) : kit::Label(frame)
{
    setText(AppUtil::networkFailedMessage());
    setFont(kit::Font::systemFontOfSize(16));
    setTextColor(kit::Color::whiteColor());
    setTextAlignment(kit::TextAlignment::Center);
    // Opaque, so the rows under it do not show through the text.
    setBackgroundColor(kit::Color::colorWithWhite(0.25));
    // It follows the panel's bottom edge when the panel is resized.
    setAutoresizingMask(kit::AutoresizingFlexibleWidth | kit::AutoresizingFlexibleTopMargin);
    setHidden(true);
}

std::shared_ptr<LoadFailureNote> LoadFailureNote::addTo(kit::View& panel)
{
    const QRectF bounds = panel.bounds();
    auto note = std::make_shared<LoadFailureNote>(QRectF(0, bounds.height() - kHeight, bounds.width(), kHeight));
    panel.addSubview(note);
    return note;
}
