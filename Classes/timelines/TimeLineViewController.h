#pragma once
// What the post-list panels share: a list base with its own service engine, status records shown
// in post cells, a refresh that loads the first page and a bottom rule that appends the next.
// Each panel says what it asks for and how it differs (title, counts, re-tap rule).
#include "PullToRefreshTableViewController.h"
#include "QXTwitterEngine.h"
#include "cells/MadeCells.h"
#include "cells/WeiboCell.h"
#include "cells/WeiboCellDelegate.h"
#include "common/ListPager.h"

#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <vector>

class TimeLineViewController : public PullToRefreshTableViewController,
                               public QXTwitterEngineDelegate,
                               public WeiboCellDelegate {
public:
    static constexpr double kPanelWidth = 477;
    static constexpr int kPageSize = 20;
    // The service refuses a counts request for more ids than this.
    static constexpr int kCountsPerRequest = 100;

    ~TimeLineViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    // The first page (every pull, and the first load) and the next one (the bottom rule).
    void ptrReloadTableViewDataSource() override;
    void ptrLoadMore() override;

    // Engine replies.
    void requestSucceeded(const QString& identifier) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;
    // The last call of every request: the page's reply has been handled by then.
    void connectionFinished(const QString& identifier) override;
    void statusesReceived(const QVariantList& statuses, int responseType) override;
    void rtCommentNumbersReceived(const QVariantList& counts, const QString& identifier) override;
    // Asks for the repost and comment counts of `items` (panels that show counts), at most
    // kCountsPerRequest ids per request; the replies are merged into the counts held.
    void updateRtCommentNumberOfWeibos(const QVariantList& items);
    // The counts request's ids text: every id followed by a comma.
    static QString rtCommentIdsText(const QVariantList& items);
    // The counts requests of `items` through `engine`, at most kCountsPerRequest ids each.
    static void requestRtCommentNumbers(QXTwitterEngine& engine, const QVariantList& items);
    // Stores each counts record of `counts` under its id in `into`, replacing an older entry.
    static void mergeRtCommentNumbers(QVariantMap& into, const QVariantList& counts);

    // Rows.
    int numberOfSectionsInTableView(kit::TableView& tableView) override;
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    kit::TableViewCellPtr tableviewCellWithReuseIdentifier(const QString& identifier);
    void configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath);
    void onUserAvatarTouched(int row) override;
    void setTapScrollToTop(bool on);

    // State, for the container and tests.
    const QVariantList& items() const { return mItems; }
    const QVariantMap& crNumbers() const { return mCrNumbersDictionary; }
    QXTwitterEngine* engine() const { return mEngine.get(); }
    int activeRowIndex() const { return mActiveRowIndex; }
    bool isLoadingFirstPage() const { return loadingFirstPage; }
    // The request whose reply fills the list now (empty when none is under way).
    const QString& pageRequest() const { return m_pager.pageRequest(); }
    const ListPager& pager() const { return m_pager; }

protected:
    TimeLineViewController() = default;

    // What a panel is made of.
    virtual QString panelTitle() const = 0;
    // Sends the first page's request (and whatever goes with it); returns its identifier.
    virtual QString requestFirstPage() = 0;
    // Sends the request for the posts older than `lastId`.
    virtual QString requestNextPage(quint64 lastId) = 0;
    // Whether the next page is asked below the last listed post (else by page number).
    virtual bool pagesBelowLastPost() const { return true; }
    // Home and search: counts per post and authors into the at-user store.
    virtual bool keepsCounts() const { return false; }
    // The first load and each refresh show the loading header (all but the group posts).
    virtual bool refreshShowsLoading() const { return true; }
    // Ignores a tap on the row tapped last only while the container holds more than one panel
    // (true), or always (false).
    virtual bool retapNeedsSeveralPanels() const { return true; }
    // Makes the engine (the channel panel has made its own by then).
    virtual void makeEngine();
    // Opens what a tapped row shows.
    virtual void openDetail(QVariantMap& record);

    QVariantMap& recordAt(int row);

    QVariantList mItems;
    std::unique_ptr<QXTwitterEngine> mEngine;
    int mActiveRowIndex = -1;
    bool loadingFirstPage = false;
    QVariantMap mCrNumbersDictionary;
    ListPager m_pager;

private:
    // Whether a tap on `row` opens nothing: the row tapped last, by the panel's re-tap rule.
    bool ignoresTapOn(int row) const;

    // The cells made with this panel as their delegate.
    MadeCells<WeiboCell> m_cells;
};
