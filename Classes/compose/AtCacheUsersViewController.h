#pragma once
// The mention picker: the users of the current account's at-user store in a list with a search
// field on top. Without search text it lists the store's first 300 users; with search text, the
// typed text itself first and then every stored user whose nick or pinyin initials contain it,
// ignoring case and diacritics. A pick goes to the delegate; closing is the compose panel's.
#include "controls/SearchBar.h"
#include "lists/TableView.h"
#include "views/ViewController.h"

#include <QVariantList>
#include <vector>

class AtCacheDelegate {
public:
    virtual ~AtCacheDelegate() = default;
    // The chosen text: a user's nick or the typed search text, without "@".
    virtual void onAtUserSelected(const QString& text) { (void)text; }
};

class AtCacheUsersViewController : public kit::ViewController,
                                   private kit::TableViewDataSource,
                                   private kit::TableViewDelegate,
                                   private kit::SearchBarDelegate {
public:
    static constexpr double kWidth = 320;
    static constexpr double kHeight = 240;

    // A stored user with the search keys folded once.
    struct Candidate {
        QVariantMap user;
        QString foldedNick;
        QString foldedInitials;
    };
    static std::vector<Candidate> candidatesOf(const QVariantList& users);
    // The users among `candidates` whose nick or initials contain `text` (case and diacritics
    // ignored), in their order.
    static QVariantList filterUsers(const std::vector<Candidate>& candidates, const QString& text);

    AtCacheUsersViewController();
    ~AtCacheUsersViewController() override;

    void loadView() override;
    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    // Not owned; the compose panel clears it when the popover closes.
    AtCacheDelegate* delegate() const { return m_delegate; }
    void setDelegate(AtCacheDelegate* delegate) { m_delegate = delegate; }

    bool isSearchBarHaveText() const;
    const QVariantList& items() const { return m_items; }
    const QVariantList& filteredItems() const { return m_filteredItems; }
    const kit::SearchBarPtr& searchBar() const { return m_searchBar; }
    const std::shared_ptr<kit::TableView>& tableView() const { return m_tableView; }

    // The search bar's and the table's callbacks (public for the tests and the benchmark).
    void searchBarTextDidChange(kit::SearchBar& searchBar, const QString& searchText) override;
    bool searchBarShouldBeginEditing(kit::SearchBar&) override { return true; }
    void searchBarSearchButtonClicked(kit::SearchBar&) override {}
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

private:
    QString nameAtRow(int row) const;
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;

    AtCacheDelegate* m_delegate = nullptr;
    QVariantList m_items;
    QVariantList m_filteredItems;
    std::vector<Candidate> m_searchPool;
    kit::SearchBarPtr m_searchBar;
    std::shared_ptr<kit::TableView> m_tableView;
};
