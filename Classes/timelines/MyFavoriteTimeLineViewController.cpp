#include "timelines/MyFavoriteTimeLineViewController.h"

#include "core/AppVars.h"
#include "detail/WeiboDetailViewController.h"
#include "shell/StackScrollViewController.h"

void MyFavoriteTimeLineViewController::openDetail(QVariantMap& record)
{
    if (auto stack = AppVars::standardVars()->stackScrollViewController())
        stack->addViewInSlider(std::make_shared<WeiboDetailViewController>(record, true), this, false);
}

QString MyFavoriteTimeLineViewController::panelTitle() const { return QStringLiteral("我的收藏"); }

QString MyFavoriteTimeLineViewController::requestFirstPage()
{
    m_pageNo = 1;
    return mEngine->getFavoriteUpdatesFor(QString(), m_pageNo);
}

QString MyFavoriteTimeLineViewController::requestNextPage(quint64)
{
    // The page after those that arrived: a failed page is asked again.
    m_pageNo = m_pager.nextPageNumber();
    return mEngine->getFavoriteUpdatesFor(QString(), m_pageNo);
}
