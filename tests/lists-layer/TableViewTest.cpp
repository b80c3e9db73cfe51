// The table's contract with its data source: heights before cells, reuse, header and footer in
// the content size, cell sizing, and selection by tap but not by drag.
#include "lists/TableView.h"
#include "Clock.h"
#include "controls/Button.h"
#include "text/Label.h"
#include "views/Window.h"

#include <QStringList>
#include <gtest/gtest.h>
#include <map>
#include <set>

using namespace kit;

namespace {

class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    int count = 30;
    double height = 44;
    QStringList log;
    std::set<TableViewCell*> made;
    std::vector<int> selections;
    std::function<void(TableViewCell&)> build;

    int numberOfRowsInSection(TableView&, int) override { return count; }
    double heightForRowAtIndexPath(TableView&, const IndexPath& path) override
    {
        log << QStringLiteral("h%1").arg(path.row);
        return height;
    }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        log << QStringLiteral("c%1").arg(path.row);
        TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("itemCell"));
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, QStringLiteral("itemCell"));
            made.insert(cell.get());
            if (build)
                build(*cell);
        }
        cell->textLabel()->setText(QString::number(path.row));
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selections.push_back(path.row); }
};

QStringList sequence(const QString& prefix, int from, int to)
{
    QStringList list;
    for (int i = from; i <= to; ++i)
        list << prefix + QString::number(i);
    return list;
}

class TableViewTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
        table = std::make_shared<TableView>(QRectF(0, 0, 477, 400));
        table->setDataSource(&rows);
        table->setDelegate(&rows);
        window->addSubview(table);
    }
    void tap(const QPointF& at)
    {
        window->touchBegan(at, t += 1);
        window->touchEnded(at, t += 0.05);
    }

    ScopedManualClock time;
    std::shared_ptr<Window> window;
    TableViewPtr table;
    Rows rows;
    double t = 0;
};

TEST_F(TableViewTest, ReloadAsksEveryHeightBeforeAnyCellAndReusesCells)
{
    table->reloadData();
    EXPECT_EQ(rows.log, sequence("h", 0, 29) + sequence("c", 0, 9));
    EXPECT_EQ(rows.made.size(), 10u) << "nothing to reuse on the first load";
    EXPECT_DOUBLE_EQ(table->contentSize().height(), 30 * 44);

    rows.log.clear();
    table->setContentOffset(QPointF(0, 440));
    EXPECT_EQ(rows.log, sequence("c", 10, 19));
    EXPECT_EQ(rows.made.size(), 10u) << "rows scrolled out are reused";
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 10);

    rows.log.clear();
    rows.count = 12;
    table->reloadData();
    EXPECT_EQ(rows.log.mid(0, 12), sequence("h", 0, 11));
    EXPECT_FALSE(rows.log.mid(12).isEmpty());
    for (const QString& entry : rows.log.mid(12))
        EXPECT_TRUE(entry.startsWith('c'));
}

TEST_F(TableViewTest, AReloadGivesEveryRowInViewItsOwnCellBack)
{
    table->reloadData();
    table->setContentOffset(QPointF(0, 100));
    std::map<int, TableViewCell*> shown;
    for (const IndexPath& path : table->indexPathsForVisibleRows())
        shown[path.row] = table->cellForRowAtIndexPath(path).get();
    ASSERT_GT(shown.size(), 2u);
    table->reloadData();
    for (const auto& [row, cell] : shown)
        EXPECT_EQ(table->cellForRowAtIndexPath(IndexPath{0, row}).get(), cell) << "row " << row;
}

TEST_F(TableViewTest, ReloadingRowsAsksHeightsAgainFirst)
{
    table->reloadData();
    rows.log.clear();
    table->reloadRowsAtIndexPaths({IndexPath{0, 2}}, TableViewRowAnimation::Fade);
    EXPECT_EQ(rows.log, sequence("h", 0, 29) + QStringList{"c2"});
}

TEST_F(TableViewTest, ReconfiguringRowsAsksOnlyTheCellsInViewAndKeepsTheSelection)
{
    table->reloadData();
    table->selectRowAtIndexPath(IndexPath{0, 2}, false, TableViewScrollPosition::None);
    const TableViewCellPtr before = table->cellForRowAtIndexPath({0, 2});
    rows.log.clear();
    table->reconfigureRowsAtIndexPaths({IndexPath{0, 2}, IndexPath{0, 3}, IndexPath{0, 25}});
    EXPECT_EQ(rows.log, (QStringList{"c2", "c3"})) << "no height, no row out of view";
    EXPECT_EQ(rows.made.size(), 10u);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 2}), before);
    EXPECT_TRUE(before->isSelected());
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 2}));
    EXPECT_EQ(before->frame(), table->rectForRowAtIndexPath({0, 2}));
    EXPECT_EQ(table->indexPathsForVisibleRows().size(), 10);
}

TEST_F(TableViewTest, HeaderRowsAndFooterMakeTheContentSize)
{
    auto header = std::make_shared<View>(QRectF(0, 0, 320, 100));
    auto footer = std::make_shared<View>(QRectF(0, 0, 320, 50));
    rows.count = 10;
    table->setTableHeaderView(header);
    table->setTableFooterView(footer);
    table->reloadData();
    EXPECT_DOUBLE_EQ(table->contentSize().height(), 100 + 440 + 50);
    EXPECT_EQ(header->frame(), QRectF(0, 0, 477, 100));
    EXPECT_EQ(footer->frame(), QRectF(0, 540, 477, 50));
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame(), QRectF(0, 100, 477, 44));

    header->setFrame(QRectF(0, 0, 477, 200));
    table->setTableHeaderView(header);
    EXPECT_DOUBLE_EQ(table->contentSize().height(), 200 + 440 + 50);
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame(), QRectF(0, 200, 477, 44));
    EXPECT_EQ(footer->frame().y(), 640);
}

