#pragma once
// What the profile panel and the follows and followers panels share: a plain panel 477 points
// wide with its own table and service engine, a header with the user's picture and name, the
// operate button and the three tabs (posts, follows, followers) with their counts, the display
// 0.2 s after creation (the header shows from then on), and the bottom rule that asks for the next
// page through a ListPager. A failed load shows the failure note and is asked again at the next
// drag of the list.
#include "QXTwitterEngine.h"
#include "common/ListPager.h"
#include "common/LoadFailureNote.h"

#include "controls/Button.h"
#include "lists/TableView.h"
#include "views/ViewController.h"

#include <Timer.h>

#include <QVariantList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <vector>

class ProfileFamilyViewController : public kit::ViewController,
                                    public QXTwitterEngineDelegate,
                                    public kit::TableViewDataSource,
                                    public kit::TableViewDelegate {
public:
    // Which of the three the panel is (its own tab shows selected and opens nothing).
    enum class Kind { Posts, Follows, Fans };
    enum Tag {
        AvatarTag = 2001,
        NameTag = 2002,
        RegionTag = 2003,
        BioTag = 2004,
        CancelFollowTag = 2301,
        FollowTag = 2302,
        OperateTag = 2303,
        PostsCountTag = 2304,
        FollowsCountTag = 2305,
        FansCountTag = 2306,
    };
    static constexpr double kPanelWidth = 477;
    static constexpr double kDisplayDelay = 0.2;
    static constexpr int kPageSize = 20;

    ~ProfileFamilyViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    const QVariantMap& userInfo() const { return m_userInfo; }
    void setUserInfo(const QVariantMap& info) { m_userInfo = info; }

    // Asks for the first page and shows the user in the header and the title.
    virtual void onUserInfoReady();

    // Tabs and the operate button (a post to the user).
    void onButtonProfileWeibosTouched();
    void onButtonProfileFollowsTouched();
    void onButtonProfileFansTouched();
    void onButtonOperateTouched();

    // Engine replies every panel of the family answers.
    void requestSucceeded(const QString& identifier) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;
    void connectionFinished(const QString& identifier) override;

    // Rows and the bottom rule.
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    // A cell with the reuse identifier "itemCell", made when the table has none to reuse.
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    virtual kit::TableViewCellPtr tableviewCellWithReuseIdentifier(const QString& identifier) = 0;
    virtual void configureCell(kit::TableViewCell& cell, const kit::IndexPath& indexPath) = 0;
    void didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void scrollViewDidEndDragging(kit::ScrollView& scrollView, bool willDecelerate) override;
    // The bottom rule's action: the page the pager says is due (none while one is in flight or
    // after an empty page).
    void onLoadMore();

    // State, for the container and tests.
    Kind kind() const { return m_kind; }
    const kit::TableViewPtr& tableView() const { return m_tableView; }
    const kit::ViewPtr& headerView() const { return m_headerView; }
    QXTwitterEngine* engine() const { return mEngine.get(); }
    const ListPager& pager() const { return m_pager; }
    const std::shared_ptr<LoadFailureNote>& failureNote() const { return m_failureNote; }
    bool isReloading() const { return m_pager.isLoading(); }
    const QVariantList& items() const { return mItems; }
    int activeRowIndex() const { return mActiveRowIndex; }
    // The header's button with `tag` (operate, follow, cancel follow) or tab (`kind`).
    kit::ButtonPtr headerButton(int tag) const;
    kit::ButtonPtr tabButton(Kind kind) const;

    // A new panel of `kind` for `user` (the tabs open these).
    static std::shared_ptr<ProfileFamilyViewController> panelOfKind(Kind kind, const QVariantMap& user);

protected:
    explicit ProfileFamilyViewController(Kind kind);

    // The title format ("%1" the user's screen name).
    virtual QString titleFormat() const = 0;
    // Sends the first and the next page's requests; each returns the identifier (empty: not sent).
    virtual QString requestFirstPage() = 0;
    virtual QString requestNextPage() = 0;
    // Whether what is listed gives the next page a cursor (else the first page is asked).
    virtual bool hasNextPageCursor() const { return true; }
    // Asks again for what failed to load (the next drag of the list).
    virtual void retryFailedLoad();
    // Adds what only this panel's header has (between the name and the tabs).
    virtual void addHeaderExtras(kit::View& header) { (void)header; }
    // Opens what a tapped row shows.
    virtual void openRow(int row) = 0;
    // Ignores a tap on the row tapped last only while the container holds more than one panel
    // (true), or always (false).
    virtual bool retapNeedsSeveralPanels() const { return false; }

    // Fills the header, the title, the counts and the operate button from the record.
    virtual void showUserInfo();
    // Starts the display 0.2 s from now, on a timer that dies with the panel.
    void displayLater();
    // Handles the records of `identifier` (by default the request whose reply completed last):
    // true when they were the page the list was waiting for and have been listed (the first page
    // replaces the list, a next page is appended). `before` runs first on a page that is listed.
    bool listPage(const QVariantList& records, const QString& identifier, const std::function<void()>& before = {});
    bool listPage(const QVariantList& records) { return listPage(records, m_pager.lastSucceeded()); }
    // Whether the record shown is the current user's.
    bool showsCurrentUser() const;
    // Opens `panel` to the right of this one.
    void openToTheRight(const kit::ViewControllerPtr& panel);
    // The list's own record of `row` (the height routine and the post cell write into it).
    QVariantMap& recordAt(int row);

    // Clears the delegate of every cell still around, so none calls a panel that has gone.
    QVariantMap m_userInfo;
    std::unique_ptr<QXTwitterEngine> mEngine;
    QVariantList mItems;
    int mActiveRowIndex = -1;
    ListPager m_pager;
    std::shared_ptr<LoadFailureNote> m_failureNote;

private:
    void buildTable();
    void buildHeader();
    void openTab(Kind kind);

    Kind m_kind;
    kit::TableViewPtr m_tableView;
    kit::ViewPtr m_headerView;
    kit::ButtonPtr m_tabs[3];
    kit::Timer m_displayTimer;
};
