#pragma once
// The base of the list panels: a table below the panel's 35-point title bar, a pull header above
// the first row, and two gestures turned into hooks. Pulling the list down past 65 points and
// releasing asks for a reload (ptrReloadTableViewDataSource); scrolling to the bottom of a list
// asks for the next page (ptrLoadMore). The panel ends every request of its engine with
// ptrOnDataSourceDidFinishLoadingNewData, the only way out of the loading state.
#include "PTRRefreshTableHeaderView.h"
#include "SoundEffect.h"
#include "lists/TableView.h"
#include "views/ViewController.h"

#include <memory>

class PullToRefreshTableViewController : public kit::ViewController,
                                         public kit::TableViewDataSource,
                                         public kit::TableViewDelegate {
public:
    PullToRefreshTableViewController();
    ~PullToRefreshTableViewController() override;

    // Called by the panel from viewDidLoad once its view has its size: the table, the pull
    // header and the sounds.
    void initPullToRreshTableView();
    virtual void initTableViewControl();

    // Enters the loading state: spinner in the header, the list held 60 points down.
    void showReloadAnimationAnimated(bool animated);
    // Hooks for the panel: the first page, and the next one.
    virtual void ptrReloadTableViewDataSource();
    // A panel that keeps this base version has no next page: the list then stays idle at its
    // bottom instead of waiting for a page that never comes.
    virtual void ptrLoadMore();
    void ptrOnDataSourceDidFinishLoadingNewData();

    // The table, reached only through these so that a panel may keep its own.
    virtual kit::TableViewPtr tableView() const { return m_tableView; }
    virtual void setTableView(const kit::TableViewPtr& tableView) { m_tableView = tableView; }

    const PTRRefreshTableHeaderViewPtr& refreshHeaderView() const { return m_refreshHeaderView; }
    bool isReloading() const { return reloading; }
    bool isCheckingForRefresh() const { return checkForRefresh; }

    // Scroll-view delegate: the gesture rules.
    void scrollViewWillBeginDragging(kit::ScrollView& scrollView) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;

    // Table defaults that the panels replace: one section, no rows, plain cells, taps ignored.
    int numberOfSectionsInTableView(kit::TableView& tableView) override;
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

protected:
    PTRRefreshTableHeaderViewPtr m_refreshHeaderView;
    bool checkForRefresh = false;
    bool reloading = false;
    std::unique_ptr<SoundEffect> psst1Sound;
    std::unique_ptr<SoundEffect> psst2Sound;
    std::unique_ptr<SoundEffect> popSound;

private:
    static void play(const std::unique_ptr<SoundEffect>& sound);
    kit::TableViewPtr m_tableView;
    // Set by the base ptrLoadMore: this panel has no next-page hook of its own.
    bool m_noNextPage = false;
};
