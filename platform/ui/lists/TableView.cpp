#include "lists/TableView.h"

#include "images/Image.h"

#include <QImage>
#include <algorithm>

namespace kit {

namespace {
// The grouped tables' pinstripes: light vertical lines on a blue grey.
Color groupedBackgroundColor()
{
    // Built on first use and then shared by the grouped tables. The tile is 7 pixels wide and 1
    // high: three lighter columns, then four in the base colour.
    static const std::shared_ptr<const Image> stripes = [] {
        QImage image(7, 1, QImage::Format_RGB32);
        image.fill(QColor(197, 204, 212));
        image.setPixelColor(0, 0, QColor(203, 210, 218));
        image.setPixelColor(1, 0, QColor(203, 210, 218));
        image.setPixelColor(2, 0, QColor(203, 210, 218));
        return Image::imageWithQImage(image);
    }();
    return Color::colorWithPatternImage(stripes);
}
} // namespace

double TableViewDelegate::heightForRowAtIndexPath(TableView& tableView, const IndexPath& indexPath)
{
    (void)indexPath;
    return tableView.rowHeight();
}

TableView::TableView(const QRectF& frame, TableViewStyle style)
    : ScrollView(frame), m_style(style), m_separatorColor(Color::colorWithWhite(0.88))
{
    setAlwaysBounceVertical(true);
    setBackgroundColor(style == TableViewStyle::Grouped ? groupedBackgroundColor() : Color::whiteColor());
}

TableView::~TableView() = default;

void TableView::setDelegate(TableViewDelegate* delegate)
{
    // The table keeps its own typed pointer for row callbacks, while the base needs one for scroll
    // callbacks. ScrollView::setDelegate is not virtual, so call this on the table itself to set
    // both.
    m_tableDelegate = delegate;
    ScrollView::setDelegate(delegate);
}

void TableView::setRowHeight(double height) { m_rowHeight = height; }

void TableView::setSeparatorStyle(TableViewCellSeparatorStyle style)
{
    m_separatorStyle = style;
    // Rows out of view need nothing here, since configureCell applies the look when their cells
    // appear.
    for (const auto& [path, cell] : m_visible)
        applyRowLook(*cell, path);
}

void TableView::setSeparatorColor(const Color& color)
{
    m_separatorColor = color;
    setSeparatorStyle(m_separatorStyle);
}

// Row and section tops are stored relative to this line, so a header of another height shifts the
// rows without asking for their heights again.
double TableView::rowsTop() const { return m_headerView ? m_headerView->frame().height() : 0; }

double TableView::rowsBottom() const { return rowsTop() + m_sectionsHeight; }

double TableView::groupedInset() const
{
    if (m_style != TableViewStyle::Grouped)
        return 0;
    return bounds().width() >= kGroupedWideWidth ? kGroupedWideInset : kGroupedNarrowInset;
}

// The full strip above a section in content coordinates, not narrowed by the group inset. Null for
// an unknown section or one without header height.
QRectF TableView::rectForHeaderInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()) || m_sections[section].headerHeight <= 0)
        return QRectF();
    const Section& s = m_sections[section];
    return QRectF(0, rowsTop() + s.headerTop, bounds().width(), s.headerHeight);
}

LabelPtr TableView::headerLabelForSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return nullptr;
    return m_sections[section].headerLabel;
}

// The header titles over their groups, in content coordinates.
void TableView::layoutSectionHeaders()
{
    const double inset = groupedInset();
    for (int s = 0; s < int(m_sections.size()); ++s) {
        Section& section = m_sections[s];
        if (!section.headerLabel)
            continue;
        const QRectF area = rectForHeaderInSection(s);
        const double height = section.headerLabel->font().lineHeight() + 2;
        section.headerLabel->setFrame(
            QRectF(inset + 10, area.bottom() - height - 6, std::max(0.0, area.width() - 2 * inset - 20), height));
    }
}

