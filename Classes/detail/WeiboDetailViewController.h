#pragma once
// The post detail: a stacked panel 477 points wide showing one post as a small web page (from
// the post-detail template) with four action buttons over its top, and below it the post's
// comments, 30 a page. From the page the user opens links in the web viewer, the picture in the
// picture viewer, and the compose panel to comment, repost or reply; the owner deletes the post,
// anyone favourites it.
#include "QXTwitterEngine.h"
#include "cells/MadeCells.h"
#include "common/ListPager.h"
#include "common/LoadFailureNote.h"
#include "compose/NewWeiboViewController.h"
#include "detail/ImageViewerViewController.h"
#include "detail/WeiboReviewCell.h"

#include "controls/Button.h"
#include "lists/TableView.h"
#include "presentation/AlertView.h"
#include "views/ViewController.h"
#include "web/WebView.h"

#include <QHash>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <vector>

class WeiboDetailViewController : public kit::ViewController,
                                  public QXTwitterEngineDelegate,
                                  public kit::TableViewDataSource,
                                  public kit::TableViewDelegate,
                                  public kit::WebViewDelegate,
                                  public kit::ActionSheetDelegate,
                                  public WeiboReviewCellDelegate,
                                  public NewWeiboInvoker {
public:
    static constexpr double kPanelWidth = 477;
    static constexpr int kCommentsPageSize = 30;
    static constexpr double kWebViewHeight = 3600;
    static constexpr int kMoreActionSheetTag = 1;
    enum ShowingContent { ShowingNothing = 0, ShowingPicture = 1, ShowingWebPage = 2, ShowingProfile = 3 };

    // The custom schemes of the page's links (registered with the browser engine at start).
    static QStringList pageSchemes();

    explicit WeiboDetailViewController(const QVariantMap& info, bool isWeiboFavorited = false);
    ~WeiboDetailViewController() override;

    void viewDidLoad() override;
    bool shouldAutorotateToInterfaceOrientation(kit::InterfaceOrientation) override { return true; }

    // Sent by the compose panel after a comment or reply this detail asked for was sent.
    void onCommentSuccessfully() override;

    // Engine replies.
    void requestSucceeded(const QString& identifier) override;
    void requestFailed(const QString& identifier, const kit::NetError& error) override;
    void connectionFinished(const QString& identifier) override;
    void statusesReceived(const QVariantList& statuses, int responseType) override;
    void rtCommentNumbersReceived(const QVariantList& counts, const QString& identifier) override;

    // The page.
    bool shouldStartLoadWithRequest(kit::WebView& webView, const QUrl& url, kit::WebViewNavigationType type,
                                    bool mainFrame) override;
    void webViewDidFinishLoad(kit::WebView& webView) override;
    void updateRtNum(int rtNum, int commentNum);

    // Buttons and the more-actions sheet.
    void onButtonWeiboCommentTouched();
    void onButtonWeiboForwardTouched();
    void onButtonWeiboFavTouched();
    void onButtonWeiboMoreActionTouched();
    void actionSheetDidDismissWithButtonIndex(kit::ActionSheet& actionSheet, int buttonIndex) override;

    // Comment rows.
    int numberOfRowsInSection(kit::TableView& tableView, int section) override;
    kit::TableViewCellPtr cellForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    double heightForRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath) override;
    void scrollViewDidScroll(kit::ScrollView& scrollView) override;
    void onUserAvatarTouched(int row) override;
    void onReplyCommentTouched(int row) override;
    void setTapScrollToTop(bool on);

    // The address a "viewpic://" link carries as the picture viewer's address: the lost colon
    // of its scheme put back and the middle size replaced by the large one; empty when it is no
    // web address.
    static QString pictureAddressOfLink(const QString& link);
    // Whether `url` is a profile link of the web site at `base` (<base host>/n/<name>), and then
    // the name, still percent-escaped.
    static bool isProfileLink(const QUrl& url, const QString& base, QString* name = nullptr);
    // Whether the status is the current user's own post.
    bool isOwnWeibo() const;

    // State, for tests.
    const QVariantMap& weiboInfo() const { return m_weiboInfo; }
    const QVariantList& items() const { return mItems; }
    QXTwitterEngine* engine() const { return mEngine.get(); }
    const kit::WebViewPtr& webView() const { return mWebView; }
    const kit::ViewPtr& headerView() const { return mHeaderView; }
    const std::shared_ptr<kit::TableView>& tableView() const { return m_tableView; }
    const kit::ButtonPtr& favButton() const { return btnFav; }
    const std::vector<kit::ButtonPtr>& headerButtons() const { return m_headerButtons; }
    const kit::ActionSheetPtr& moreActionSheet() const { return m_moreSheet; }
    bool isWeiboFavorited() const { return mIsWeiboFavorited; }
    bool isReloading() const { return m_pager.isLoading(); }
    int pageNumber() const { return pageNo; }
    int showingContent() const { return mShowingContent; }
    bool hasMorePages() const { return !m_pager.isAtEnd(); }
    bool isPageLoaded() const { return m_pageLoaded; }
    // The comments page request under way (empty when none).
    const QString& pageRequest() const { return m_pager.pageRequest(); }
    const ListPager& pager() const { return m_pager; }
    const std::shared_ptr<LoadFailureNote>& failureNote() const { return m_failureNote; }

private:
    struct FavoriteRequest {
        bool value = false;    // what the request sets
        bool previous = false; // what it replaced
        int serial = 0;        // the tap that sent it
    };

    void initTableView();
    void initWeiboInfoView();
    void updateWebView();
    void getCrNumOfWeibo();
    void measurePageHeight();
    // Asks for the first comments page (the first load, and after a sent comment).
    void requestFirstCommentsPage();
    void onLoadMore();
    void onClickUrl(const QUrl& url);
    void setFavorite(bool favorite);
    void showFavoriteImages();
    void openPanel(const kit::ViewControllerPtr& panel);
    void compose(int actionType, const QVariantMap& record, quint64 commentId, bool withInvoker);
    bool pictureViewerIsOpen() const;
    quint64 statusId() const;

    QVariantMap m_weiboInfo;
    QVariantList mItems;
    std::unique_ptr<QXTwitterEngine> mEngine;
    kit::WebViewPtr mWebView;
    kit::ViewPtr mHeaderView;
    kit::ButtonPtr btnFav;
    std::vector<kit::ButtonPtr> m_headerButtons;
    std::shared_ptr<kit::TableView> m_tableView;
    kit::ActionSheetPtr m_moreSheet;
    bool mIsWeiboFavorited = false;
    // The number of the comments page asked last.
    int pageNo = 1;
    int mShowingContent = ShowingNothing;

    // The comments pages: the page in flight, the page number, the end.
    ListPager m_pager;
    std::shared_ptr<LoadFailureNote> m_failureNote;
    QHash<QString, FavoriteRequest> m_favoriteRequests;
    int m_favoriteSerial = 0;
    bool m_firstLoadAllowed = false;
    bool m_pageLoaded = false;
    std::weak_ptr<ImageViewerViewController> m_pictureViewer;
    MadeCells<WeiboReviewCell> m_cells;
};
