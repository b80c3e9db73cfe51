#include "groups/UserGroupAllUsersViewController.h"

#include "core/AppVars.h"

#include <Record.h>

QString UserGroupAllUsersViewController::requestPage(int cursor)
{
    const QString userId = kit::str(AppVars::standardVars()->userInfo(), QStringLiteral("id"));
    return mEngine->getRecentlyUpdatedFriendsFor(userId, cursor);
}