void TableView::setTableHeaderView(const ViewPtr& view)
{
    // Passing the present header again does not remove it, and its current frame height is read
    // anew, so this also takes up a resized header.
    if (m_headerView && m_headerView != view)
        m_headerView->removeFromSuperview();
    m_headerView = view;
    if (view)
        addSubview(view);
    layoutHeaderAndFooter();
    // The rows shift with the header height even when the offset stays the same, and then no
    // offset change would trigger this.
    updateVisibleCells();
}

void TableView::setTableFooterView(const ViewPtr& view)
{
    if (m_footerView && m_footerView != view)
        m_footerView->removeFromSuperview();
    m_footerView = view;
    if (view)
        addSubview(view);
    layoutHeaderAndFooter();
    updateVisibleCells();
}

// Places header and footer around the rows and sets the content size from them.
void TableView::layoutHeaderAndFooter()
{
    const double width = bounds().width();
    // The width follows the table, while the height stays as the view's own frame gives it.
    if (m_headerView)
        m_headerView->setFrame(QRectF(0, 0, width, m_headerView->frame().height()));
    const double bottom = rowsBottom();
    double height = bottom;
    if (m_footerView) {
        m_footerView->setFrame(QRectF(0, bottom, width, m_footerView->frame().height()));
        height += m_footerView->frame().height();
    }
    layoutSectionHeaders();
    // Comes last: a smaller content can move the offset, and that runs updateVisibleCells at once
    // through contentOffsetDidChange. With a header of 50, rows of 400 and a footer of 30 the
    // height is 480.
    setContentSize(QSizeF(width, height));
}

// Asks every row's height, in order, before any cell is asked for.
void TableView::rebuildGeometry()
{
    // Clearing m_sections would drop just the table's own references; the labels would remain as
    // subviews.
    for (const Section& section : m_sections)
        if (section.headerLabel)
            section.headerLabel->removeFromSuperview();
    m_sections.clear();
    m_sectionsHeight = 0;
    if (!m_dataSource) {
        // No rows is a complete geometry too, with a height of zero.
        m_geometryValid = true;
        return;
    }
    const bool grouped = m_style == TableViewStyle::Grouped;
    // A negative count from the data source is treated as zero, here and for the rows.
    const int sections = std::max(0, m_dataSource->numberOfSectionsInTableView(*this));
    double y = 0;
    m_sections.resize(sections);
    for (int s = 0; s < sections; ++s) {
        const int rows = std::max(0, m_dataSource->numberOfRowsInSection(*this, s));
        Section& section = m_sections[s];
        // Plain tables are not asked for titles and keep no header space. An untitled group still
        // gets a gap above it.
        if (grouped) {
            section.headerTitle = m_dataSource->titleForHeaderInSection(*this, s);
            section.headerTop = y;
            section.headerHeight = section.headerTitle.isEmpty() ? kGroupedGap : kGroupedHeaderHeight;
            y += section.headerHeight;
        }
        section.rowTops.reserve(rows);
        section.rowHeights.reserve(rows);
        for (int r = 0; r < rows; ++r) {
            const IndexPath path{s, r};
            const double h = m_tableDelegate ? m_tableDelegate->heightForRowAtIndexPath(*this, path) : m_rowHeight;
            section.rowTops.push_back(y);
            // Negative heights become zero, which keeps rowTops ascending as the binary searches
            // need. Two rows of 44 and 60 starting at 0 get the tops 0 and 44, and y moves on to
            // 104.
            section.rowHeights.push_back(std::max(0.0, h));
            y += section.rowHeights.back();
        }
        if (grouped)
            y += kGroupedGap;
        if (!section.headerTitle.isEmpty()) {
            auto label = std::make_shared<Label>();
            label->setBackgroundColor(Color::clearColor());
            label->setOpaque(false);
            label->setFont(Font::boldSystemFontOfSize(17));
            label->setTextColor(Color::colorWithRed(0.298, 0.337, 0.424));
            label->setShadowColor(Color::whiteColor());
            label->setShadowOffset(QSizeF(0, 1));
            label->setText(section.headerTitle);
            // Touches on a title go past the label.
            label->setUserInteractionEnabled(false);
            section.headerLabel = label;
            addSubview(label);
        }
    }
    m_sectionsHeight = y;
    layoutSectionHeaders();
    m_geometryValid = true;
}

