#pragma once
// A table row. Its subviews go into contentView; the background view fills the cell, and the
// selected background shows while the cell is selected or highlighted (not with selection style
// None). A highlighted or selected cell highlights the labels and image views of its content
// view (labels then draw in their highlightedTextColor); controls inside keep their own state.
// The table sizes each cell to (table width, row height), in the grouped style to the group's
// width; autoresizing does the rest. In a grouped table the cell is clear and draws its part of
// the rounded group (and the selection) on a background of the kit's own, unless a background
// view was set.
#include "controls/Button.h"
#include "images/ImageView.h"
#include "text/Label.h"
#include "views/View.h"
#include <QString>

namespace kit {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };
// Where a cell of a grouped table lies in its group; None in a plain table.
enum class TableViewCellGroupPosition { None, Top, Middle, Bottom, Single };

class TableView;

class TableViewCell : public View {
public:
    // Frame (0, 0, 320, 44).
    explicit TableViewCell(TableViewCellStyle style = TableViewCellStyle::Default,
                           const QString& reuseIdentifier = QString());
    ~TableViewCell() override;

    const QString& reuseIdentifier() const { return m_reuseIdentifier; }
    TableViewCellStyle style() const { return m_style; }

    const ViewPtr& contentView() const { return m_contentView; }
    // Made on first use and put into the content view.
    const LabelPtr& textLabel();
    // Null for the Default style.
    const LabelPtr& detailTextLabel();

    const ViewPtr& backgroundView() const { return m_backgroundView; }
    void setBackgroundView(const ViewPtr& view);
    const ViewPtr& selectedBackgroundView() const { return m_selectedBackgroundView; }
    void setSelectedBackgroundView(const ViewPtr& view);

    TableViewCellSelectionStyle selectionStyle() const { return m_selectionStyle; }
    void setSelectionStyle(TableViewCellSelectionStyle style);
    TableViewCellAccessoryType accessoryType() const { return m_accessoryType; }
    void setAccessoryType(TableViewCellAccessoryType type);

    bool isSelected() const { return m_selected; }
    virtual void setSelected(bool selected, bool animated = false);
    bool isHighlighted() const { return m_highlighted; }
    virtual void setHighlighted(bool highlighted, bool animated = false);

    // Before the table hands the cell out again from dequeueReusableCellWithIdentifier.
    virtual void prepareForReuse();

    // The table the cell is in (null while it is not shown).
    TableView* tableView() const;
    TableViewCellGroupPosition groupPosition() const { return m_groupPosition; }
    // The accessory button (the detail-disclosure one), null for the other accessories.
    const ButtonPtr& accessoryButton() const { return m_accessoryButton; }

    void layoutSubviews() override;

private:
    friend class TableView;
    void updateSelectionAppearance();
    void setSeparator(bool shown, const Color& color);
    void setGroupPosition(TableViewCellGroupPosition position, const Color& separatorColor);
    void accessoryTapped();

    QString m_reuseIdentifier;
    TableViewCellStyle m_style;
    ViewPtr m_contentView;
    LabelPtr m_textLabel;
    LabelPtr m_detailTextLabel;
    ViewPtr m_backgroundView;
    ViewPtr m_selectedBackgroundView;
    ViewPtr m_defaultSelectedBackground;
    ViewPtr m_groupBackground;
    TableViewCellGroupPosition m_groupPosition = TableViewCellGroupPosition::None;
    Color m_groupSeparatorColor;
    ButtonPtr m_accessoryButton;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    bool m_selected = false;
    bool m_highlighted = false;
    ViewPtr m_separator;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

} // namespace kit
