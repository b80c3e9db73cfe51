#include "timelines/TimeLineViewController.h"

#include "cells/ItemCell.h"
#include "cells/WeiboCell.h"
#include "common/AppUtilMetrics.h"
#include "common/LoadFailureNote.h"
#include "core/AppVars.h"
#include "core/WeiboData.h"
#include "core/util.h"
#include "detail/WeiboDetailViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/StackScrollViewController.h"

#include <Record.h>

TimeLineViewController::~TimeLineViewController()
{
    // No reply may reach the panel once it is going.
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
}

void TimeLineViewController::makeEngine()
{
    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
}

void TimeLineViewController::viewDidLoad()
{
    PullToRefreshTableViewController::viewDidLoad();
    mActiveRowIndex = -1;
    const kit::ViewPtr& panel = view();
    panel->setFrame(QRectF(0, 0, kPanelWidth, panel->frame().height()));

    initPullToRreshTableView();
    AppUtil::initStackTitleBarAtView(panel);
    AppUtil::setStackTitle(panelTitle(), panel);

    mCrNumbersDictionary.clear();
    mItems.clear();
    if (!mEngine)
        makeEngine();
    m_pager.setFailedReadsOf(mEngine);
    // Only the page's end leaves the loading state; side requests (counts, the counter reset)
    // never do.
    m_pager.setEndHandler([this](ListPager::Page, ListPager::End) { ptrOnDataSourceDidFinishLoadingNewData(); });
    m_pager.setFailureNote(LoadFailureNote::addTo(*panel));
    ptrReloadTableViewDataSource();
}

void TimeLineViewController::ptrReloadTableViewDataSource()
{
    loadingFirstPage = true;
    m_pager.firstPageSent(requestFirstPage());
    if (refreshShowsLoading()) {
        tableView()->setContentOffset(QPointF(0, -60));
        showReloadAnimationAnimated(false);
    }
}

void TimeLineViewController::ptrLoadMore()
{
    const quint64 last = quint64(getItemsLastId(mItems));
    switch (m_pager.pageToAsk(!pagesBelowLastPost() || last != 0)) {
    case ListPager::Page::None:
        // Past the last page nothing is asked until the next reload, and nothing is awaited (a
        // page in flight ends the loading itself).
        if (!m_pager.isLoading())
            reloading = false;
        break;
    case ListPager::Page::First:
        // Nothing listed to page from: the first page is what comes next.
        loadingFirstPage = true;
        m_pager.firstPageSent(requestFirstPage());
        break;
    case ListPager::Page::Next:
        loadingFirstPage = false;
        m_pager.nextPageSent(requestNextPage(last - 1));
        break;
    }
}

void TimeLineViewController::requestSucceeded(const QString& identifier) { m_pager.requestSucceeded(identifier); }

void TimeLineViewController::requestFailed(const QString& identifier, const kit::NetError&)
{
    // A failed page keeps the list; side requests change nothing.
    m_pager.requestFailed(identifier);
}

void TimeLineViewController::connectionFinished(const QString& identifier) { m_pager.connectionFinished(identifier); }

void TimeLineViewController::statusesReceived(const QVariantList& statuses, int)
{
    m_pager.receive(statuses, [&](ListPager::Page page) {
        const kit::TableViewPtr table = tableView();
        if (page == ListPager::Page::First)
            mItems.clear();
        ListPager::updateLoadingFooter(*table, page, statuses.isEmpty());
        if (keepsCounts()) {
            WeiboData* store = WeiboData::standardInstance();
            for (auto it = statuses.crbegin(); store && it != statuses.crend(); ++it)
                store->insertUser2AtCache(kit::rec(it->toMap(), QStringLiteral("user")));
        }
        mItems.append(statuses);
        table->reloadData();
        // Only the page that came: the counts of the posts listed before are held already.
        if (keepsCounts())
            updateRtCommentNumberOfWeibos(statuses);
    });
}

QString TimeLineViewController::rtCommentIdsText(const QVariantList& items)
{
    QString ids;
    for (const QVariant& item : items)
        ids += kit::str(item.toMap(), QStringLiteral("id")) + QLatin1Char(',');
    return ids;
}

