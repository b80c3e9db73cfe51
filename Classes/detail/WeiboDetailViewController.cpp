#include "detail/WeiboDetailViewController.h"

#include "AppConfig.h"
#include "LoadingMoreFooterView.h"
#include "common/AppUtilMetrics.h"
#include "common/LoadFailureNote.h"
#include "compose/NewWeiboViewController.h"
#include "core/AppVars.h"
#include "detail/StackedWebPageViewerController.h"
#include "detail/WeiboDetailPage.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/MenuViewController.h"
#include "shell/RootViewController.h"
#include "shell/StackScrollViewController.h"

#include "images/Image.h"
#include "presentation/MessageCenter.h"

#include <Folders.h>
#include <Localization.h>
#include <Record.h>
#include <Timer.h>
#include <net/UrlRequest.h>

#include <QUrl>

namespace {

constexpr double kHeaderButtonY = 12;
constexpr double kHeaderButtonSize = 30;

kit::ImagePtr image(const char* name) { return kit::Image::imageNamed(QString::fromLatin1(name)); }

} // namespace

QStringList WeiboDetailViewController::pageSchemes()
{
    return {QStringLiteral("viewpic"), QStringLiteral("comment"), QStringLiteral("forward"), QStringLiteral("favorite"),
            QStringLiteral("myweb")};
}

WeiboDetailViewController::WeiboDetailViewController(const QVariantMap& info, bool isWeiboFavorited)
    : m_weiboInfo(info), mIsWeiboFavorited(isWeiboFavorited)
{
}