// Takes a cell off screen and into the pool. Highlight and selection are cleared on the cell
// alone; m_selected stays, so the row looks selected again when it returns.
void TableView::recycle(const IndexPath& indexPath)
{
    auto it = m_visible.find(indexPath);
    if (it == m_visible.end())
        return;
    // Holds the cell alive, because the erase below drops the map's reference.
    TableViewCellPtr cell = it->second;
    m_visible.erase(it);
    cell->setHighlighted(false, false);
    cell->setSelected(false, false);
    cell->removeFromSuperview();
    // A cell without an identifier could not be asked for again, so it is let go.
    if (!cell->reuseIdentifier().isEmpty())
        m_reusable[cell->reuseIdentifier()].push_back(cell);
}

void TableView::reloadData()
{
    m_selected.reset();
    m_highlightTimer.invalidate();
    m_tapRow.reset();
    std::vector<IndexPath> shown;
    for (const auto& [path, cell] : m_visible) {
        shown.push_back(path);
        m_shownBefore[path] = cell.get();
    }
    for (const IndexPath& path : shown)
        recycle(path);
    rebuildGeometry();
    layoutHeaderAndFooter();
    updateVisibleCells();
    m_shownBefore.clear();
}

void TableView::reloadRowsAtIndexPaths(const QList<IndexPath>& indexPaths, TableViewRowAnimation animation)
{
    (void)animation;
    if (!m_geometryValid) {
        reloadData();
        return;
    }
    for (const IndexPath& path : indexPaths) {
        if (m_selected == path)
            m_selected.reset();
        // Otherwise the delayed highlight or the lifting finger would act on the reloaded row.
        if (m_tapRow == path) {
            m_highlightTimer.invalidate();
            m_tapRow.reset();
        }
        recycle(path);
    }
    // Collects heights for the whole table, since one changed height moves the rows below it.
    // Visible cells that were not named are kept and get new frames in updateVisibleCells.
    rebuildGeometry();
    layoutHeaderAndFooter();
    updateVisibleCells();
}

void TableView::reconfigureRowsAtIndexPaths(const QList<IndexPath>& indexPaths)
{
    // While updateVisibleCells is at work it is walking through its own list of rows, so a call
    // from the data source at that point does nothing.
    if (!m_dataSource || m_updating)
        return;
    for (const IndexPath& path : indexPaths) {
        const auto it = m_visible.find(path);
        if (it == m_visible.end())
            continue;
        // recycle clears the highlight, so it is saved here and put back below; the selection
        // comes back through configureCell. Heights are not asked again.
        const bool highlighted = it->second->isHighlighted();
        // Back into the pool first, so that the data source gets the same cell again.
        recycle(path);
        TableViewCellPtr cell = m_dataSource->cellForRowAtIndexPath(*this, path);
        // The row then has no cell until a later updateVisibleCells asks for it again.
        if (!cell)
            continue;
        configureCell(*cell, path);
        cell->setHighlighted(highlighted, false);
        insertSubviewAtIndex(cell, 0);
        m_visible[path] = cell;
    }
}

TableViewCellPtr TableView::dequeueReusableCellWithIdentifier(const QString& identifier)
{
    auto it = m_reusable.find(identifier);
    if (it == m_reusable.end() || it->second.empty())
        return nullptr;
    std::vector<TableViewCellPtr>& pool = it->second;
    auto pick = pool.end() - 1;
    if (m_asking)
        if (const auto before = m_shownBefore.find(*m_asking); before != m_shownBefore.end())
            if (const auto own = std::find_if(pool.begin(), pool.end(),
                                              [&](const TableViewCellPtr& c) { return c.get() == before->second; });
                own != pool.end())
                pick = own;
    TableViewCellPtr cell = *pick;
    pool.erase(pick);
    cell->prepareForReuse();
    return cell;
}

int TableView::numberOfRowsInSection(int section) const
{
    if (section < 0 || section >= int(m_sections.size()))
        return 0;
    // Counts from the stored geometry, not from the data source, so the number matches the rows as
    // laid out.
    return int(m_sections[section].rowTops.size());
}

