#pragma once
// What the follow-group panels share: a list base with its own service engine, 60-point rows of
// one kind ("itemCell"), and one page request at a time kept by a ListPager, whose page's end
// (listed or failed) closes the pull header.
#include "PullToRefreshTableViewController.h"
#include "QXTwitterEngine.h"
#include "common/ListPager.h"

#include <QVariantList>
#include <memory>

class UserGroupPanel : public PullToRefreshTableViewController, public QXTwitterEngineDelegate {
public:
    static constexpr double kPanelWidth = 477;
    static constexpr double kRowHeight = 60;

    ~UserGroupPanel() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    // The first page: the first load, every pull.
    void ptrReloadTableViewDataSource() override;

    void requestSucceeded(const QString& identifier) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;
    void connectionFinished(const QString& identifier) override;

    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath&) override { return kRowHeight; }
    virtual kit::TableViewCellPtr tableviewCellWithReuseIdentifier(const QString& identifier) = 0;
    virtual void configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath) = 0;

    // State, for tests.
    QXTwitterEngine* engine() const { return mEngine.get(); }
    const ListPager& pager() const { return m_pager; }

protected:
    UserGroupPanel() = default;

    virtual QString panelTitle() const = 0;
    // Sends the first page's request; returns its identifier (empty when nothing went out).
    virtual QString requestFirstPage() = 0;

    // Opens `panel` to the right of this one.
    void openToTheRight(const kit::ViewControllerPtr& panel);

    std::unique_ptr<QXTwitterEngine> mEngine;
    ListPager m_pager;
};