TEST_F(TableViewTest, CellsTakeTableWidthAndRowHeightAndAutoresizingFollows)
{
    ViewPtr flexible, fixed;
    rows.height = 120;
    rows.build = [&](TableViewCell& cell) {
        if (flexible)
            return;
        flexible = std::make_shared<View>(QRectF(0, 0, 320, 44));
        flexible->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        fixed = std::make_shared<View>(QRectF(360, 10, 100, 100));
        cell.contentView()->addSubview(flexible);
        cell.contentView()->addSubview(fixed);
    };
    table->reloadData();
    const TableViewCellPtr first = table->cellForRowAtIndexPath({0, 0});
    EXPECT_EQ(first->frame(), QRectF(0, 0, 477, 120));
    EXPECT_EQ(flexible->frame(), QRectF(0, 0, 477, 120));
    EXPECT_EQ(fixed->frame(), QRectF(360, 10, 100, 100));
}

TEST_F(TableViewTest, TapSelectsOnTouchUpAndHighlightsAfterTheDelay)
{
    table->reloadData();
    const TableViewCellPtr cell = table->cellForRowAtIndexPath({0, 1});
    window->touchBegan({50, 66}, 1);
    time.clock.advance(TableView::kHighlightDelay / 2);
    EXPECT_FALSE(cell->isHighlighted());
    time.clock.advance(TableView::kHighlightDelay);
    EXPECT_TRUE(cell->isHighlighted());
    EXPECT_TRUE(rows.selections.empty());
    window->touchEnded({50, 66}, 1.4);
    EXPECT_EQ(rows.selections, std::vector<int>{1});
    EXPECT_EQ(table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    EXPECT_TRUE(cell->isSelected());
    EXPECT_FALSE(cell->isHighlighted());

    // A quick tap (up before the delay) selects as well; single selection.
    tap({50, 150});
    EXPECT_EQ(rows.selections, (std::vector<int>{1, 3}));
    EXPECT_FALSE(cell->isSelected());
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 3})->isSelected());
}

TEST_F(TableViewTest, DragCancelsThePendingTap)
{
    table->reloadData();
    const TableViewCellPtr cell = table->cellForRowAtIndexPath({0, 1});
    window->touchBegan({50, 66}, 1);
    window->touchMoved({50, 90}, 1.05);
    time.clock.advance(1);
    window->touchEnded({50, 90}, 1.5);
    time.clock.advance(3);
    EXPECT_FALSE(cell->isHighlighted());
    EXPECT_TRUE(rows.selections.empty());
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
}

TEST_F(TableViewTest, ProgrammaticSelectionAndReloadsDoNotReportAndDropIt)
{
    table->reloadData();
    table->selectRowAtIndexPath(IndexPath{0, 2}, false, TableViewScrollPosition::None);
    EXPECT_TRUE(rows.selections.empty());
    EXPECT_TRUE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    table->reloadRowsAtIndexPaths({IndexPath{0, 2}}, TableViewRowAnimation::Fade);
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 2})->isSelected());

    table->selectRowAtIndexPath(IndexPath{0, 4}, false, TableViewScrollPosition::None);
    table->reloadData();
    EXPECT_FALSE(table->indexPathForSelectedRow().has_value());
    for (const auto& shown : table->visibleCells())
        EXPECT_FALSE(shown->isSelected());
}

TEST_F(TableViewTest, ButtonInACellTakesItsOwnTapAndHighlightStaysOutOfIt)
{
    int buttonTaps = 0;
    std::vector<LabelPtr> plainLabels, buttonLabels;
    rows.build = [&](TableViewCell& cell) {
        auto label = std::make_shared<Label>(QRectF(10, 5, 100, 20));
        label->setHighlightedTextColor(Color::whiteColor());
        cell.contentView()->addSubview(label);
        plainLabels.push_back(label);
        auto button = Button::buttonWithType(ButtonType::Custom);
        button->setFrame(QRectF(400, 10, 50, 24));
        auto inside = std::make_shared<Label>(QRectF(0, 0, 50, 24));
        button->addSubview(inside);
        buttonLabels.push_back(inside);
        button->addTarget(
            nullptr, [&](Control*) { ++buttonTaps; }, ControlEventTouchUpInside);
        cell.contentView()->addSubview(button);
    };
    table->reloadData();
    tap({420, 66});
    EXPECT_EQ(buttonTaps, 1);
    EXPECT_TRUE(rows.selections.empty());

    tap({50, 66});
    EXPECT_EQ(rows.selections, std::vector<int>{1});
    const TableViewCellPtr cell = table->cellForRowAtIndexPath({0, 1});
    int row = -1;
    for (size_t i = 0; i < plainLabels.size(); ++i)
        if (plainLabels[i]->isDescendantOfView(cell.get()))
            row = int(i);
    ASSERT_GE(row, 0);
    EXPECT_TRUE(plainLabels[row]->isHighlighted()) << "a selected cell highlights its labels";
    EXPECT_FALSE(buttonLabels[row]->isHighlighted()) << "labels inside a button keep their state";
}

TEST_F(TableViewTest, OwnSubviewsScrollWithTheContent)
{
    table->reloadData();
    auto pullHeader = std::make_shared<View>(QRectF(0, -400, 320, 400));
    table->addSubview(pullHeader);
    table->setContentOffset(QPointF(0, -60));
    EXPECT_EQ(pullHeader->convertRectToView(pullHeader->bounds(), nullptr), QRectF(0, -340, 320, 400));
    EXPECT_FALSE(table->cellForRowAtIndexPath({0, 0}) == nullptr);
}

} // namespace