void TimeLineViewController::requestRtCommentNumbers(QXTwitterEngine& engine, const QVariantList& items)
{
    for (qsizetype start = 0; start < items.size(); start += kCountsPerRequest)
        engine.getRtNumberAndCommentNumber(rtCommentIdsText(items.mid(start, kCountsPerRequest)));
}

void TimeLineViewController::updateRtCommentNumberOfWeibos(const QVariantList& items)
{
    if (mEngine)
        requestRtCommentNumbers(*mEngine, items);
}

void TimeLineViewController::mergeRtCommentNumbers(QVariantMap& into, const QVariantList& counts)
{
    for (const QVariant& item : counts) {
        const QVariantMap record = item.toMap();
        const QString id = kit::str(record, QStringLiteral("id"));
        if (!id.isEmpty())
            into.insert(id, record);
    }
}

void TimeLineViewController::rtCommentNumbersReceived(const QVariantList& counts, const QString&)
{
    mergeRtCommentNumbers(mCrNumbersDictionary, counts);
    // Counts change no height: the rows in view are drawn again, the others when they come.
    const kit::TableViewPtr table = tableView();
    table->reconfigureRowsAtIndexPaths(table->indexPathsForVisibleRows());
}

QVariantMap& TimeLineViewController::recordAt(int row)
{
    QVariant& item = mItems[row];
    if (item.typeId() != QMetaType::QVariantMap)
        item = item.toMap();
    // The list's own record: the height routine and the cell write their keys into it.
    return *static_cast<QVariantMap*>(item.data());
}

int TimeLineViewController::numberOfSectionsInTableView(kit::TableView&) { return 1; }

int TimeLineViewController::numberOfRowsInSection(kit::TableView&, int) { return int(mItems.size()); }

kit::TableViewCellPtr TimeLineViewController::tableviewCellWithReuseIdentifier(const QString& identifier)
{
    if (identifier != QLatin1String("itemCell"))
        return nullptr;
    return m_cells.make(identifier, this);
}

void TimeLineViewController::configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath)
{
    auto* weiboCell = dynamic_cast<WeiboCell*>(&cell);
    if (!weiboCell || indexPath.row < 0 || indexPath.row >= mItems.size())
        return;
    if (keepsCounts())
        weiboCell->setInfo(recordAt(indexPath.row), indexPath.row, mCrNumbersDictionary);
    else
        weiboCell->setInfo(recordAt(indexPath.row), indexPath.row);
}

kit::TableViewCellPtr TimeLineViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                    const kit::IndexPath& indexPath)
{
    return itemCellForRow(*this, tableView, indexPath);
}

double TimeLineViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= mItems.size())
        return 0;
    return AppUtil::calcHeightForWeibo(recordAt(indexPath.row));
}

void TimeLineViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    const int row = indexPath.row;
    if (row >= 0 && row < mItems.size() && !ignoresTapOn(row)) {
        mActiveRowIndex = row;
        openDetail(recordAt(row));
    }
    // The row's highlight goes once what it opens is there, or at once when it opens nothing.
    tableView.deselectRowAtIndexPath(indexPath, true);
}

bool TimeLineViewController::ignoresTapOn(int row) const
{
    if (row != mActiveRowIndex)
        return false;
    if (!retapNeedsSeveralPanels())
        return true;
    auto stack = AppVars::standardVars()->stackScrollViewController();
    return stack && stack->slideViews() && stack->slideViews()->subviews().size() > 1;
}

void TimeLineViewController::openDetail(QVariantMap& record)
{
    auto stack = AppVars::standardVars()->stackScrollViewController();
    if (!stack)
        return;
    stack->addViewInSlider(std::make_shared<WeiboDetailViewController>(record), this, false);
}

void TimeLineViewController::onUserAvatarTouched(int row)
{
    auto stack = AppVars::standardVars()->stackScrollViewController();
    if (!stack || row < 0 || row >= mItems.size())
        return;
    const QVariantMap user = kit::rec(mItems.at(row).toMap(), QStringLiteral("user"));
    if (!user.isEmpty())
        stack->addViewInSlider(std::make_shared<ProfileWeiboViewController>(user), this, false);
}

void TimeLineViewController::setTapScrollToTop(bool on)
{
    if (tableView())
        tableView()->setScrollsToTop(on);
}
