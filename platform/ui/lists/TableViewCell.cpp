#include "lists/TableViewCell.h"
#include "controls/Control.h"
#include "lists/TableView.h"
#include "views/Painter.h"

#include <QLinearGradient>
#include <QPainterPath>
#include <cmath>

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
        // Labels and image views are descended into as well, so views nested in them follow the
        // highlight too. The view passed in is not changed itself, only what lies below it.
        setContentHighlighted(*sub, highlighted);
    }
}

// A grouped cell's part of its group: white (or the selection's colour) with the group's border
// on the sides, rounded at the group's ends, and the separator below every row but the last.
class GroupBackground : public View {
public:
    static constexpr double kRadius = 8;

    // A null `selected` means the normal white fill. The colour is copied here, so the pointer
    // need only be valid during the call.
    GroupBackground(TableViewCellGroupPosition position, const Color& separator, const Color* selected)
        : m_position(position), m_separator(separator), m_selected(selected != nullptr)
    {
        // The corners outside the rounded outline stay unpainted, so the view must let what is
        // behind it show through.
        setOpaque(false);
        setBackgroundColor(Color::clearColor());
        setUserInteractionEnabled(false);
        if (selected)
            m_fill = *selected;
    }

    void drawRect(Painter& painter, const QRectF&) override
    {
        using P = TableViewCellGroupPosition;
        // A single row is both first and last. For a height of 44 the outline runs from 0.5 to 46
        // for a top row, -2 to 46 for a middle row, -2 to 43.5 for a bottom row and 0.5 to 43.5
        // for a single one. The half offsets centre the 1 wide pen on a pixel row, so the line
        // stays sharp.
        const bool first = m_position == P::Top || m_position == P::Single;
        const bool last = m_position == P::Bottom || m_position == P::Single;
        const QRectF b = bounds();
        // The edges between rows lie outside the cell, so only the group's outline shows.
        const QRectF outline(0.5, first ? 0.5 : -2, b.width() - 1, b.height() + (first ? -0.5 : 2) + (last ? -0.5 : 2));
        QPainterPath path;
        const double r = kRadius;
        // The path runs clockwise from the left edge. arcTo counts its angles counterclockwise
        // from three o'clock, so each corner has a sweep of -90: the top left one goes from 180 to
        // 90, the bottom right one from 0 to 270.
        path.moveTo(outline.left(), outline.top() + (first ? r : 0));
        if (first) {
            path.arcTo(QRectF(outline.left(), outline.top(), 2 * r, 2 * r), 180, -90);
            path.lineTo(outline.right() - r, outline.top());
            path.arcTo(QRectF(outline.right() - 2 * r, outline.top(), 2 * r, 2 * r), 90, -90);
        } else {
            path.lineTo(outline.right(), outline.top());
        }
        if (last) {
            path.lineTo(outline.right(), outline.bottom() - r);
            path.arcTo(QRectF(outline.right() - 2 * r, outline.bottom() - 2 * r, 2 * r, 2 * r), 0, -90);
            path.lineTo(outline.left() + r, outline.bottom());
            path.arcTo(QRectF(outline.left(), outline.bottom() - 2 * r, 2 * r, 2 * r), 270, -90);
        } else {
            path.lineTo(outline.right(), outline.bottom());
            path.lineTo(outline.left(), outline.bottom());
        }
        // Closing draws the left side back up to the start.
        path.closeSubpath();

        QPainter& p = painter.qpainter();
        p.save();
        p.setRenderHint(QPainter::Antialiasing, true);
        if (m_selected) {
            // The selection shades from a lighter tone at the top to the plain colour at the
            // bottom of this cell, so each selected row has its own full gradient.
            QLinearGradient shade(0, 0, 0, b.height());
            shade.setColorAt(0, m_fill.qcolor().lighter(115));
            shade.setColorAt(1, m_fill.qcolor());
            p.fillPath(path, shade);
        } else {
            p.fillPath(path, QColor(255, 255, 255));
        }
        p.setPen(QPen(QColor(171, 171, 171), 1));
        p.drawPath(path);
        // Drawn after the outline, on the last pixel row, and kept 1 short at each side so that it
        // does not cover the group's border. The last row has the rounded border there instead.
        if (!last) {
            p.setPen(QPen(m_separator.qcolor(), 1));
            p.drawLine(QPointF(1, b.height() - 0.5), QPointF(b.width() - 1, b.height() - 0.5));
        }
        p.restore();
    }

private:
    TableViewCellGroupPosition m_position;
    Color m_separator;
    // Set only when a selection colour was given, and read by drawRect only then.
    Color m_fill;
    bool m_selected;
};

Color selectionColor(TableViewCellSelectionStyle style)
{
    return style == TableViewCellSelectionStyle::Gray ? Color::colorWithWhite(0.75)
                                                      : Color::colorWithRed(0.02, 0.55, 0.96);
}