TableViewCellPtr TableView::cellForRowAtIndexPath(const IndexPath& indexPath) const
{
    // A row out of view has no cell and gives null, which callers here check for.
    auto it = m_visible.find(indexPath);
    return it == m_visible.end() ? nullptr : it->second;
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell* cell) const
{
    for (const auto& [path, shown] : m_visible)
        if (shown.get() == cell)
            return path;
    return std::nullopt;
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(const QPointF& point) const
{
    const double y = point.y() - rowsTop();
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section& section = m_sections[s];
        // Finds the first row that starts below y; the row before it is the candidate. With tops
        // 0, 44 and 104, y = 50 gives index 2 and so row 1, and y = 44 belongs to row 1, not row
        // 0.
        auto it = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), y);
        if (it == section.rowTops.begin())
            continue;
        const int row = int(it - section.rowTops.begin()) - 1;
        // Past the end of the candidate, so y lies in a gap or in a later section.
        if (y >= section.rowTops[row] + section.rowHeights[row])
            continue;
        // The margins beside a group belong to no row.
        const double inset = groupedInset();
        if (point.x() < inset || point.x() >= bounds().width() - inset)
            return std::nullopt;
        return IndexPath{s, row};
    }
    return std::nullopt;
}

std::vector<TableViewCellPtr> TableView::visibleCells() const
{
    std::vector<TableViewCellPtr> cells;
    for (const auto& [path, cell] : m_visible)
        cells.push_back(cell);
    return cells;
}

QList<IndexPath> TableView::indexPathsForVisibleRows() const
{
    QList<IndexPath> paths;
    for (const auto& [path, cell] : m_visible)
        paths.append(path);
    return paths;
}

QRectF TableView::rectForRowAtIndexPath(const IndexPath& indexPath) const
{
    // Paths from outside may be out of date, so an unknown section or row gives a null rectangle
    // rather than an invalid access.
    if (indexPath.section < 0 || indexPath.section >= int(m_sections.size()))
        return QRectF();
    const Section& section = m_sections[indexPath.section];
    if (indexPath.row < 0 || indexPath.row >= int(section.rowTops.size()))
        return QRectF();
    const double inset = groupedInset();
    return QRectF(inset, rowsTop() + section.rowTops[indexPath.row], std::max(0.0, bounds().width() - 2 * inset),
                  section.rowHeights[indexPath.row]);
}

void TableView::scrollToRowAtIndexPath(const IndexPath& indexPath, TableViewScrollPosition position, bool animated)
{
    const QRectF rect = rectForRowAtIndexPath(indexPath);
    if (rect.isNull())
        return;
    const double height = bounds().height();
    const double now = contentOffset().y();
    double y = now;
    switch (position) {
    case TableViewScrollPosition::Top: y = rect.top(); break;
    case TableViewScrollPosition::Middle: y = rect.center().y() - height / 2; break;
    case TableViewScrollPosition::Bottom: y = rect.bottom() - height; break;
    case TableViewScrollPosition::None:
        // Scrolls just far enough to show the row. With the view at 100 and 400 high, a row from
        // 480 to 524 moves the offset to 124; a row fully in view leaves it unchanged.
        if (rect.top() < now)
            y = rect.top();
        else if (rect.bottom() > now + height)
            y = rect.bottom() - height;
        break;
    }
    // The maximum is never below the minimum, as std::clamp requires. Near the end of the table
    // the row may therefore not reach the requested position.
    y = std::clamp(y, minimumContentOffset().y(), maximumContentOffset().y());
    setContentOffset(QPointF(contentOffset().x(), y), animated);
}

