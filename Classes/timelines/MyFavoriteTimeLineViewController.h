#pragma once
// The user's favourite posts, paged by page number.
#include "timelines/TimeLineViewController.h"

class MyFavoriteTimeLineViewController : public TimeLineViewController {
public:
    MyFavoriteTimeLineViewController() = default;

    // The page asked for last (1 for a refresh).
    int pageNo() const { return m_pageNo; }

protected:
    QString panelTitle() const override;
    QString requestFirstPage() override;
    QString requestNextPage(quint64 maxId) override;
    bool pagesBelowLastPost() const override { return false; }
    // Its posts are the user's favourites: the detail starts as favourited.
    void openDetail(QVariantMap& record) override;

private:
    int m_pageNo = 1;
};
