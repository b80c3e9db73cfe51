#pragma once
// A table row. Its subviews go into contentView; the background view fills the cell, and the
// selected background shows while the cell is selected or highlighted (not with selection style
// None). A highlighted or selected cell highlights the labels and image views of its content
// view (labels then draw in their highlightedTextColor); controls inside keep their own state.
// The table sizes each cell to (table width, row height); autoresizing does the rest.
#include "controls/Button.h"
#include "images/ImageView.h"
#include "text/Label.h"
#include "views/View.h"
#include <QString>

namespace kit {

enum class TableViewCellStyle { Default, Value1, Value2, Subtitle };
enum class TableViewCellSelectionStyle { None, Blue, Gray };
enum class TableViewCellAccessoryType { None, DisclosureIndicator, DetailDisclosureButton, Checkmark };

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

    void layoutSubviews() override;

private:
    friend class TableView;
    void updateSelectionAppearance();
    void setSeparator(bool shown, const Color& color);
    void accessoryTapped();

    QString m_reuseIdentifier;
    TableViewCellStyle m_style;
    ViewPtr m_contentView;
    LabelPtr m_textLabel;
    LabelPtr m_detailTextLabel;
    ViewPtr m_backgroundView;
    ViewPtr m_selectedBackgroundView;
    ViewPtr m_defaultSelectedBackground;
    ButtonPtr m_accessoryButton;
    TableViewCellSelectionStyle m_selectionStyle = TableViewCellSelectionStyle::Blue;
    TableViewCellAccessoryType m_accessoryType = TableViewCellAccessoryType::None;
    bool m_selected = false;
    bool m_highlighted = false;
    ViewPtr m_separator;
};

using TableViewCellPtr = std::shared_ptr<TableViewCell>;

} // namespace kit
