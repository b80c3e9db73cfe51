#include "timelines/SearchViewController.h"

QString SearchViewController::panelTitle() const { return QStringLiteral("我的主页"); }

QString SearchViewController::requestFirstPage() { return mEngine->searchStatuses(QStringLiteral("test"), 0, 10); }

QString SearchViewController::requestNextPage(quint64 maxId)
{
    return mEngine->getHomeTimelineSinceID(0, maxId, 1, kPageSize);
}
