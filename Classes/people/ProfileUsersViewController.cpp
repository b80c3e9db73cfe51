#include "people/ProfileUsersViewController.h"

#include "core/WeiboData.h"
#include "people/ProfileWeiboViewController.h"

#include <Record.h>

ProfileUsersViewController::ProfileUsersViewController(Kind kind, const QVariantMap& info)
    : ProfileFamilyViewController(kind)
{
    setUserInfo(info);
    displayLater();
}

ProfileUsersViewController::~ProfileUsersViewController() = default;

void ProfileUsersViewController::usersInfoReceived(const QVariantList& users, const QString& identifier)
{
    listPage(users, identifier, [&] {
        if (!feedsAtUserStore())
            return;
        // From the page's last user to its first.
        WeiboData* store = WeiboData::standardInstance();
        for (auto it = users.crbegin(); store && it != users.crend(); ++it)
            store->insertUser2AtCache(it->toMap());
    });
}

kit::TableViewCellPtr ProfileUsersViewController::tableviewCellWithReuseIdentifier(const QString& identifier)
{
    return m_cells.make(identifier, this);
}

void ProfileUsersViewController::configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath)
{
    auto* userCell = dynamic_cast<UserCell*>(&cell);
    if (userCell && indexPath.row >= 0 && indexPath.row < mItems.size())
        userCell->setInfo(mItems.at(indexPath.row).toMap(), indexPath.row);
}

double ProfileUsersViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&)
{
    return UserCell::kRowHeight;
}

void ProfileUsersViewController::openRow(int row)
{
    openToTheRight(std::make_shared<ProfileWeiboViewController>(mItems.at(row).toMap()));
}

QString ProfileFollowsViewController::requestUsers(int cursor)
{
    return mEngine->getRecentlyUpdatedFriendsFor(kit::str(m_userInfo, QStringLiteral("id")), cursor);
}

QString ProfileFansViewController::requestUsers(int cursor)
{
    return mEngine->getRecentlyUpdatedFollowersFor(kit::str(m_userInfo, QStringLiteral("id")), cursor);
}
