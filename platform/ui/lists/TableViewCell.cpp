#include "lists/TableViewCell.h"
#include "controls/Control.h"
#include "lists/TableView.h"

namespace kit {

namespace {

constexpr double kAccessoryWidth = 29;
constexpr double kAccessoryHeight = 31;
constexpr double kAccessoryMargin = 10;
constexpr double kTextMargin = 10;

// Labels and image views of the content view show the cell's highlight; controls keep their
// own state, and so do the views inside them.
void setContentHighlighted(View& view, bool highlighted)
{
    for (const ViewPtr& sub : view.subviews()) {
        if (dynamic_cast<Control*>(sub.get()))
            continue;
        if (auto* label = dynamic_cast<Label*>(sub.get()))
            label->setHighlighted(highlighted);
        else if (auto* image = dynamic_cast<ImageView*>(sub.get()))
            image->setHighlighted(highlighted);
        setContentHighlighted(*sub, highlighted);
    }
}

LabelPtr makeLabel(const Font& font, const Color& color)
{
    auto label = std::make_shared<Label>();
    label->setBackgroundColor(Color::clearColor());
    label->setOpaque(false);
    label->setFont(font);
    label->setTextColor(color);
    label->setHighlightedTextColor(Color::whiteColor());
    return label;
}

} // namespace

TableViewCell::TableViewCell(TableViewCellStyle style, const QString& reuseIdentifier)
    : View(QRectF(0, 0, 320, 44)), m_reuseIdentifier(reuseIdentifier), m_style(style)
{
    setBackgroundColor(Color::whiteColor());
    m_contentView = std::make_shared<View>(bounds());
    m_contentView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    m_contentView->setBackgroundColor(Color::clearColor());
    m_contentView->setOpaque(false);
    addSubview(m_contentView);
}

TableViewCell::~TableViewCell() = default;

const LabelPtr& TableViewCell::textLabel()
{
    if (!m_textLabel) {
        const double size = m_style == TableViewCellStyle::Default ? 20 : 18;
        m_textLabel = makeLabel(Font::boldSystemFontOfSize(size), Color::blackColor());
        m_contentView->addSubview(m_textLabel);
        setNeedsLayout();
    }
    return m_textLabel;
}

const LabelPtr& TableViewCell::detailTextLabel()
{
    if (!m_detailTextLabel && m_style != TableViewCellStyle::Default) {
        const Color grey = m_style == TableViewCellStyle::Value1
            ? Color::colorWithRed(0.22, 0.33, 0.53)
            : Color::grayColor();
        m_detailTextLabel = makeLabel(Font::systemFontOfSize(m_style == TableViewCellStyle::Subtitle ? 14 : 17), grey);
        m_contentView->addSubview(m_detailTextLabel);
        setNeedsLayout();
    }
    return m_detailTextLabel;
}

void TableViewCell::setBackgroundView(const ViewPtr& view)
{
    if (view == m_backgroundView)
        return;
    if (m_backgroundView)
        m_backgroundView->removeFromSuperview();
    m_backgroundView = view;
    if (view) {
        view->setFrame(bounds());
        view->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        insertSubviewAtIndex(view, 0);
    }
}

void TableViewCell::setSelectedBackgroundView(const ViewPtr& view)
{
    if (view == m_selectedBackgroundView)
        return;
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->removeFromSuperview();
    m_selectedBackgroundView = view;
    updateSelectionAppearance();
}

void TableViewCell::setSelectionStyle(TableViewCellSelectionStyle style)
{
    if (style == m_selectionStyle)
        return;
    m_selectionStyle = style;
    m_defaultSelectedBackground.reset();
    updateSelectionAppearance();
}

void TableViewCell::setAccessoryType(TableViewCellAccessoryType type)
{
    if (type == m_accessoryType)
        return;
    m_accessoryType = type;
    if (m_accessoryButton) {
        m_accessoryButton->removeFromSuperview();
        m_accessoryButton.reset();
    }
    if (type == TableViewCellAccessoryType::DetailDisclosureButton) {
        m_accessoryButton = Button::buttonWithType(ButtonType::DetailDisclosure);
        m_accessoryButton->addTarget(this, [this](Control*) { accessoryTapped(); }, ControlEventTouchUpInside);
        addSubview(m_accessoryButton);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

void TableViewCell::accessoryTapped()
{
    if (TableView* table = tableView())
        table->accessoryTapped(this);
}

void TableViewCell::setSelected(bool selected, bool animated)
{
    (void)animated;
    if (selected == m_selected)
        return;
    m_selected = selected;
    updateSelectionAppearance();
}

void TableViewCell::setHighlighted(bool highlighted, bool animated)
{
    (void)animated;
    if (highlighted == m_highlighted)
        return;
    m_highlighted = highlighted;
    updateSelectionAppearance();
}

void TableViewCell::updateSelectionAppearance()
{
    const bool shown = (m_selected || m_highlighted) && m_selectionStyle != TableViewCellSelectionStyle::None;
    ViewPtr selectedView = m_selectedBackgroundView;
    if (!selectedView && m_selectionStyle != TableViewCellSelectionStyle::None) {
        if (!m_defaultSelectedBackground) {
            m_defaultSelectedBackground = std::make_shared<View>(bounds());
            m_defaultSelectedBackground->setBackgroundColor(
                m_selectionStyle == TableViewCellSelectionStyle::Gray ? Color::colorWithWhite(0.75)
                                                                      : Color::colorWithRed(0.02, 0.55, 0.96));
        }
        selectedView = m_defaultSelectedBackground;
    }
    if (m_defaultSelectedBackground && m_defaultSelectedBackground != selectedView)
        m_defaultSelectedBackground->removeFromSuperview();
    if (selectedView) {
        if (shown && selectedView->superview() != this) {
            selectedView->setFrame(bounds());
            selectedView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
            insertSubviewBelow(selectedView, m_contentView.get());
        } else if (!shown && selectedView->superview() == this) {
            selectedView->removeFromSuperview();
        }
    }
    setContentHighlighted(*m_contentView, shown);
}

void TableViewCell::prepareForReuse()
{
    setHighlighted(false, false);
    setSelected(false, false);
}

TableView* TableViewCell::tableView() const { return dynamic_cast<TableView*>(superview()); }

void TableViewCell::setSeparator(bool shown, const Color& color)
{
    if (!shown) {
        if (m_separator)
            m_separator->removeFromSuperview();
        m_separator.reset();
        return;
    }
    if (!m_separator) {
        m_separator = std::make_shared<View>();
        m_separator->setUserInteractionEnabled(false);
        m_separator->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleTopMargin);
    }
    m_separator->setBackgroundColor(color);
    m_separator->setFrame(QRectF(0, bounds().height() - 1, bounds().width(), 1));
    if (m_separator->superview() != this)
        addSubview(m_separator);
    else
        bringSubviewToFront(m_separator.get());
}

void TableViewCell::layoutSubviews()
{
    const QRectF b = bounds();
    double contentWidth = b.width();
    if (m_accessoryButton) {
        contentWidth = std::max(0.0, b.width() - kAccessoryWidth - 2 * kAccessoryMargin);
        m_accessoryButton->setFrame(QRectF(b.width() - kAccessoryWidth - kAccessoryMargin,
                                           (b.height() - kAccessoryHeight) / 2, kAccessoryWidth, kAccessoryHeight));
    }
    m_contentView->setFrame(QRectF(0, 0, contentWidth, b.height()));
    if (m_backgroundView)
        m_backgroundView->setFrame(b);
    if (m_selectedBackgroundView)
        m_selectedBackgroundView->setFrame(b);
    if (m_defaultSelectedBackground)
        m_defaultSelectedBackground->setFrame(b);
    if (m_separator)
        m_separator->setFrame(QRectF(0, b.height() - 1, b.width(), 1));

    const double w = std::max(0.0, contentWidth - 2 * kTextMargin);
    const double h = b.height();
    switch (m_style) {
    case TableViewCellStyle::Default:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(kTextMargin, 0, w, h));
        break;
    case TableViewCellStyle::Subtitle: {
        const double top = m_textLabel ? m_textLabel->font().lineHeight() : 0;
        const double bottom = m_detailTextLabel ? m_detailTextLabel->font().lineHeight() : 0;
        const double y = (h - top - bottom) / 2;
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(kTextMargin, y, w, top));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(QRectF(kTextMargin, y + top, w, bottom));
        break;
    }
    case TableViewCellStyle::Value1:
    case TableViewCellStyle::Value2:
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(kTextMargin, 0, w / 2, h));
        if (m_detailTextLabel) {
            m_detailTextLabel->setFrame(QRectF(kTextMargin + w / 2, 0, w / 2, h));
            m_detailTextLabel->setTextAlignment(TextAlignment::Right);
        }
        break;
    }
}

} // namespace kit
