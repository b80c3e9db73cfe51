#include "presentation/AlertView.h"

#include "text/Text.h"
#include "views/Window.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {
constexpr double kPadding = 14;
constexpr double kButtonHeight = 40;
constexpr double kGap = 8;
constexpr double kWindowMargin = 10;
} // namespace

PresentedBox::PresentedBox(const QString& title, const QString& message) : m_title(title), m_message(message)
{
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
    m_box = std::make_shared<View>();
    m_box->setBackgroundColor(Color::colorWithRed(0.1, 0.12, 0.16, 0.94));
    m_box->setOpaque(false);
    addSubview(m_box);
    m_titleLabel = std::make_shared<Label>();
    m_titleLabel->setFont(Font::boldSystemFontOfSize(17));
    m_messageLabel = std::make_shared<Label>();
    m_messageLabel->setFont(Font::systemFontOfSize(15));
    for (const LabelPtr& label : {m_titleLabel, m_messageLabel}) {
        label->setTextColor(Color::whiteColor());
        label->setBackgroundColor(Color::clearColor());
        label->setTextAlignment(TextAlignment::Center);
        label->setNumberOfLines(0);
        m_box->addSubview(label);
    }
    m_titleLabel->setText(title);
    m_messageLabel->setText(message);
}

int PresentedBox::addButtonWithTitle(const QString& title)
{
    auto button = std::make_shared<Button>(QRectF(), ButtonType::Custom);
    button->setTitle(title, ControlStateNormal);
    button->setBackgroundColor(Color::colorWithWhite(1.0, 0.14));
    const int index = int(m_buttons.size());
    std::weak_ptr<View> self = weak_from_this();
    button->addTarget(
        this,
        [self, index](Control*) {
            if (auto me = std::static_pointer_cast<PresentedBox>(self.lock()))
                me->dismissWithClickedButtonIndex(index, true);
        },
        ControlEventTouchUpInside);
    m_buttons.push_back(button);
    m_box->addSubview(button);
    return index;
}

QString PresentedBox::buttonTitleAtIndex(int index) const
{
    // An index of -1, the sheet's "no choice", gives an empty string here, whereas buttonAtIndex
    // throws for it.
    if (index < 0 || index >= numberOfButtons())
        return QString();
    return m_buttons[size_t(index)]->titleForState(ControlStateNormal);
}

void PresentedBox::dismissWithClickedButtonIndex(int index, bool)
{
    // A second dismissal ends here, so the delegate hears once per showing.
    if (!isVisible())
        return;
    // Kept alive until the delegate has heard of it.
    ViewPtr keep = shared_from_this();
    removeFromSuperview();
    tellDelegate(index);
}

bool PresentedBox::performKeyCommand(KeyCommand command)
{
    if (command == KeyCommand::Cancel)
        dismissWithClickedButtonIndex(escapeButtonIndex(), true);
    return true;
}

bool PresentedBox::present(const QPointF& origin, bool centred)
{
    Window* window = Window::keyWindow();
    if (!window)
        return false;
    // The frame comes before layoutBox, which reads bounds() to centre and clamp the box.
    setFrame(window->bounds());
    setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    window->addSubview(shared_from_this());
    layoutBox(origin, centred);
    return true;
}

void PresentedBox::layoutBox(const QPointF& origin, bool centred)
{
    const double inner = m_boxWidth - 2 * kPadding;
    double y = kPadding;
    for (const LabelPtr& label : {m_titleLabel, m_messageLabel}) {
        if (label->text().isEmpty()) {
            label->setHidden(true);
            continue;
        }
        const double h = std::ceil(
            sizeWithFont(label->text(), label->font(), QSizeF(inner, 1000), LineBreakMode::WordWrap).height());
        label->setFrame(QRectF(kPadding, y, inner, h));
        y += h + kGap;
    }
    for (const ButtonPtr& button : m_buttons) {
        button->setFrame(QRectF(kPadding, y, inner, kButtonHeight));
        y += kButtonHeight + kGap;
    }
    const double height = y - kGap + kPadding;
    const QRectF area = bounds();
    QPointF at = centred ? QPointF((area.width() - m_boxWidth) / 2, (area.height() - height) / 2) : origin;
    at.setX(std::clamp(at.x(), kWindowMargin, std::max(kWindowMargin, area.width() - m_boxWidth - kWindowMargin)));
    at.setY(std::clamp(at.y(), kWindowMargin, std::max(kWindowMargin, area.height() - height - kWindowMargin)));
    m_box->setFrame(QRectF(at, QSizeF(m_boxWidth, height)));
    // A centred box stays centred when the window changes size.
    if (centred)
        m_box->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                   AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
}

AlertView::AlertView(const QString& title, const QString& message, AlertViewDelegate* delegate)
    : PresentedBox(title, message), m_delegate(delegate), m_messageText(message)
{
    // Modal: the window is dimmed and every touch outside the box goes nowhere.
    setBackgroundColor(Color::colorWithWhite(0, 0.4));
}

void AlertView::show() { present(QPointF(), true); }

void AlertView::tellDelegate(int index)
{
    if (m_delegate)
        m_delegate->alertViewClickedButtonAtIndex(*this, index);
}

ActionSheet::ActionSheet(const QString& title, ActionSheetDelegate* delegate)
    : PresentedBox(title, QString()), m_delegate(delegate)
{
    setBoxWidth(272);
}

void ActionSheet::showFromRect(const QRectF& rect, View& view, bool)
{
    Window* window = Window::keyWindow();
    if (!window)
        return;
    const QPointF bottom = window->convertPointFromView(QPointF(rect.center().x(), rect.bottom()), &view);
    // Centres the sheet under the rectangle, 6 below it: a centre x of 200 gives a left edge of
    // 200 - 136 = 64. layoutBox may still shift it to stay inside the window.
    present(QPointF(bottom.x() - boxWidth() / 2, bottom.y() + 6), false);
}

void ActionSheet::touchesEnded(const Touch& touch, const Event*)
{
    // A touch outside the box (the overlay takes it) dismisses the sheet with no choice.
    if (!box()->frame().contains(touch.locationInView(this)))
        dismissWithClickedButtonIndex(-1, true);
}

void ActionSheet::tellDelegate(int index)
{
    if (m_delegate)
        m_delegate->actionSheetDidDismissWithButtonIndex(*this, index);
}

} // namespace kit
