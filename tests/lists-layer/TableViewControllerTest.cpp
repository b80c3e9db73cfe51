// A controller whose view is its table: the table it loads, rows from the controller on the first
// layout, taps to the controller, and a table that outlives its controller calls nobody.
#include "lists/TableViewController.h"
#include "Clock.h"
#include "views/Screen.h"
#include "views/Window.h"

#include <gtest/gtest.h>

using namespace kit;

namespace {

class Rows : public TableViewController {
public:
    using TableViewController::TableViewController;
    int count = 5;
    int cellsAsked = 0;
    std::vector<int> selections;

    int numberOfRowsInSection(TableView&, int) override { return count; }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath&) override
    {
        ++cellsAsked;
        TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(QStringLiteral("row"));
        return cell ? cell : std::make_shared<TableViewCell>(TableViewCellStyle::Default, QStringLiteral("row"));
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selections.push_back(path.row); }
};

} // namespace

TEST(TableViewController, ItsViewIsATableWithTheControllerBehindIt)
{
    auto rows = std::make_shared<Rows>(TableViewStyle::Grouped);
    const TableViewPtr table = rows->tableView();
    ASSERT_TRUE(table);
    EXPECT_EQ(table, rows->view());
    EXPECT_EQ(table->style(), TableViewStyle::Grouped);
    EXPECT_EQ(table->dataSource(), rows.get());
    EXPECT_EQ(table->delegate(), rows.get());
    EXPECT_EQ(table->frame(), Screen::mainScreen().applicationFrame());
    EXPECT_EQ(table->autoresizingMask(), AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    EXPECT_EQ(std::make_shared<Rows>()->tableView()->style(), TableViewStyle::Plain);
}

TEST(TableViewController, RowsComeAtLayoutAndTapsReachTheController)
{
    ScopedManualClock time;
    auto window = std::make_shared<Window>(QRectF(0, 0, 1024, 768));
    auto rows = std::make_shared<Rows>();
    const TableViewPtr table = rows->tableView();
    table->setFrame(QRectF(0, 0, 477, 400));
    window->addSubview(table);
    EXPECT_EQ(rows->cellsAsked, 0);
    window->layoutIfNeeded();
    EXPECT_EQ(table->numberOfRowsInSection(0), 5);
    EXPECT_EQ(rows->cellsAsked, 5);

    window->touchBegan(QPointF(100, 44 * 2 + 10), 1);
    window->touchEnded(QPointF(100, 44 * 2 + 10), 1.05);
    EXPECT_EQ(rows->selections, std::vector<int>{2});
}

TEST(TableViewController, ATableThatOutlivesItsControllerCallsNobody)
{
    TableViewPtr table;
    {
        auto rows = std::make_shared<Rows>();
        table = rows->tableView();
    }
    EXPECT_EQ(table->dataSource(), nullptr);
    EXPECT_EQ(table->delegate(), nullptr);
    table->reloadData();
    EXPECT_EQ(table->numberOfSections(), 0);
}
