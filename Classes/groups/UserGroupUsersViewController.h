#pragma once
// The members of one follow group, 20 at a time: the next page comes when the list is dragged to
// its bottom (the user lists' bottom rule), a pull reloads the first page.
#include "groups/UserGroupPanel.h"

#include <QVariantList>

class UserGroupUsersViewController : public UserGroupPanel {
public:
    static constexpr int kPageSize = 20;

    explicit UserGroupUsersViewController(quint64 listId = 0) : listId(listId) {}

    void viewDidLoad() override;

    // Only the bottom rule: the pull header follows no drag here (a release past the threshold
    // still reloads through the list base).
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    // The next page from the cursor of what arrived.
    void onLoadMore();

    void usersInfoReceived(const QVariantList& users, const QString& identifier) override;

    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr tableviewCellWithReuseIdentifier(const QString& identifier) override;
    void configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath) override;
    // Opens the user's profile, unless the row is the one opened last.
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    // State, for tests.
    const QVariantList& items() const { return mItems; }
    int cursor() const { return mCursor; }
    int activeRowIndex() const { return mActiveRowIndex; }
    quint64 groupId() const { return listId; }

protected:
    QString panelTitle() const override;
    QString requestFirstPage() override;
    // Sends the request for the page at `cursor`; returns its identifier.
    virtual QString requestPage(int cursor);

    QVariantList mItems;
    // The cursor of the last page asked for: 0, then what had arrived by then.
    int mCursor = 0;
    int mActiveRowIndex = -1;
    quint64 listId = 0;
};