// Selection by code: the delegate is not told, unlike in touchesEnded. An empty path just clears
// the selection.
void TableView::selectRowAtIndexPath(const std::optional<IndexPath>& indexPath, bool animated,
                                     TableViewScrollPosition position)
{
    if (m_selected && m_selected != indexPath)
        if (TableViewCellPtr old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false, animated);
    m_selected.reset();
    // isValid needs a positive width and height, so unknown rows and rows of zero height end with
    // nothing selected.
    if (!indexPath || !rectForRowAtIndexPath(*indexPath).isValid())
        return;
    m_selected = indexPath;
    if (TableViewCellPtr cell = cellForRowAtIndexPath(*indexPath))
        cell->setSelected(true, animated);
    if (position != TableViewScrollPosition::None)
        scrollToRowAtIndexPath(*indexPath, position, animated);
}

void TableView::deselectRowAtIndexPath(const IndexPath& indexPath, bool animated)
{
    // Asking to deselect a row that is not the selected one changes nothing.
    if (m_selected != indexPath)
        return;
    m_selected.reset();
    if (TableViewCellPtr cell = cellForRowAtIndexPath(indexPath))
        cell->setSelected(false, animated);
}

// Plain rows get their separator line; grouped ones their part of the group, which draws the
// separators.
void TableView::applyRowLook(TableViewCell& cell, const IndexPath& indexPath)
{
    if (m_style != TableViewStyle::Grouped) {
        cell.setSeparator(m_separatorStyle == TableViewCellSeparatorStyle::SingleLine, m_separatorColor);
        return;
    }
    using P = TableViewCellGroupPosition;
    const int rows = numberOfRowsInSection(indexPath.section);
    // A lone row is both first and last, so this case is tested before the others. Three rows
    // become Top, Middle and Bottom.
    const P position = rows == 1                   ? P::Single
                       : indexPath.row == 0        ? P::Top
                       : indexPath.row == rows - 1 ? P::Bottom
                                                   : P::Middle;
    cell.setSeparator(false, m_separatorColor);
    cell.setGroupPosition(position, m_separatorStyle == TableViewCellSeparatorStyle::SingleLine ? m_separatorColor
                                                                                                : Color::clearColor());
}

void TableView::configureCell(TableViewCell& cell, const IndexPath& indexPath)
{
    const QRectF rect = rectForRowAtIndexPath(indexPath);
    cell.setFrame(rect);
    applyRowLook(cell, indexPath);
    // A dequeued cell arrives unselected, so the state is restored from m_selected, without
    // animation.
    cell.setSelected(m_selected == indexPath, false);
    // Its lines sit by whether the data source gave it a detail text.
    if (cell.style() == TableViewCellStyle::Subtitle)
        cell.setNeedsLayout();
    cell.layoutIfNeeded();
}

// Shows cells for the rows in view and puts away those that left it.
void TableView::updateVisibleCells()
{
    if (!m_geometryValid || !m_dataSource || m_updating)
        return;
    m_updating = true;
    const double top = contentOffset().y();
    const double bottom = top + bounds().height();
    const double base = rowsTop();
    std::vector<IndexPath> wanted;
    for (int s = 0; s < int(m_sections.size()); ++s) {
        const Section& section = m_sections[s];
        auto first = std::upper_bound(section.rowTops.begin(), section.rowTops.end(), top - base);
        int row = first == section.rowTops.begin() ? 0 : int(first - section.rowTops.begin()) - 1;
        for (; row < int(section.rowTops.size()); ++row) {
            const double rowTop = base + section.rowTops[row];
            if (rowTop >= bottom)
                break;
            if (rowTop + section.rowHeights[row] > top && section.rowHeights[row] > 0)
                wanted.push_back(IndexPath{s, row});
        }
    }
    std::vector<IndexPath> gone;
    for (const auto& [path, cell] : m_visible)
        if (!std::binary_search(wanted.begin(), wanted.end(), path))
            gone.push_back(path);
    for (const IndexPath& path : gone)
        recycle(path);
    for (const IndexPath& path : wanted) {
        auto it = m_visible.find(path);
        if (it != m_visible.end()) {
            const QRectF rect = rectForRowAtIndexPath(path);
            if (it->second->frame() != rect) {
                it->second->setFrame(rect);
                it->second->layoutIfNeeded();
            }
            // A row added or removed beside it moves it within its group.
            if (m_style == TableViewStyle::Grouped)
                applyRowLook(*it->second, path);
            continue;
        }
        m_asking = path;
        TableViewCellPtr cell = m_dataSource->cellForRowAtIndexPath(*this, path);
        m_asking.reset();
        if (!cell)
            continue;
        configureCell(*cell, path);
        // Below whatever else the table holds (a pull header, the footer).
        insertSubviewAtIndex(cell, 0);
        m_visible[path] = cell;
    }
    m_updating = false;
}

