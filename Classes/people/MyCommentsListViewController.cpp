#include "people/MyCommentsListViewController.h"

#include "cells/ItemCell.h"
#include "common/AppUtilMetrics.h"
#include "common/LoadFailureNote.h"
#include "compose/NewWeiboViewController.h"
#include "core/AppVars.h"
#include "core/util.h"
#include "detail/WeiboDetailViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/RootViewController.h"
#include "shell/StackScrollViewController.h"

#include <Record.h>

MyCommentsListViewController::~MyCommentsListViewController()
{
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
}

void MyCommentsListViewController::viewDidLoad()
{
    PullToRefreshTableViewController::viewDidLoad();
    mActiveRowIndex = -1;
    const kit::ViewPtr& panel = view();
    panel->setFrame(QRectF(0, 0, kPanelWidth, panel->frame().height()));
    initPullToRreshTableView();
    AppUtil::initStackTitleBarAtView(panel);
    AppUtil::setStackTitle(QStringLiteral("我收到的评论"), panel);

    mItems.clear();
    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
    m_pager.setFailedReadsOf(mEngine);
    // Only the page's end leaves the loading state; the counter reset is a side request.
    m_pager.setEndHandler([this](ListPager::Page, ListPager::End) { ptrOnDataSourceDidFinishLoadingNewData(); });
    m_pager.setFailureNote(LoadFailureNote::addTo(*panel));
    ptrReloadTableViewDataSource();
}

void MyCommentsListViewController::ptrReloadTableViewDataSource()
{
    mEngine->resetUnread(kCommentsCounter);
    requestPage(ListPager::Page::First);
    tableView()->setContentOffset(QPointF(0, -60));
    showReloadAnimationAnimated(false);
}

void MyCommentsListViewController::ptrLoadMore()
{
    const ListPager::Page page = m_pager.pageToAsk(getItemsLastId(mItems) != 0);
    if (page != ListPager::Page::None) {
        requestPage(page);
        return;
    }
    // A page in flight ends the loading when it ends. Past the last page nothing is asked until
    // the next reload, and there is nothing to wait for.
    if (!m_pager.isLoading())
        reloading = false;
}

void MyCommentsListViewController::requestPage(ListPager::Page page)
{
    // A reload supersedes a next page under way: only the newest page's end ends the loading.
    if (page == ListPager::Page::First) {
        loadingFirstPage = true;
        m_pager.firstPageSent(mEngine->getCommentsToMeSinceID(0, 0, 1, kPageSize));
    } else {
        loadingFirstPage = false;
        m_pager.nextPageSent(mEngine->getCommentsToMeSinceID(0, quint64(getItemsLastId(mItems)) - 1, 1, kPageSize));
    }
}

void MyCommentsListViewController::requestSucceeded(const QString& identifier) { m_pager.requestSucceeded(identifier); }

void MyCommentsListViewController::requestFailed(const QString& identifier, const kit::NetError&)
{
    // The list stays as it was; the same page is asked again at the next scroll to the end.
    m_pager.requestFailed(identifier);
}

void MyCommentsListViewController::connectionFinished(const QString& identifier)
{
    m_pager.connectionFinished(identifier);
}

void MyCommentsListViewController::statusesReceived(const QVariantList& statuses, int responseType)
{
    if (responseType != QXResponseComments)
        return;
    m_pager.receive(statuses, [&](ListPager::Page page) {
        const kit::TableViewPtr table = tableView();
        if (page == ListPager::Page::First)
            mItems.clear();
        ListPager::updateLoadingFooter(*table, page, statuses.isEmpty());
        mItems.append(statuses);
        table->reloadData();
    });
}

QVariantMap& MyCommentsListViewController::recordAt(int row)
{
    QVariant& item = mItems[row];
    if (item.typeId() != QMetaType::QVariantMap)
        item = item.toMap();
    // The list's own record: the height routine writes its keys into it for the cell.
    return *static_cast<QVariantMap*>(item.data());
}

int MyCommentsListViewController::numberOfRowsInSection(kit::TableView&, int) { return int(mItems.size()); }

double MyCommentsListViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    return validRow(indexPath.row) ? AppUtil::calcHeightForMyComment(recordAt(indexPath.row)) : 0;
}

kit::TableViewCellPtr MyCommentsListViewController::tableviewCellWithReuseIdentifier(const QString& identifier)
{
    return m_cells.make(identifier, this);
}

void MyCommentsListViewController::configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath)
{
    if (auto* commentCell = dynamic_cast<MyCommentCell*>(&cell); commentCell && validRow(indexPath.row))
        commentCell->setInfo(recordAt(indexPath.row), indexPath.row);
}

kit::TableViewCellPtr MyCommentsListViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                          const kit::IndexPath& indexPath)
{
    return itemCellForRow(*this, tableView, indexPath);
}

void MyCommentsListViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    const int row = indexPath.row;
    auto stack = AppVars::standardVars()->stackScrollViewController();
    // The row tapped last opens nothing while a panel lies to the right of the list.
    const bool panelsToTheRight = stack && stack->slideViews() && stack->slideViews()->subviews().size() > 1;
    if (stack && validRow(row) && !(row == mActiveRowIndex && panelsToTheRight)) {
        const QVariantMap status = kit::rec(recordAt(row), QStringLiteral("status"));
        // A comment whose post is gone has nothing to open.
        if (!status.isEmpty()) {
            mActiveRowIndex = row;
            stack->addViewInSlider(std::make_shared<WeiboDetailViewController>(status), this, false);
        }
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void MyCommentsListViewController::onUserAvatarTouched(int row)
{
    auto stack = AppVars::standardVars()->stackScrollViewController();
    if (!stack || !validRow(row))
        return;
    const QVariantMap user = kit::rec(recordAt(row), QStringLiteral("user"));
    stack->addViewInSlider(std::make_shared<ProfileWeiboViewController>(user), this, false);
}

void MyCommentsListViewController::onCommentReplyTouched(int row)
{
    CorvaneHDAppDelegate* app = CorvaneHDAppDelegate::instance();
    if (!app || !app->rootViewController() || !validRow(row))
        return;
    const QVariantMap comment = recordAt(row);
    const quint64 commentId = quint64(kit::longLongValue(kit::str(comment, QStringLiteral("id"))));
    app->rootViewController()->showNewWeiboPanel(true, NewWeiboActionReplyComment, comment, commentId, nullptr);
}

void MyCommentsListViewController::setTapScrollToTop(bool on)
{
    if (tableView())
        tableView()->setScrollsToTop(on);
}
