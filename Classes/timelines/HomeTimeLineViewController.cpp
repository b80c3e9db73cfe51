#include "timelines/HomeTimeLineViewController.h"

QString HomeTimeLineViewController::panelTitle() const { return QStringLiteral("我的主页"); }

QString HomeTimeLineViewController::requestFirstPage() { return mEngine->getHomeTimelineSinceID(0, 1, kPageSize); }

QString HomeTimeLineViewController::requestNextPage(quint64 maxId)
{
    return mEngine->getHomeTimelineSinceID(0, maxId, 1, kPageSize);
}