// applyOffset calls this before the delegate, so scrollViewDidScroll already finds the cells for
// the new offset.
void TableView::contentOffsetDidChange() { updateVisibleCells(); }

void TableView::layoutSubviews()
{
    ScrollView::layoutSubviews();
    // The first layout with a data source loads the table, so an explicit reloadData is not needed
    // before it.
    if (!m_geometryValid && m_dataSource) {
        reloadData();
        return;
    }
    // The content is kept as wide as the table. After a resize, header, footer and titles are
    // fitted again, and the rows follow in updateVisibleCells with their stored heights.
    if (contentSize().width() != bounds().width())
        layoutHeaderAndFooter();
    updateVisibleCells();
}

void TableView::accessoryTapped(TableViewCell* cell)
{
    // The row is looked up when tapped, because a cell serves different rows over time; a cell no
    // longer shown sends nothing.
    if (auto path = indexPathForCell(cell); path && m_tableDelegate)
        m_tableDelegate->accessoryButtonTappedForRowWithIndexPath(*this, *path);
}

void TableView::touchesBegan(const Touch& touch, const Event* event)
{
    (void)event;
    m_highlightTimer.invalidate();
    m_tapRow.reset();
    // The flag is set by the Pan recogniser when the touch comes down on moving content, so a tap
    // that halts a flick selects no row.
    if (!m_allowsSelection || touchStoppedMotion())
        return;
    const auto path = indexPathForRowAtPoint(touch.locationInView(this));
    if (!path)
        return;
    m_tapRow = path;
    const IndexPath row = *path;
    // The delay keeps a row from flashing when a scroll begins. The timer remembers the path and
    // finds the cell when it fires, as the cell may have been recycled meanwhile.
    m_highlightTimer = Timer::once(kHighlightDelay, [this, row] {
        if (TableViewCellPtr cell = cellForRowAtIndexPath(row))
            cell->setHighlighted(true, false);
    });
}

// Small movements leave the tap alone: the row under the first contact stays the one to be
// selected.
void TableView::touchesMoved(const Touch& touch, const Event* event)
{
    (void)touch;
    (void)event;
}

void TableView::touchesEnded(const Touch& touch, const Event* event)
{
    (void)touch;
    (void)event;
    if (!m_tapRow)
        return;
    // Copied and cleared first, so the tap is over before the delegate runs and can reload the
    // table.
    const IndexPath row = *m_tapRow;
    m_highlightTimer.invalidate();
    m_tapRow.reset();
    if (m_selected && *m_selected != row)
        if (TableViewCellPtr old = cellForRowAtIndexPath(*m_selected))
            old->setSelected(false, false);
    m_selected = row;
    if (TableViewCellPtr cell = cellForRowAtIndexPath(row)) {
        cell->setHighlighted(false, false);
        cell->setSelected(true, false);
    }
    // Told last, when selection and cells already agree, so the delegate may deselect the row or
    // reload here. Tapping the selected row again reports it again.
    if (m_tableDelegate)
        m_tableDelegate->didSelectRowAtIndexPath(*this, row);
}

void TableView::touchesCancelled(const Touch& touch, const Event* event)
{
    (void)touch;
    (void)event;
    endTap();
}

// Drops the pending tap and its highlight but leaves the selection as it was. The timer stops
// first, or it could highlight the row after the touch is gone.
void TableView::endTap()
{
    m_highlightTimer.invalidate();
    if (m_tapRow)
        if (TableViewCellPtr cell = cellForRowAtIndexPath(*m_tapRow))
            cell->setHighlighted(false, false);
    m_tapRow.reset();
}

} // namespace kit