WeiboDetailViewController::~WeiboDetailViewController()
{
    if (m_moreSheet)
        m_moreSheet->setDelegate(nullptr);
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
    if (mWebView)
        mWebView->setDelegate(nullptr);
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

quint64 WeiboDetailViewController::statusId() const
{
    return quint64(kit::longLongValue(kit::str(m_weiboInfo, QStringLiteral("id"))));
}

void WeiboDetailViewController::viewDidLoad()
{
    const kit::ViewPtr& panel = view();
    panel->setFrame(QRectF(0, 0, kPanelWidth, panel->frame().height()));
    mShowingContent = ShowingNothing;
    AppUtil::initStackTitleBarAtView(panel);
    initTableView();
    initWeiboInfoView();
    AppUtil::setStackTitle(QStringLiteral("微博正文"), panel);

    mItems.clear();
    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
    m_pager.setFailedReadsOf(mEngine);
    m_failureNote = LoadFailureNote::addTo(*panel);
    m_pager.setFailureNote(m_failureNote);
    requestFirstCommentsPage();
}

void WeiboDetailViewController::initTableView()
{
    const kit::ViewPtr& panel = view();
    m_tableView = std::make_shared<kit::TableView>(
        QRectF(0, 35, panel->bounds().width(), panel->bounds().height() - 35), kit::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    m_tableView->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->setScrollsToTop(true);
    m_tableView->setBackgroundColor(kit::Color::colorWithWhite(0.953));
    m_tableView->setOpaque(true);
    panel->addSubview(m_tableView);
}

void WeiboDetailViewController::initWeiboInfoView()
{
    const QRectF frame(0, 0, view()->bounds().width(), kWebViewHeight);
    mWebView = std::make_shared<kit::WebView>(frame);
    mWebView->setDelegate(this);
    mWebView->setDataDetectorsEnabled(false);
    updateWebView();

    mHeaderView = std::make_shared<kit::View>(frame);
    mHeaderView->setBackgroundColor(kit::Color::whiteColor());
    mHeaderView->addSubview(mWebView);
    m_tableView->setTableHeaderView(mHeaderView);

    struct HeaderButton {
        double x;
        const char* normal;
        const char* active;
        void (WeiboDetailViewController::*action)();
    };
    const HeaderButton headerButtons[] = {
        // clang-format off
        {302, "weibo_article_commentBtn.png", "weibo_article_commentActive.png", &WeiboDetailViewController::onButtonWeiboCommentTouched},
        {342, "weibo_article_shareBtn.png", "weibo_article_shareActive.png", &WeiboDetailViewController::onButtonWeiboForwardTouched},
        {382, "weibo_article_unfavBtn.png", "weibo_article_unfavActive.png", &WeiboDetailViewController::onButtonWeiboFavTouched},
        {422, "weibo_article_moreBtn.png", "weibo_article_moreActive.png", &WeiboDetailViewController::onButtonWeiboMoreActionTouched},
        // clang-format on
    };
    for (const HeaderButton& header : headerButtons) {
        auto button = std::make_shared<kit::Button>(
            QRectF(header.x, kHeaderButtonY, kHeaderButtonSize, kHeaderButtonSize), kit::ButtonType::Custom);
        button->setImage(image(header.normal), kit::ControlStateNormal);
        button->setImage(image(header.active), kit::ControlStateHighlighted);
        const auto action = header.action;
        button->addTarget(
            this, [this, action](kit::Control*) { (this->*action)(); }, kit::ControlEventTouchUpInside);
        mHeaderView->addSubview(button);
        m_headerButtons.push_back(button);
    }
    btnFav = m_headerButtons[2];
    showFavoriteImages();
}

void WeiboDetailViewController::updateWebView()
{
    const QString html = WeiboDetailPage::pageHtml(m_weiboInfo, AppConfig::webSiteBase());
    // The page's own load is the one navigation the detail lets through.
    m_firstLoadAllowed = true;
    m_pageLoaded = false;
    mWebView->setOpaque(false);
    mWebView->setBackgroundColor(kit::Color::clearColor());
    mWebView->loadHTMLString(html, QUrl::fromLocalFile(kit::Folders::resources() + "/"));
}

// --- the page ------------------------------------------------------------------------------

QString WeiboDetailViewController::pictureAddressOfLink(const QString& link)
{
    static const QString prefix = QStringLiteral("viewpic://");
    if (!link.startsWith(prefix))
        return QString();
    QString address = link.mid(prefix.size());
    // The engine hands the link on without the colon of the address's own scheme.
    for (const QString& scheme : {QStringLiteral("http"), QStringLiteral("https")})
        if (address.startsWith(scheme + "//"))
            address.insert(scheme.size(), ':');
    address.replace(QLatin1String("/bmiddle/"), QLatin1String("/large/"));
    return kit::isWebAddress(QUrl(address)) ? address : QString();
}

bool WeiboDetailViewController::isProfileLink(const QUrl& url, const QString& base, QString* name)
{
    const QUrl site(base);
    if (url.host().compare(site.host(), Qt::CaseInsensitive) != 0 || url.port(-1) != site.port(-1))
        return false;
    // The name stays as the address carries it (the profile panel replaces its escapes once).
    const QStringList parts = url.path(QUrl::FullyEncoded).split('/');
    if (parts.size() < 2 || parts.at(parts.size() - 2) != QLatin1String("n") || parts.last().isEmpty())
        return false;
    if (name)
        *name = parts.last();
    return true;
}

bool WeiboDetailViewController::pictureViewerIsOpen() const
{
    const auto viewer = m_pictureViewer.lock();
    if (!viewer)
        return false;
    auto stack = AppVars::standardVars()->stackScrollViewController();
    if (!stack)
        return false;
    for (const kit::ViewControllerPtr& panel : stack->viewControllersStack())
        if (panel == viewer)
            return true;
    return false;
}

bool WeiboDetailViewController::shouldStartLoadWithRequest(kit::WebView&, const QUrl& url, kit::WebViewNavigationType,
                                                           bool mainFrame)
{
    if (!mainFrame)
        return false;
    if (m_firstLoadAllowed) {
        m_firstLoadAllowed = false;
        return true;
    }
    const QString scheme = url.scheme().toLower();
    const QString address = url.toString();
    if (scheme == QLatin1String("http") || scheme == QLatin1String("https")) {
        onClickUrl(url);
    } else if (scheme == QLatin1String("viewpic")) {
        const QString picture = pictureAddressOfLink(address);
        if (!picture.isEmpty() && !pictureViewerIsOpen()) {
            auto viewer = std::make_shared<ImageViewerViewController>(picture);
            m_pictureViewer = viewer;
            openPanel(viewer);
            mShowingContent = ShowingPicture;
        }
    } else if (scheme == QLatin1String("comment")) {
        compose(NewWeiboActionComment, m_weiboInfo, 0, true);
    } else if (scheme == QLatin1String("forward")) {
        compose(NewWeiboActionRepost, m_weiboInfo, 0, false);
    } else if (scheme == QLatin1String("favorite")) {
        setFavorite(true);
    } else if (scheme == QLatin1String("myweb")) {
        // The picture has loaded and the page grew: the rows move below it.
        measurePageHeight();
    }
    return false;
}

void WeiboDetailViewController::onClickUrl(const QUrl& url)
{
    if (!kit::isWebAddress(url))
        return;
    QString name;
    if (isProfileLink(url, AppConfig::webSiteBase(), &name)) {
        openPanel(ProfileWeiboViewController::withNickname(name));
        mShowingContent = ShowingProfile;
        return;
    }
    openPanel(std::make_shared<StackedWebPageViewerController>(url.toString()));
    mShowingContent = ShowingWebPage;
}

void WeiboDetailViewController::webViewDidFinishLoad(kit::WebView&)
{
    m_pageLoaded = true;
    measurePageHeight();
    getCrNumOfWeibo();
}

void WeiboDetailViewController::measurePageHeight()
{
    std::weak_ptr<kit::ViewController> self = weak_from_this();
    mWebView->evaluateJavaScript(QStringLiteral("document.body.clientHeight"), [self, this](const QVariant& value) {
        if (!self.lock() || !value.isValid())
            return;
        const int h = value.toInt();
        if (h <= 0)
            return;
        const double width = view()->bounds().width();
        mHeaderView->setFrame(QRectF(0, 0, width, h));
        // The web view ends with the page, so it never lies under the rows.
        mWebView->setFrame(QRectF(0, 0, width, h));
        m_tableView->setTableHeaderView(mHeaderView);
    });
}

void WeiboDetailViewController::getCrNumOfWeibo()
{
    mEngine->getRtNumberAndCommentNumber(kit::str(m_weiboInfo, QStringLiteral("id")));
}

void WeiboDetailViewController::rtCommentNumbersReceived(const QVariantList& counts, const QString&)
{
    const QVariantMap first = counts.isEmpty() ? QVariantMap() : counts.first().toMap();
    updateRtNum(kit::intValue(kit::str(first, QStringLiteral("rt"))),
                kit::intValue(kit::str(first, QStringLiteral("comments"))));
}

void WeiboDetailViewController::updateRtNum(int rtNum, int commentNum)
{
    mWebView->evaluateJavaScript(
        QStringLiteral("document.getElementById('div_crnum').innerHTML='<a href=\"forward://\">转发(%1)</a>|<a "
                       "href=\"comment://\">评论(%2)</a>';")
            .arg(rtNum)
            .arg(commentNum));
}

// --- panels and the compose panel --------------------------------------------------------------

void WeiboDetailViewController::openPanel(const kit::ViewControllerPtr& panel)
{
    if (auto stack = AppVars::standardVars()->stackScrollViewController())
        stack->addViewInSlider(panel, this, false);
}

void WeiboDetailViewController::compose(int actionType, const QVariantMap& record, quint64 commentId, bool withInvoker)
{
    CorvaneHDAppDelegate* app = CorvaneHDAppDelegate::instance();
    if (!app || !app->rootViewController())
        return;
    app->rootViewController()->showNewWeiboPanel(true, actionType, record, commentId, withInvoker ? this : nullptr);
}

void WeiboDetailViewController::onButtonWeiboCommentTouched() { compose(NewWeiboActionComment, m_weiboInfo, 0, true); }

void WeiboDetailViewController::onButtonWeiboForwardTouched() { compose(NewWeiboActionRepost, m_weiboInfo, 0, true); }

void WeiboDetailViewController::onCommentSuccessfully()
{
    // The first page supersedes a page under way, which would list what came before the comment.
    const QString superseded = m_pager.pageRequest();
    requestFirstCommentsPage();
    if (!superseded.isEmpty())
        mEngine->closeConnection(superseded);
}

// --- favourite, more actions -----------------------------------------------------------------

void WeiboDetailViewController::showFavoriteImages()
{
    if (!btnFav)
        return;
    btnFav->setImage(image(mIsWeiboFavorited ? "weibo_article_favBtn.png" : "weibo_article_unfavBtn.png"),
                     kit::ControlStateNormal);
    btnFav->setImage(image(mIsWeiboFavorited ? "weibo_article_favActive.png" : "weibo_article_unfavActive.png"),
                     kit::ControlStateHighlighted);
}

void WeiboDetailViewController::setFavorite(bool favorite)
{
    FavoriteRequest request;
    request.previous = mIsWeiboFavorited;
    request.value = favorite;
    request.serial = ++m_favoriteSerial;
    mIsWeiboFavorited = favorite;
    showFavoriteImages();
    const QString identifier = mEngine->markUpdate(statusId(), favorite);
    if (!identifier.isEmpty())
        m_favoriteRequests.insert(identifier, request);
}

void WeiboDetailViewController::onButtonWeiboFavTouched() { setFavorite(!mIsWeiboFavorited); }

bool WeiboDetailViewController::isOwnWeibo() const
{
    const QString author = kit::str(kit::rec(m_weiboInfo, QStringLiteral("user")), QStringLiteral("id"));
    const QString me = kit::str(AppVars::standardVars()->userInfo(), QStringLiteral("id"));
    return !author.isEmpty() && author == me;
}

void WeiboDetailViewController::onButtonWeiboMoreActionTouched()
{
    if (m_moreSheet)
        m_moreSheet->setDelegate(nullptr);
    m_moreSheet = std::make_shared<kit::ActionSheet>(QStringLiteral("更多操作"), this);
    m_moreSheet->addButtonWithTitle(QStringLiteral("（伪原创）转发"));
    if (isOwnWeibo())
        m_moreSheet->addButtonWithTitle(QStringLiteral("删除微博"));
    m_moreSheet->setTag(kMoreActionSheetTag);
    m_moreSheet->setActionSheetStyle(kit::ActionSheetStyle::BlackTranslucent);
    m_moreSheet->showFromRect(QRectF(430, 26, 0, 0), *mHeaderView, true);
}

void WeiboDetailViewController::actionSheetDidDismissWithButtonIndex(kit::ActionSheet&, int buttonIndex)
{
    if (buttonIndex == 0)
        compose(NewWeiboActionSmartForward, m_weiboInfo, 0, false);
    else if (buttonIndex == 1 && isOwnWeibo())
        mEngine->deleteWeibo(statusId());
}

// --- engine replies ------------------------------------------------------------------------

void WeiboDetailViewController::requestSucceeded(const QString& identifier) { m_pager.requestSucceeded(identifier); }

void WeiboDetailViewController::connectionFinished(const QString& identifier)
{
    m_pager.connectionFinished(identifier);
}

void WeiboDetailViewController::requestFailed(const QString& identifier, const kit::NetError&)
{
    // A failed comments page is asked for again by the next scroll to the end.
    m_pager.requestFailed(identifier);
    const auto fav = m_favoriteRequests.find(identifier);
    if (fav != m_favoriteRequests.end()) {
        // Back to what it was, unless a later tap has changed it since.
        if (fav->serial == m_favoriteSerial) {
            mIsWeiboFavorited = fav->previous;
            showFavoriteImages();
        }
        m_favoriteRequests.erase(fav);
    }
}

void WeiboDetailViewController::statusesReceived(const QVariantList& statuses, int responseType)
{
    const QString identifier = m_pager.lastSucceeded();
    if (responseType == QXResponseStatusDeleted) {
        kit::MessageCenter::defaultCenter().showMessage(kit::localizedString(QStringLiteral("微博删除成功！")));
        CorvaneHDAppDelegate* app = CorvaneHDAppDelegate::instance();
        if (app && app->rootViewController()) {
            std::weak_ptr<MenuViewController> menu = app->rootViewController()->menuViewController();
            kit::afterDelay(0.2, [menu] {
                if (auto m = menu.lock())
                    m->refreshSelectedRow();
            });
        }
        return;
    }
    if (responseType == QXResponseFavoriteToggled) {
        const auto fav = m_favoriteRequests.find(identifier);
        const bool value = fav != m_favoriteRequests.end() ? fav->value : mIsWeiboFavorited;
        if (fav != m_favoriteRequests.end())
            m_favoriteRequests.erase(fav);
        kit::MessageCenter::defaultCenter().showMessage(
            kit::localizedString(value ? QStringLiteral("微博收藏成功！") : QStringLiteral("微博取消收藏成功！")));
        return;
    }
    if (responseType != QXResponseComments)
        return;
    m_pager.receive(identifier, statuses, [&](ListPager::Page page) {
        if (page == ListPager::Page::First)
            mItems.clear();
        const bool addsFooter = mItems.isEmpty() && statuses.size() == kCommentsPageSize;
        mItems.append(statuses);
        if (addsFooter)
            m_tableView->setTableFooterView(
                std::make_shared<LoadingMoreFooterView>(QRectF(0, 0, view()->bounds().width(), 50)));
        if (statuses.isEmpty())
            m_tableView->setTableFooterView(nullptr);
        m_tableView->reloadData();
    });
}

// --- comments ------------------------------------------------------------------------------

void WeiboDetailViewController::requestFirstCommentsPage()
{
    pageNo = 1;
    m_pager.firstPageSent(mEngine->getCommentsOf(statusId(), pageNo, kCommentsPageSize));
}

void WeiboDetailViewController::onLoadMore()
{
    switch (m_pager.pageToAsk()) {
    case ListPager::Page::None: break;
    case ListPager::Page::First: requestFirstCommentsPage(); break;
    case ListPager::Page::Next:
        // The page after those that held comments: a failed page is asked for again.
        pageNo = m_pager.nextPageNumber();
        m_pager.nextPageSent(mEngine->getCommentsOf(statusId(), pageNo, kCommentsPageSize));
        break;
    }
}

void WeiboDetailViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (&scrollView == m_tableView.get() && ListPager::reachedBottom(scrollView))
        onLoadMore();
}

int WeiboDetailViewController::numberOfRowsInSection(kit::TableView&, int) { return int(mItems.size()); }

double WeiboDetailViewController::heightForRowAtIndexPath(kit::TableView&, const kit::IndexPath& indexPath)
{
    if (indexPath.row < 0 || indexPath.row >= mItems.size())
        return 0;
    QVariant& item = mItems[indexPath.row];
    if (item.typeId() != QMetaType::QVariantMap)
        item = item.toMap();
    // The list's own record keeps the measured height for its cell.
    return WeiboReviewCell::heightForComment(*static_cast<QVariantMap*>(item.data()));
}

kit::TableViewCellPtr WeiboDetailViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                       const kit::IndexPath& indexPath)
{
    static const QString identifier = QStringLiteral("itemCell");
    auto cell = std::dynamic_pointer_cast<WeiboReviewCell>(tableView.dequeueReusableCellWithIdentifier(identifier));
    if (!cell)
        cell = m_cells.make(identifier, this);
    if (indexPath.row >= 0 && indexPath.row < mItems.size())
        cell->setInfo(mItems.at(indexPath.row).toMap(), indexPath.row);
    return cell;
}

void WeiboDetailViewController::onUserAvatarTouched(int row)
{
    if (row < 0 || row >= mItems.size())
        return;
    const QVariantMap user = kit::rec(mItems.at(row).toMap(), QStringLiteral("user"));
    if (user.isEmpty())
        return;
    openPanel(std::make_shared<ProfileWeiboViewController>(user));
    mShowingContent = ShowingProfile;
}

void WeiboDetailViewController::onReplyCommentTouched(int row)
{
    if (row < 0 || row >= mItems.size())
        return;
    const QVariantMap comment = mItems.at(row).toMap();
    compose(NewWeiboActionReplyComment, comment, quint64(kit::longLongValue(kit::str(comment, QStringLiteral("id")))),
            true);
}

void WeiboDetailViewController::setTapScrollToTop(bool on)
{
    if (m_tableView)
        m_tableView->setScrollsToTop(on);
}
