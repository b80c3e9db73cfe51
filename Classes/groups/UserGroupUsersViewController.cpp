#include "groups/UserGroupUsersViewController.h"

#include "LoadingMoreFooterView.h"
#include "people/ProfileWeiboViewController.h"
#include "people/UserCell.h"

void UserGroupUsersViewController::viewDidLoad()
{
    mActiveRowIndex = -1;
    mItems.clear();
    UserGroupPanel::viewDidLoad();
}

QString UserGroupUsersViewController::panelTitle() const { return QStringLiteral("查看分组下所有用户"); }

QString UserGroupUsersViewController::requestPage(int cursor)
{
    return mEngine->getListUsersWithListId(listId, cursor);
}

QString UserGroupUsersViewController::requestFirstPage()
{
    mCursor = 0;
    return requestPage(mCursor);
}

void UserGroupUsersViewController::onLoadMore()
{
    // By what arrived, so a short page or a failed one skips nobody.
    mCursor = m_pager.nextCursor();
    m_pager.nextPageSent(requestPage(mCursor));
}

void UserGroupUsersViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (!ListPager::reachedBottom(scrollView))
        return;
    switch (m_pager.pageToAsk()) {
    case ListPager::Page::First:
        // The first page has not come (it failed): it is what comes next.
        ptrReloadTableViewDataSource();
        break;
    case ListPager::Page::Next: onLoadMore(); break;
    case ListPager::Page::None: break;
    }
}

void UserGroupUsersViewController::usersInfoReceived(const QVariantList& users, const QString& identifier)
{
    m_pager.receive(identifier, users, [&](ListPager::Page page) {
        const kit::TableViewPtr table = tableView();
        if (page == ListPager::Page::First)
            mItems.clear();
        // A full first page: more may come.
        if (mItems.isEmpty() && users.size() == kPageSize)
            table->setTableFooterView(
                std::make_shared<LoadingMoreFooterView>(QRectF(0, 0, view()->frame().width(), 50)));
        if (users.isEmpty())
            table->setTableFooterView(nullptr);
        mItems.append(users);
        table->reloadData();
    });
}

int UserGroupUsersViewController::numberOfRowsInSection(kit::TableView&, int) { return int(mItems.size()); }

kit::TableViewCellPtr UserGroupUsersViewController::tableviewCellWithReuseIdentifier(const QString& identifier)
{
    return std::make_shared<UserCell>(kit::TableViewCellStyle::Default, identifier);
}

void UserGroupUsersViewController::configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath)
{
    auto* userCell = dynamic_cast<UserCell*>(&cell);
    if (userCell && indexPath.row >= 0 && indexPath.row < mItems.size())
        userCell->setInfo(mItems.at(indexPath.row).toMap(), indexPath.row);
}

void UserGroupUsersViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    const int row = indexPath.row;
    if (row >= 0 && row < mItems.size() && row != mActiveRowIndex) {
        mActiveRowIndex = row;
        openToTheRight(std::make_shared<ProfileWeiboViewController>(mItems.at(row).toMap()));
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}
