#pragma once
// The comments that reach the user, 20 a page in the service's order, as a stacked panel 477
// points wide. Opening it and every reload clear the service's unread-comments counter. A row
// opens the commented post's detail, the avatar the commenter's profile, the reply button the
// compose panel to answer the comment.
#include "PullToRefreshTableViewController.h"
#include "QXTwitterEngine.h"
#include "cells/MadeCells.h"
#include "common/ListPager.h"
#include "people/MyCommentCell.h"

#include <QVariantList>
#include <memory>

class MyCommentsListViewController : public PullToRefreshTableViewController,
                                     public QXTwitterEngineDelegate,
                                     public MyCommentCellDelegate {
public:
    static constexpr double kPanelWidth = 477;
    static constexpr int kPageSize = 20;
    // The service's unread counter of comments.
    static constexpr int kCommentsCounter = 1;

    MyCommentsListViewController() = default;
    ~MyCommentsListViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    void ptrReloadTableViewDataSource() override;
    void ptrLoadMore() override;

    // Engine replies. A page's loading ends when its request ends; the counter reset is a side
    // request and ends nothing.
    void requestSucceeded(const QString& identifier) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;
    void connectionFinished(const QString& identifier) override;
    void statusesReceived(const QVariantList& statuses, int responseType) override;

    // Rows.
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    kit::TableViewCellPtr tableviewCellWithReuseIdentifier(const QString& identifier);
    void configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath);

    void onUserAvatarTouched(int row) override;
    void onCommentReplyTouched(int row) override;
    void setTapScrollToTop(bool on);

    // State, for tests.
    const QVariantList& items() const { return mItems; }
    QXTwitterEngine* engine() const { return mEngine.get(); }
    int activeRowIndex() const { return mActiveRowIndex; }
    bool isLoadingFirstPage() const { return loadingFirstPage; }
    const ListPager& pager() const { return m_pager; }

private:
    // Sends the request of `page`; its end ends the loading state.
    void requestPage(ListPager::Page page);
    QVariantMap& recordAt(int row);
    bool validRow(int row) const { return row >= 0 && row < mItems.size(); }

    QVariantList mItems;
    std::unique_ptr<QXTwitterEngine> mEngine;
    int mActiveRowIndex = -1;
    bool loadingFirstPage = false;

    ListPager m_pager;
    MadeCells<MyCommentCell> m_cells;
};
