#pragma once
// A vertical list of rows. Geometry comes from the delegate's row heights, asked for every row
// at each reloadData (and at every other rebuild of the row geometry), always before the data
// source is asked for any cell; cells are asked only for the rows in view and reused by
// identifier. The header view, the sections and the footer view make the content size.
// Plain style: the rows of every section one after the other, full width. Grouped style: each
// section's rows inset from both sides on one rounded group background (the cells draw their
// part of it, separators included), a gap above and below each group, and the section's header
// title above it; the table shows the grouped pinstripe background.
// A tap selects a row (highlighted after a short delay while the finger is down, selected and
// reported on touch-up when no drag began); a drag cancels it. Subviews added by others (a pull
// header at a negative y) sit in content coordinates and scroll with the rows.
#include "Timer.h"
#include "lists/IndexPath.h"
#include "lists/ScrollView.h"
#include "lists/TableViewCell.h"
#include <QList>
#include <QString>
#include <map>
#include <optional>
#include <vector>

namespace kit {

class TableView;

enum class TableViewStyle { Plain, Grouped };
enum class TableViewScrollPosition { None, Top, Middle, Bottom };
enum class TableViewRowAnimation { Fade, Right, Left, Top, Bottom, None, Middle };
enum class TableViewCellSeparatorStyle { None, SingleLine };

class TableViewDataSource {
public:
    virtual ~TableViewDataSource() = default;
    virtual int numberOfSectionsInTableView(TableView& tableView)
    {
        (void)tableView;
        return 1;
    }
    virtual int numberOfRowsInSection(TableView& tableView, int section) = 0;
    virtual TableViewCellPtr cellForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath) = 0;
    // Shown above the section's group in the grouped style (none when empty); the plain style
    // shows no section titles.
    virtual QString titleForHeaderInSection(TableView& tableView, int section)
    {
        (void)tableView;
        (void)section;
        return QString();
    }
};

class TableViewDelegate : public ScrollViewDelegate {
public:
    // Default: the table's rowHeight().
    virtual double heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath);
    // After a tap selected the row (never for selectRowAtIndexPath).
    virtual void didSelectRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView;
        (void)indexPath;
    }
    virtual void accessoryButtonTappedForRowWithIndexPath(TableView& tableView, const IndexPath& indexPath)
    {
        (void)tableView;
        (void)indexPath;
    }
};

class TableView : public ScrollView {
public:
    // The platform's delay before a touched row highlights.
    static constexpr double kHighlightDelay = 0.15;
    // Grouped style: the gap above a group without a title and below every group, the height of
    // a header title's area (gap included), and the groups' inset from each side (the narrow one
    // below kGroupedWideWidth).
    static constexpr double kGroupedGap = 10;
    static constexpr double kGroupedHeaderHeight = 46;
    static constexpr double kGroupedWideWidth = 400;
    static constexpr double kGroupedWideInset = 45;
    static constexpr double kGroupedNarrowInset = 10;

    explicit TableView(const QRectF& frame = QRectF(), TableViewStyle style = TableViewStyle::Plain);
    ~TableView() override;

    TableViewStyle style() const { return m_style; }

    TableViewDataSource* dataSource() const { return m_dataSource; }
    void setDataSource(TableViewDataSource* dataSource) { m_dataSource = dataSource; }
    TableViewDelegate* delegate() const { return m_tableDelegate; }
    // Also the scroll view's delegate.
    void setDelegate(TableViewDelegate* delegate);

    // Used when the delegate does not give heights. 44 by default.
    double rowHeight() const { return m_rowHeight; }
    void setRowHeight(double height);

    TableViewCellSeparatorStyle separatorStyle() const { return m_separatorStyle; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style);
    const Color& separatorColor() const { return m_separatorColor; }
    void setSeparatorColor(const Color& color);

    // Keep their own height; the table sets their width and place. Setting one again after
    // changing its height re-lays the rows.
    const ViewPtr& tableHeaderView() const { return m_headerView; }
    void setTableHeaderView(const ViewPtr& view);
    const ViewPtr& tableFooterView() const { return m_footerView; }
    void setTableFooterView(const ViewPtr& view);

