#pragma once
// A post list panel as the timelines build it: the list base, the title bar, post cells whose
// heights are measured at every height query.
#include "PullToRefreshTableViewController.h"
#include "cells/WeiboCell.h"
#include "common/AppUtilMetrics.h"

#include <QList>

class ListBenchPanel : public PullToRefreshTableViewController, public WeiboCellDelegate {
public:
    QList<QVariantMap> mItems;
    int loadMoreRequests = 0;

    void loadView() override { setView(std::make_shared<kit::View>(QRectF(0, 0, 477, 768))); }
    void viewDidLoad() override
    {
        initPullToRreshTableView();
        AppUtil::initStackTitleBarAtView(view());
        AppUtil::setStackTitle(QStringLiteral("我的主页"), view());
    }
    void ptrReloadTableViewDataSource() override {}
    void ptrLoadMore() override { ++loadMoreRequests; }

    int numberOfRowsInSection(kit::TableView&, int) override { return int(mItems.size()); }
    double heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path) override
    {
        return AppUtil::calcHeightForWeibo(mItems[path.row]);
    }
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path) override
    {
        auto cell =
            std::dynamic_pointer_cast<WeiboCell>(table.dequeueReusableCellWithIdentifier(QStringLiteral("itemCell")));
        if (!cell) {
            cell = std::make_shared<WeiboCell>(kit::TableViewCellStyle::Default, QStringLiteral("itemCell"));
            cell->setDelegate(this);
        }
        cell->setInfo(mItems[path.row], path.row);
        return cell;
    }
    void onUserAvatarTouched(int) override {}
};
