#pragma once
// A post search panel (no menu row shows it). The engine delivers no search results, so its list
// fills from the home timeline's next pages only.
#include "timelines/TimeLineViewController.h"

class SearchViewController : public TimeLineViewController {
public:
    SearchViewController() = default;

protected:
    QString panelTitle() const override;
    QString requestFirstPage() override;
    QString requestNextPage(quint64 maxId) override;
    bool keepsCounts() const override { return true; }
};