    // Asks every row's height, sets the content size, then asks cells for the rows in view.
    // Drops the selection.
    void reloadData();
    // Asks the heights again and makes those rows' cells anew (they come back unselected).
    void reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // Asks the data source again for the cells of those rows that are in view, in place: no height
    // is asked, nothing moves, the selection stays. Rows out of view are left alone.
    void reconfigureRowsAtIndexPaths(const QList<IndexPath>& indexPaths);

    // A free cell made for `identifier`, or null when there is none.
    TableViewCellPtr dequeueReusableCellWithIdentifier(const QString& identifier);

    int numberOfSections() const { return int(m_sections.size()); }
    int numberOfRowsInSection(int section) const;
    // Grouped style: the inset of the groups from each side at the current width (0 when plain),
    // the area of a section's header title (its top gap included; empty when plain) and the
    // label that shows the title (null when the section has none).
    double groupedInset() const;
    QRectF rectForHeaderInSection(int section) const;
    LabelPtr headerLabelForSection(int section) const;
    // The cell shown for the row; null when the row is not in view.
    TableViewCellPtr cellForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForCell(const TableViewCell* cell) const;
    std::optional<IndexPath> indexPathForRowAtPoint(const QPointF& point) const; // content coordinates
    std::vector<TableViewCellPtr> visibleCells() const;
    QList<IndexPath> indexPathsForVisibleRows() const;
    QRectF rectForRowAtIndexPath(const IndexPath& indexPath) const;
    void scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated);

    // Selection (single). selectRowAtIndexPath does not call didSelectRowAtIndexPath.
    std::optional<IndexPath> indexPathForSelectedRow() const { return m_selected; }
    void selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                              TableViewScrollPosition position);
    void deselectRowAtIndexPath(const IndexPath& indexPath, bool animated);
    bool allowsSelection() const { return m_allowsSelection; }
    void setAllowsSelection(bool allows) { m_allowsSelection = allows; }

    void layoutSubviews() override;

    // Touches that no subview took come here through the responder chain.
    void touchesBegan(const Touch& touch, const Event* event) override;
    void touchesMoved(const Touch& touch, const Event* event) override;
    void touchesEnded(const Touch& touch, const Event* event) override;
    void touchesCancelled(const Touch& touch, const Event* event) override;

protected:
    void contentOffsetDidChange() override;

private:
    friend class TableViewCell;
    struct Section {
        double headerTop = 0; // below the table header; the rows follow the header area
        double headerHeight = 0;
        QString headerTitle;
        LabelPtr headerLabel;
        std::vector<double> rowTops; // below the table header, like headerTop
        std::vector<double> rowHeights;
    };
    void rebuildGeometry();
    void layoutHeaderAndFooter();
    void updateVisibleCells();
    void recycle(const IndexPath& indexPath);
    void configureCell(TableViewCell& cell, const IndexPath& indexPath);
    void applyRowLook(TableViewCell& cell, const IndexPath& indexPath);
    void endTap();
    void accessoryTapped(TableViewCell* cell);
    double rowsTop() const;
    double rowsBottom() const;
    void layoutSectionHeaders();

    TableViewStyle m_style;
    TableViewDataSource* m_dataSource = nullptr;
    TableViewDelegate* m_tableDelegate = nullptr;
    double m_rowHeight = 44;
    TableViewCellSeparatorStyle m_separatorStyle = TableViewCellSeparatorStyle::SingleLine;
    Color m_separatorColor;
    ViewPtr m_headerView;
    ViewPtr m_footerView;
    std::vector<Section> m_sections;
    double m_sectionsHeight = 0;
    std::map<IndexPath, TableViewCellPtr> m_visible;
    std::map<QString, std::vector<TableViewCellPtr>> m_reusable;
    // While a reload asks for cells again: the cell each row showed before it, and the row being
    // asked for, so that a row gets its own cell back (and need not draw it again).
    std::map<IndexPath, const TableViewCell*> m_shownBefore;
    std::optional<IndexPath> m_asking;
    std::optional<IndexPath> m_selected;
    bool m_allowsSelection = true;
    bool m_updating = false;
    bool m_geometryValid = false;

    // The row under a touch that may become a tap.
    std::optional<IndexPath> m_tapRow;
    Timer m_highlightTimer;
};

using TableViewPtr = std::shared_ptr<TableView>;

} // namespace kit
