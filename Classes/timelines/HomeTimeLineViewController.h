#pragma once
// The home timeline: the posts of the user and of everyone the user follows, newest first, with
// their repost and comment counts.
#include "timelines/TimeLineViewController.h"

class HomeTimeLineViewController : public TimeLineViewController {
public:
    HomeTimeLineViewController() = default;

protected:
    QString panelTitle() const override;
    QString requestFirstPage() override;
    QString requestNextPage(quint64 maxId) override;
    bool keepsCounts() const override { return true; }
};
