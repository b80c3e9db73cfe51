// The grouped table: sections inset on their rounded groups with gaps and header titles, rows
// placed and tapped within the groups only, every cell told its place in its group; and how it
// looks, saved as a picture.
#include "Clock.h"
#include "lists/TableView.h"
#include "views/Window.h"
#include <WindowHost.h>

#include <QDir>
#include <QImage>
#include <gtest/gtest.h>

using namespace kit;

namespace {

class Groups : public TableViewDataSource, public TableViewDelegate {
public:
    std::vector<int> rows{2, 1, 3};
    QStringList titles{QStringLiteral("帐号列表"), QString(), QStringLiteral("关于")};
    std::vector<IndexPath> selections;

    int numberOfSectionsInTableView(TableView&) override { return int(rows.size()); }
    int numberOfRowsInSection(TableView&, int section) override { return rows[size_t(section)]; }
    QString titleForHeaderInSection(TableView&, int section) override { return titles.value(section); }
    TableViewCellPtr cellForRowAtIndexPath(TableView& table, const IndexPath& path) override
    {
        const QString id = QStringLiteral("Cell_%1").arg(path.section);
        TableViewCellPtr cell = table.dequeueReusableCellWithIdentifier(id);
        if (!cell)
            cell = std::make_shared<TableViewCell>(
                path.section == 0 ? TableViewCellStyle::Subtitle : TableViewCellStyle::Default, id);
        cell->textLabel()->setText(QStringLiteral("第 %1 行").arg(path.row));
        if (path.section == 0) {
            cell->detailTextLabel()->setText(path.row == 0 ? QStringLiteral("(当前)") : QString());
            cell->setAccessoryType(TableViewCellAccessoryType::DetailDisclosureButton);
        }
        return cell;
    }
    void didSelectRowAtIndexPath(TableView&, const IndexPath& path) override { selections.push_back(path); }
};

class GroupedTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        table->setDataSource(&groups);
        table->setDelegate(&groups);
        window->addSubview(table);
        table->reloadData();
    }
    void tap(const QPointF& at)
    {
        window->touchBegan(at, t += 1);
        window->touchEnded(at, t += 0.05);
    }
    TableViewCellGroupPosition positionOf(int section, int row) const
    {
        const TableViewCellPtr cell = table->cellForRowAtIndexPath({section, row});
        return cell ? cell->groupPosition() : TableViewCellGroupPosition::None;
    }

    ScopedManualClock time;
    std::shared_ptr<Window> window = std::make_shared<Window>(QRectF(0, 0, 540, 620));
    TableViewPtr table = std::make_shared<TableView>(QRectF(0, 0, 540, 576), TableViewStyle::Grouped);
    Groups groups;
    double t = 0;
};

