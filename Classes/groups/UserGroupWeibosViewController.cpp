#include "groups/UserGroupWeibosViewController.h"

#include "core/AppVars.h"

#include <Record.h>

UserGroupWeibosViewController::UserGroupWeibosViewController(const QVariantMap& groupInfo) : m_groupInfo(groupInfo) {}

QString UserGroupWeibosViewController::panelTitle() const { return QStringLiteral("查看分组下所有微博"); }

QString UserGroupWeibosViewController::listRequest(quint64 maxId)
{
    const quint64 listId = quint64(kit::longLongValue(m_groupInfo.value(QStringLiteral("id"))));
    const QString userId = kit::str(AppVars::standardVars()->userInfo(), QStringLiteral("id"));
    return mEngine->getListStatusesWithListId(listId, userId, 0, maxId, kPageSize, 1, 0, 0);
}

QString UserGroupWeibosViewController::requestFirstPage() { return listRequest(0); }

QString UserGroupWeibosViewController::requestNextPage(quint64 maxId) { return listRequest(maxId); }