LabelPtr makeLabel(const Font& font, const Color& color)
{
    auto label = std::make_shared<Label>();
    label->setBackgroundColor(Color::clearColor());
    label->setOpaque(false);
    label->setFont(font);
    label->setTextColor(color);
    // The text turns white while highlighted, to stay readable on the selection colour.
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
    // The content view is clear so that the backgrounds inserted below it show behind the text.
    m_contentView->setOpaque(false);
    addSubview(m_contentView);
}

TableViewCell::~TableViewCell() = default;

// Calling this creates the label, so layoutSubviews tests the member instead and leaves a cell
// without text without a label.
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
        const Color grey =
            m_style == TableViewCellStyle::Value1 ? Color::colorWithRed(0.22, 0.33, 0.53) : Color::grayColor();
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
        // Index 0 keeps it behind the content view and the selected background.
        insertSubviewAtIndex(view, 0);
    }
}

void TableViewCell::setSelectedBackgroundView(const ViewPtr& view)
{
    if (view == m_selectedBackgroundView)
        return;
    // The old view has to go here, because updateSelectionAppearance only knows the view held now.
    // With a null `view` it falls back to the default background.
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
        m_accessoryButton->addTarget(
            this, [this](Control*) { accessoryTapped(); }, ControlEventTouchUpInside);
        addSubview(m_accessoryButton);
    }
    setNeedsLayout();
    layoutIfNeeded();
}

// The table is looked up at the time of the tap; a cell outside a table ignores it.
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
            const Color colour = selectionColor(m_selectionStyle);
            if (m_groupPosition == TableViewCellGroupPosition::None) {
                m_defaultSelectedBackground = std::make_shared<View>(bounds());
                m_defaultSelectedBackground->setBackgroundColor(colour);
            } else {
                m_defaultSelectedBackground =
                    std::make_shared<GroupBackground>(m_groupPosition, m_groupSeparatorColor, &colour);
            }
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

// Only the highlight and the selection are reset. Texts, accessory and background views keep what
// the previous row left, so whoever fills the cell again must set them.
void TableViewCell::prepareForReuse()
{
    setHighlighted(false, false);
    setSelected(false, false);
}

// Null when there is no superview or the direct superview is not a table.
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
    // The bottom pixel row, at y 43 for a height of 44; the flexible top margin keeps it there
    // when the cell grows.
    m_separator->setFrame(QRectF(0, bounds().height() - 1, bounds().width(), 1));
    if (m_separator->superview() != this)
        addSubview(m_separator);
    else
        bringSubviewToFront(m_separator.get());
}

void TableViewCell::setGroupPosition(TableViewCellGroupPosition position, const Color& separatorColor)
{
    // Setting the same values again returns early, so the background views are not rebuilt.
    if (position == m_groupPosition && separatorColor == m_groupSeparatorColor)
        return;
    const bool wasGrouped = m_groupPosition != TableViewCellGroupPosition::None;
    m_groupPosition = position;
    m_groupSeparatorColor = separatorColor;
    if (m_groupBackground)
        m_groupBackground->removeFromSuperview();
    m_groupBackground.reset();
    // Position and colour are fixed when a GroupBackground is made, so the cached one cannot be
    // reused. It leaves the view tree before the pointer is dropped, since afterwards nothing here
    // could find it to remove it.
    if (m_defaultSelectedBackground)
        m_defaultSelectedBackground->removeFromSuperview();
    m_defaultSelectedBackground.reset();
    if (position == TableViewCellGroupPosition::None) {
        // White is restored only on leaving a group, so a background colour set on a plain cell
        // survives this call.
        if (wasGrouped) {
            setBackgroundColor(Color::whiteColor());
            setOpaque(true);
        }
    } else {
        setBackgroundColor(Color::clearColor());
        setOpaque(false);
        m_groupBackground = std::make_shared<GroupBackground>(position, separatorColor, nullptr);
        m_groupBackground->setFrame(bounds());
        m_groupBackground->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        // Below the background view an owner set, which covers it.
        insertSubviewAtIndex(m_groupBackground, 0);
    }
    // Makes the default selected background for the new position and, if the row is selected or
    // highlighted, puts it back in.
    updateSelectionAppearance();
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
    if (m_groupBackground)
        m_groupBackground->setFrame(b);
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
        // Without a detail text the text line is centred. Each frame is as high as its font's size
        // and a fifth, so both fit the row; the labels centre their taller lines on them.
        auto frameHeight = [](const LabelPtr& label) { return std::round(label->font().pointSize() * 1.2); };
        const double top = m_textLabel ? frameHeight(m_textLabel) : 0;
        const bool detail = m_detailTextLabel && !m_detailTextLabel->text().isEmpty();
        const double bottom = detail ? frameHeight(m_detailTextLabel) : 0;
        const double y = (h - top - bottom) / 2;
        if (m_textLabel)
            m_textLabel->setFrame(QRectF(kTextMargin, y, w, top));
        if (m_detailTextLabel)
            m_detailTextLabel->setFrame(QRectF(kTextMargin, y + top, w, detail ? bottom : 0));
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
