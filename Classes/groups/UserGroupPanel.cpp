#include "groups/UserGroupPanel.h"

#include "cells/ItemCell.h"
#include "common/AppUtilMetrics.h"
#include "common/LoadFailureNote.h"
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
    m_pager.setFailedReadsOf(mEngine);
    // Only the page in flight closes the pull header: a superseded page's end must not close a
    // reload's.
    m_pager.setEndHandler([this](ListPager::Page, ListPager::End) { ptrOnDataSourceDidFinishLoadingNewData(); });
    m_pager.setFailureNote(LoadFailureNote::addTo(*panel));
    ptrReloadTableViewDataSource();
}

void UserGroupPanel::ptrReloadTableViewDataSource()
{
    // A first page supersedes whatever page is in flight.
    m_pager.firstPageSent(requestFirstPage());
}

void UserGroupPanel::requestSucceeded(const QString& identifier) { m_pager.requestSucceeded(identifier); }

void UserGroupPanel::requestFailed(const QString& identifier, const kit::NetError&)
{
    // The list stays; the same page is asked again.
    m_pager.requestFailed(identifier);
}

void UserGroupPanel::connectionFinished(const QString& identifier) { m_pager.connectionFinished(identifier); }

kit::TableViewCellPtr UserGroupPanel::cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    return itemCellForRow(*this, tableView, indexPath);
}

void UserGroupPanel::openToTheRight(const kit::ViewControllerPtr& panel)
{
    if (auto stack = AppVars::standardVars()->stackScrollViewController())
        stack->addViewInSlider(panel, this, false);
}
