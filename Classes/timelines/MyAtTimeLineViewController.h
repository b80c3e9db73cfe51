#pragma once
// The posts that mention the user; opening it resets the service's unread-mentions counter.
#include "timelines/TimeLineViewController.h"

class MyAtTimeLineViewController : public TimeLineViewController {
public:
    MyAtTimeLineViewController() = default;

protected:
    QString panelTitle() const override;
    QString requestFirstPage() override;
    QString requestNextPage(quint64 maxId) override;
};
