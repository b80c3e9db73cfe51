#pragma once
// A list panel for the tests: rows of status records (or of fixed heights), hooks that count,
// and sounds that count their plays instead of playing.
#include "PullToRefreshTableViewController.h"
#include "cells/WeiboCell.h"
#include "common/AppUtilMetrics.h"

#include <QList>
#include <QVariantMap>
#include <vector>

class CountingSound : public SoundEffect {
public:
    explicit CountingSound(int& plays) : m_plays(plays) {}
    void play() override { ++m_plays; }

private:
    int& m_plays;
};

class ListTestPanel : public PullToRefreshTableViewController {
public:
    int reloads = 0;
    int loadMores = 0;
    int psst1 = 0, psst2 = 0, pop = 0;
    bool hasNextPage = true;
    // Either fixed row heights or posts (whose heights come from the row-height routine).
    std::vector<double> rowHeights;
    QList<QVariantMap> mItems;
    // Rows whose cell was asked for before the row's height keys were in its record.
    int cellsWithoutHeights = 0;

    void loadView() override { setView(std::make_shared<kit::View>(QRectF(0, 0, 477, 700))); }
    void viewDidLoad() override
    {
        initPullToRreshTableView();
        AppUtil::initStackTitleBarAtView(view());
        psst1Sound = std::make_unique<CountingSound>(psst1);
        psst2Sound = std::make_unique<CountingSound>(psst2);
        popSound = std::make_unique<CountingSound>(pop);
    }

    void ptrReloadTableViewDataSource() override { ++reloads; }
    void ptrLoadMore() override
    {
        if (hasNextPage)
            ++loadMores;
        else
            PullToRefreshTableViewController::ptrLoadMore();
    }

    int numberOfRowsInSection(kit::TableView&, int) override
    {
        return mItems.isEmpty() ? int(rowHeights.size()) : int(mItems.size());
    }
    double heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& path) override
    {
        if (mItems.isEmpty())
            return rowHeights[size_t(path.row)];
        return AppUtil::calcHeightForWeibo(mItems[path.row]);
    }
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& table, const kit::IndexPath& path) override
    {
        if (mItems.isEmpty())
            return PullToRefreshTableViewController::cellForRowAtIndexPath(table, path);
        auto cell = std::dynamic_pointer_cast<WeiboCell>(table.dequeueReusableCellWithIdentifier("itemCell"));
        if (!cell)
            cell = std::make_shared<WeiboCell>(kit::TableViewCellStyle::Default, "itemCell");
        QVariantMap& record = mItems[path.row];
        if (!record.contains("weiboTextHeight") || !record.contains("calculatedInfo"))
            ++cellsWithoutHeights;
        cell->setInfo(record, path.row);
        return cell;
    }

    kit::TableView& table() { return *tableView(); }
    PTRRefreshTableHeaderView& header() { return *refreshHeaderView(); }
};
