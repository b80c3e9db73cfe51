#include "groups/UserGroupPanel.h"

#include "cells/ItemCell.h"
#include "common/AppUtilMetrics.h"
#include "core/AppVars.h"
#include "shell/StackScrollViewController.h"

UserGroupPanel::~UserGroupPanel()
{
    // No reply may reach the panel once it is going.
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
}

void UserGroupPanel::viewDidLoad()
{
    PullToRefreshTableViewController::viewDidLoad();
    const kit::ViewPtr& panel = view();
    panel->setFrame(QRectF(0, 0, kPanelWidth, panel->frame().height()));
    initPullToRreshTableView();
    AppUtil::initStackTitleBarAtView(panel);
    AppUtil::setStackTitle(panelTitle(), panel);

    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
    ptrReloadTableViewDataSource();
}

void UserGroupPanel::ptrReloadTableViewDataSource()
{
    // A first page supersedes whatever page is in flight.
    m_pager.firstPageSent(requestFirstPage());
    // Nothing went out: a pull must not leave the header loading.
    if (!m_pager.isLoading() && isReloading())
        ptrOnDataSourceDidFinishLoadingNewData();
}

void UserGroupPanel::receivePage(const QString& identifier, const QVariantList& records,
                                 const std::function<void(ListPager::Page)>& fill)
{
    const bool wasLoading = m_pager.isLoading();
    const ListPager::Page page =
        m_pager.pageArrived(identifier, int(records.size()), mEngine && mEngine->isRefused(identifier));
    if (page == ListPager::Page::None) {
        // A refused page in flight ended: its header closes; the same page is asked again.
        if (wasLoading && !m_pager.isLoading())
            ptrOnDataSourceDidFinishLoadingNewData();
        return;
    }
    fill(page);
    ptrOnDataSourceDidFinishLoadingNewData();
}

void UserGroupPanel::endPage(const QString& identifier)
{
    // Only the page in flight: a superseded page's end must not close a reload's header. The
    // cursor stays, so the same page is asked again.
    if (!m_pager.isLoading() || identifier != m_pager.pageRequest())
        return;
    m_pager.requestEnded(identifier);
    ptrOnDataSourceDidFinishLoadingNewData();
}

void UserGroupPanel::requestFailed(const QString& identifier, const kit::NetError&) { endPage(identifier); }

void UserGroupPanel::connectionFinished(const QString& identifier)
{
    // A page that ended without its records (after they arrived, nothing is in flight any more).
    endPage(identifier);
}

kit::TableViewCellPtr UserGroupPanel::cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    return itemCellForRow(*this, tableView, indexPath);
}

void UserGroupPanel::openToTheRight(const kit::ViewControllerPtr& panel)
{
    if (auto stack = AppVars::standardVars()->stackScrollViewController())
        stack->addViewInSlider(panel, this, false);
}
