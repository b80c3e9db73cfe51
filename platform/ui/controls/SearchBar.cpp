/*
 * Wraps a text field in a tinted bar and translates the field's control events into delegate
 * calls. The bar registers itself as the target of four actions when built and removes them when
 * destroyed.
 */
#include "controls/SearchBar.h"

#include "views/Painter.h"

#include <QLinearGradient>

namespace kit {

SearchBar::SearchBar(const QRectF& frame) : View(frame)
{
    setAutoresizingMask(AutoresizingFlexibleWidth);
    m_field = std::make_shared<TextField>();
    m_field->setBorderStyle(TextBorderStyle::RoundedRect);
    m_field->setFont(Font::systemFontOfSize(15));
    m_field->setClearButtonMode(TextFieldViewMode::WhileEditing);
    m_field->setReturnKeyType(ReturnKeyType::Search);
    addSubview(m_field);
    m_field->addTarget(
        this,
        [this](Control*) {
            // The delegate is looked up when the event fires, so it may be set or replaced at any
            // time after construction.
            if (m_delegate)
                m_delegate->searchBarTextDidChange(*this, m_field->text());
        },
        ControlEventEditingChanged);
    m_field->addTarget(
        this,
        [this](Control*) {
            if (m_delegate)
                m_delegate->searchBarTextDidBeginEditing(*this);
        },
        ControlEventEditingDidBegin);
    m_field->addTarget(
        this,
        [this](Control*) {
            if (m_delegate)
                m_delegate->searchBarTextDidEndEditing(*this);
        },
        ControlEventEditingDidEnd);
    m_field->addTarget(
        this,
        [this](Control*) {
            // Runs before the field gives up the focus, so the delegate hears of the return key
            // before the end of editing.
            if (m_delegate)
                m_delegate->searchBarSearchButtonClicked(*this);
        },
        ControlEventEditingDidEndOnExit);
    setNeedsLayout();
}

// The actions capture a raw pointer to the bar, and others may still share the field, so none may
// stay registered.
SearchBar::~SearchBar() { m_field->removeTarget(this, ~0u); }

void SearchBar::setTintColor(const Color& color)
{
    m_tint = color;
    setNeedsDisplay();
}

bool SearchBar::becomeFirstResponder()
{
    if (m_delegate && !m_delegate->searchBarShouldBeginEditing(*this))
        return false;
    return m_field->becomeFirstResponder();
}

void SearchBar::layoutSubviews()
{
    const QRectF b = bounds();
    // The default 44 high bar gives a field 30 high at y 7; a bar 32 high gives 24 at y 4.
    const double height = std::min(30.0, b.height() - 8);
    m_field->setFrame(QRectF(6, (b.height() - height) / 2, b.width() - 12, height));
}

void SearchBar::drawRect(Painter& painter, const QRectF&)
{
    const QRectF b = bounds();
    const QColor tint = m_tint.qcolor();
    QLinearGradient gradient(b.topLeft(), b.bottomLeft());
    gradient.setColorAt(0, tint.lighter(115));
    gradient.setColorAt(1, tint.darker(110));
    painter.qpainter().fillRect(b, gradient);
    // Half a pixel up from the bottom edge centres the line on the last pixel row.
    painter.drawLine(QPointF(0, b.height() - 0.5), QPointF(b.width(), b.height() - 0.5));
}

} // namespace kit
