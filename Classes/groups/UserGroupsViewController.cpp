#include "groups/UserGroupsViewController.h"

#include "groups/UserGroupAllUsersViewController.h"
#include "groups/UserGroupUsersViewController.h"
#include "groups/UserGroupWeibosViewController.h"
#include "timelines/HomeTimeLineViewController.h"

#include <Record.h>

UserGroupsViewController::~UserGroupsViewController() = default;

void UserGroupsViewController::viewDidLoad()
{
    view()->setBackgroundColor(kit::Color::whiteColor());
    UserGroupPanel::viewDidLoad();
    const kit::TableViewPtr table = tableView();
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::SingleLine);
    table->setSeparatorColor(kit::Color::colorWithWhite(0.882, 1.0));
}

QString UserGroupsViewController::panelTitle() const { return QStringLiteral("我的好友分组"); }

QString UserGroupsViewController::requestFirstPage() { return mEngine->getUserListsWithCursor(0, 1); }

void UserGroupsViewController::userListsReceived(const QVariantList& lists, const QString& identifier)
{
    m_pager.receive(identifier, lists, [&](ListPager::Page) {
        // An empty reply leaves the groups as they were.
        if (lists.isEmpty())
            return;
        mItems = lists.first().toMap().value(QStringLiteral("lists")).toList();
        tableView()->reloadData();
    });
}

bool UserGroupsViewController::isGroupRow(int row) const { return row >= 1 && row <= mItems.size(); }

QVariantMap UserGroupsViewController::groupAt(int row) const
{
    return isGroupRow(row) ? mItems.at(row - 1).toMap() : QVariantMap();
}

int UserGroupsViewController::numberOfRowsInSection(kit::TableView&, int) { return int(mItems.size()) + 1; }

kit::TableViewCellPtr UserGroupsViewController::tableviewCellWithReuseIdentifier(const QString& identifier)
{
    return m_cells.make(identifier, this);
}

void UserGroupsViewController::configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath)
{
    auto* groupCell = dynamic_cast<GroupListCell*>(&cell);
    if (!groupCell)
        return;
    groupCell->setInfo(groupAt(indexPath.row), indexPath.row);
}

void UserGroupsViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    onViewWeibosTouched(indexPath.row);
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void UserGroupsViewController::onViewWeibosTouched(int row)
{
    if (row == 0) {
        openToTheRight(std::make_shared<HomeTimeLineViewController>());
    } else if (isGroupRow(row)) {
        auto posts = std::make_shared<UserGroupWeibosViewController>();
        posts->setGroupInfo(groupAt(row));
        openToTheRight(posts);
    }
}

void UserGroupsViewController::onViewMembersTouched(int row)
{
    if (row == 0) {
        openToTheRight(std::make_shared<UserGroupAllUsersViewController>());
    } else if (isGroupRow(row)) {
        const quint64 listId = quint64(kit::longLongValue(groupAt(row).value(QStringLiteral("id"))));
        openToTheRight(std::make_shared<UserGroupUsersViewController>(listId));
    }
}

void UserGroupsViewController::setTapScrollToTop(bool on)
{
    if (tableView())
        tableView()->setScrollsToTop(on);
}