TEST_F(GroupedTable, SectionsLieInsetOnTheirGroupsBelowTheirTitles)
{
    using P = TableViewCellGroupPosition;
    // Titled header 46, rows of 44, a gap of 10 below each group, 10 above an untitled one.
    struct Row {
        IndexPath path;
        double y;
        P position;
    };
    const Row expected[] = {
        // clang-format off
        {{0, 0}, 46, P::Top}, {{0, 1}, 90, P::Bottom}, {{1, 0}, 154, P::Single},
        {{2, 0}, 254, P::Top}, {{2, 1}, 298, P::Middle}, {{2, 2}, 342, P::Bottom},
        // clang-format on
    };
    for (const Row& row : expected) {
        SCOPED_TRACE(testing::Message() << row.path.section << "/" << row.path.row);
        EXPECT_EQ(table->rectForRowAtIndexPath(row.path), QRectF(45, row.y, 450, 44));
        ASSERT_TRUE(table->cellForRowAtIndexPath(row.path));
        EXPECT_EQ(table->cellForRowAtIndexPath(row.path)->frame(), QRectF(45, row.y, 450, 44));
        EXPECT_EQ(positionOf(row.path.section, row.path.row), row.position);
    }
    EXPECT_DOUBLE_EQ(table->contentSize().height(), 396);

    // Titles over their groups; none for the untitled section.
    ASSERT_TRUE(table->headerLabelForSection(0));
    EXPECT_EQ(table->headerLabelForSection(0)->text(), QStringLiteral("帐号列表"));
    EXPECT_TRUE(table->rectForHeaderInSection(0).contains(table->headerLabelForSection(0)->frame()));
    EXPECT_FALSE(table->headerLabelForSection(1));
    ASSERT_TRUE(table->headerLabelForSection(2));
    EXPECT_GE(table->headerLabelForSection(2)->frame().top(), 208);
    EXPECT_LE(table->headerLabelForSection(2)->frame().bottom(), 254);

    // A row fewer: the neighbours take their new places in the group, and the title of a section
    // that lost it goes.
    groups.rows = {1, 1, 2};
    groups.titles[2] = QString();
    table->reloadData();
    EXPECT_EQ(positionOf(0, 0), P::Single);
    EXPECT_EQ(positionOf(2, 1), P::Bottom);
    EXPECT_FALSE(table->headerLabelForSection(2));
    int labels = 0;
    for (const ViewPtr& sub : table->subviews())
        if (std::dynamic_pointer_cast<Label>(sub))
            ++labels;
    EXPECT_EQ(labels, 1) << "the titles of the earlier geometry are gone";

    // A narrow table keeps a narrow inset; the plain style none.
    table->setFrame(QRectF(0, 0, 320, 576));
    table->layoutIfNeeded();
    EXPECT_EQ(table->cellForRowAtIndexPath({0, 0})->frame(), QRectF(10, 46, 300, 44));
    TableView plain(QRectF(0, 0, 540, 400), TableViewStyle::Plain);
    plain.setDataSource(&groups);
    plain.reloadData();
    EXPECT_EQ(plain.rectForRowAtIndexPath({1, 0}), QRectF(0, 44, 540, 44));
    EXPECT_DOUBLE_EQ(plain.groupedInset(), 0);
}

TEST_F(GroupedTable, TapsInsideAGroupSelectTheRowAndTheMarginsNothing)
{
    tap(QPointF(100, 300));
    tap(QPointF(100, 140)); // the gap below the first group
    tap(QPointF(30, 160));  // beside the single row
    tap(QPointF(520, 60));
    tap(QPointF(490, 160));
    ASSERT_EQ(groups.selections.size(), 2u);
    EXPECT_EQ(groups.selections[0], (IndexPath{2, 1}));
    EXPECT_EQ(groups.selections[1], (IndexPath{1, 0}));
}

TEST_F(GroupedTable, LooksLikeRoundedGroupsOnPinstripes)
{
    auto host = std::make_unique<qt::WindowHost>(window);
    host->show();
    table->selectRowAtIndexPath(IndexPath{2, 1}, false, TableViewScrollPosition::None);
    const QImage shot = host->grabImage();
    const QString artifacts = QStringLiteral(CORVANE_BINARY_DIR "/artifacts");
    QDir().mkpath(artifacts);
    EXPECT_TRUE(shot.save(artifacts + "/grouped-table.png"));

    const auto at = [&](double x, double y) { return shot.pixelColor(QPointF(x, y).toPoint()); };
    const QColor white(255, 255, 255);
    // The margin shows the table's background; inside a group, white.
    EXPECT_NE(at(20, 200), white);
    EXPECT_EQ(at(200, 160), white);
    // The group's corners are rounded: its very corner pixel is the background.
    EXPECT_EQ(at(45, 46), at(20, 46));
    EXPECT_EQ(at(48, 70), white);
    // The selected row in blue, its neighbours white.
    const QColor selected = at(200, 300);
    EXPECT_GT(selected.blue(), selected.red() + 80);
    EXPECT_EQ(at(200, 260), white);
    // The detail-disclosure button shows a blue disc.
    const TableViewCellPtr first = table->cellForRowAtIndexPath({0, 0});
    ASSERT_TRUE(first && first->accessoryButton());
    const QPointF disc =
        first->accessoryButton()->convertPointToView(first->accessoryButton()->bounds().center(), nullptr);
    const QColor glyphRing = at(disc.x() - 8, disc.y());
    EXPECT_GT(glyphRing.blue(), glyphRing.red() + 60);
    host.reset();
}

} // namespace
