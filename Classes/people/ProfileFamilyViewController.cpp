#include "people/ProfileFamilyViewController.h"

#include "LoadingMoreFooterView.h"
#include "cells/ItemCell.h"
#include "common/AppUtilMetrics.h"
#include "compose/NewWeiboViewController.h"
#include "core/AppVars.h"
#include "people/ProfileUsersViewController.h"
#include "people/ProfileWeiboViewController.h"
#include "shell/CorvaneHDAppDelegate.h"
#include "shell/RootViewController.h"
#include "shell/StackScrollViewController.h"

#include "images/Image.h"
#include "images/ImageView.h"
#include "images/WebImageView.h"
#include "text/Label.h"

#include <Record.h>

#include <QUrl>

namespace {

const kit::Color kHeaderGrey = kit::Color::colorWithRed(0.902, 0.902, 0.902);

kit::ImagePtr image(const QString& name) { return kit::Image::imageNamed(name); }

struct TabLayout {
    ProfileFamilyViewController::Kind kind;
    const char* name; // "profile_intro_<name>Sel.png" etc.
    double x, width;
    double labelX; // of the count label in the tab
    ProfileFamilyViewController::Tag countTag;
};

constexpr TabLayout kTabs[] = {
    {ProfileFamilyViewController::Kind::Posts, "weibo", 0, 165, 22, ProfileFamilyViewController::PostsCountTag},
    {ProfileFamilyViewController::Kind::Follows, "follow", 165, 145, 2, ProfileFamilyViewController::FollowsCountTag},
    {ProfileFamilyViewController::Kind::Fans, "fans", 310, 166, 2, ProfileFamilyViewController::FansCountTag},
};

} // namespace

ProfileFamilyViewController::ProfileFamilyViewController(Kind kind) : m_kind(kind)
{
    AppVars* vars = AppVars::standardVars();
    mEngine = std::make_unique<QXTwitterEngine>(this, vars->accessTokenKey(), vars->accessTokenSecret());
}

ProfileFamilyViewController::~ProfileFamilyViewController()
{
    m_displayTimer.invalidate();
    // No reply may reach the panel once it is going.
    if (mEngine)
        mEngine->closeAllConnections();
    mEngine.reset();
    if (m_tableView) {
        m_tableView->setDelegate(nullptr);
        m_tableView->setDataSource(nullptr);
    }
}

std::shared_ptr<ProfileFamilyViewController> ProfileFamilyViewController::panelOfKind(Kind kind,
                                                                                      const QVariantMap& user)
{
    switch (kind) {
    case Kind::Posts: return std::make_shared<ProfileWeiboViewController>(user);
    case Kind::Follows: return std::make_shared<ProfileFollowsViewController>(user);
    case Kind::Fans: return std::make_shared<ProfileFansViewController>(user);
    }
    return nullptr;
}

void ProfileFamilyViewController::viewDidLoad()
{
    mActiveRowIndex = -1;
    const kit::ViewPtr& panel = view();
    panel->setFrame(QRectF(0, 0, kPanelWidth, panel->frame().height()));
    AppUtil::initStackTitleBarAtView(panel);
    buildTable();
    buildHeader();
    m_pager.setFailedReadsOf(mEngine);
    m_failureNote = LoadFailureNote::addTo(*panel);
    m_pager.setFailureNote(m_failureNote);
}

void ProfileFamilyViewController::buildTable()
{
    const kit::ViewPtr& panel = view();
    m_tableView = std::make_shared<kit::TableView>(
        QRectF(0, 35, panel->bounds().width(), panel->bounds().height() - 35), kit::TableViewStyle::Plain);
    m_tableView->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    // The posts draw their own separators; the user rows keep the table's.
    if (m_kind == Kind::Posts)
        m_tableView->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    m_tableView->setBackgroundColor(kHeaderGrey);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    panel->addSubview(m_tableView);
}

void ProfileFamilyViewController::buildHeader()
{
    // The profile's header holds the region and bio box above its tabs.
    const double tabsY = m_kind == Kind::Posts ? 214 : 112;
    const double height = m_kind == Kind::Posts ? 282 : 179;
    auto header = std::make_shared<kit::View>(QRectF(0, 0, view()->bounds().width(), height));
    header->setBackgroundColor(kHeaderGrey);
    // Nothing of the user shows before the user's record does.
    header->setHidden(true);

    if (kit::ImagePtr bg = image(QStringLiteral("profile_intro_bg.png"))) {
        auto background = std::make_shared<kit::ImageView>(bg->stretchableImageWithLeftCapWidth(25, 25));
        background->setFrame(QRectF(0, 0, kPanelWidth, tabsY));
        header->addSubview(background);
    }
    auto avatar = std::make_shared<kit::WebImageView>(QRectF(14, 14, 73, 73));
    avatar->setTag(AvatarTag);
    header->addSubview(avatar);
    auto avatarFrame = std::make_shared<kit::ImageView>(image(QStringLiteral("profile_intro_avatarBg.png")));
    avatarFrame->setFrame(QRectF(7, 7, 87, 87));
    header->addSubview(avatarFrame);

    auto name = std::make_shared<kit::Label>(QRectF(103, 25, 152, 20));
    name->setTag(NameTag);
    name->setFont(kit::Font::boldSystemFontOfSize(20));
    name->setBackgroundColor(kit::Color::clearColor());
    header->addSubview(name);

    auto operate = std::make_shared<kit::Button>(QRectF(390, 16, 64, 44), kit::ButtonType::Custom);
    operate->setTag(OperateTag);
    operate->setImage(image(QStringLiteral("profile_intro_operateBtn.png")), kit::ControlStateNormal);
    operate->setImage(image(QStringLiteral("profile_intro_operateActive.png")), kit::ControlStateHighlighted);
    operate->addTarget(
        this, [this](kit::Control*) { onButtonOperateTouched(); }, kit::ControlEventTouchUpInside);
    header->addSubview(operate);

    addHeaderExtras(*header);

    for (const TabLayout& layout : kTabs) {
        const QString base = QStringLiteral("profile_intro_") + QLatin1String(layout.name);
        auto tab = std::make_shared<kit::Button>(QRectF(layout.x, tabsY, layout.width, 68), kit::ButtonType::Custom);
        tab->setImage(image(base + (layout.kind == m_kind ? "Sel.png" : "Tab.png")), kit::ControlStateNormal);
        tab->setImage(image(base + "Click.png"), kit::ControlStateHighlighted);
        // The count in the tab turns white with it.
        tab->setHighlightsSubviewLabels(true);
        auto count = std::make_shared<kit::Label>(QRectF(layout.labelX, 48, 145, 20));
        count->setTag(layout.countTag);
        count->setFont(kit::Font::systemFontOfSize(14));
        count->setTextColor(kit::Color::colorWithRed(0.443, 0.471, 0.502));
        count->setHighlightedTextColor(kit::Color::whiteColor());
        count->setTextAlignment(kit::TextAlignment::Center);
        count->setBackgroundColor(kit::Color::clearColor());
        tab->addSubview(count);
        const Kind kind = layout.kind;
        tab->addTarget(
            this, [this, kind](kit::Control*) { openTab(kind); }, kit::ControlEventTouchUpInside);
        header->addSubview(tab);
        m_tabs[int(layout.kind)] = tab;
    }

    m_headerView = header;
    m_tableView->setTableHeaderView(header);
}

kit::ButtonPtr ProfileFamilyViewController::headerButton(int tag) const
{
    if (!m_headerView)
        return nullptr;
    return std::dynamic_pointer_cast<kit::Button>(m_headerView->viewWithTag(tag));
}

kit::ButtonPtr ProfileFamilyViewController::tabButton(Kind kind) const { return m_tabs[int(kind)]; }

void ProfileFamilyViewController::displayLater()
{
    m_displayTimer = kit::Timer::once(kDisplayDelay, [this] { onUserInfoReady(); });
}

void ProfileFamilyViewController::onUserInfoReady()
{
    // The container has shown the view by now; a panel used on its own loads it here.
    view();
    if (m_userInfo.isEmpty())
        return;
    m_pager.firstPageSent(requestFirstPage());
    showUserInfo();
}

bool ProfileFamilyViewController::showsCurrentUser() const
{
    const QString id = kit::str(m_userInfo, QStringLiteral("id"));
    return !id.isEmpty() && id == kit::str(AppVars::standardVars()->userInfo(), QStringLiteral("id"));
}

void ProfileFamilyViewController::showUserInfo()
{
    const kit::ViewPtr& panel = view();
    m_headerView->setHidden(false);
    const QString key[] = {QStringLiteral("statuses_count"), QStringLiteral("friends_count"),
                           QStringLiteral("followers_count")};
    if (auto avatar = std::dynamic_pointer_cast<kit::WebImageView>(m_headerView->viewWithTag(AvatarTag)))
        avatar->setImageWithURL(QUrl(kit::str(m_userInfo, QStringLiteral("profile_image_url"))));
    const QString name = kit::str(m_userInfo, QStringLiteral("screen_name"));
    if (auto label = std::dynamic_pointer_cast<kit::Label>(m_headerView->viewWithTag(NameTag)))
        label->setText(name);
    AppUtil::setStackTitle(titleFormat().arg(name), panel);
    const Tag countTags[] = {PostsCountTag, FollowsCountTag, FansCountTag};
    for (int i = 0; i < 3; ++i)
        if (auto label = std::dynamic_pointer_cast<kit::Label>(m_headerView->viewWithTag(countTags[i])))
            label->setText(kit::str(m_userInfo, key[i]));
    if (kit::ButtonPtr operate = headerButton(OperateTag))
        operate->setHidden(showsCurrentUser());
}

void ProfileFamilyViewController::openToTheRight(const kit::ViewControllerPtr& panel)
{
    if (auto stack = AppVars::standardVars()->stackScrollViewController())
        stack->addViewInSlider(panel, this, false);
}

void ProfileFamilyViewController::openTab(Kind kind)
{
    if (kind == m_kind || m_userInfo.isEmpty())
        return;
    openToTheRight(panelOfKind(kind, m_userInfo));
}

void ProfileFamilyViewController::onButtonProfileWeibosTouched() { openTab(Kind::Posts); }
void ProfileFamilyViewController::onButtonProfileFollowsTouched() { openTab(Kind::Follows); }
void ProfileFamilyViewController::onButtonProfileFansTouched() { openTab(Kind::Fans); }

void ProfileFamilyViewController::onButtonOperateTouched()
{
    CorvaneHDAppDelegate* app = CorvaneHDAppDelegate::instance();
    if (m_userInfo.isEmpty() || !app || !app->rootViewController())
        return;
    app->rootViewController()->showNewWeiboPanel(true, NewWeiboActionMention, m_userInfo, 0);
}

void ProfileFamilyViewController::requestSucceeded(const QString& identifier) { m_pager.requestSucceeded(identifier); }

void ProfileFamilyViewController::requestFailed(const QString& identifier, const kit::NetError&)
{
    // Only the page's own failure ends the loading; the same page is asked again at the next drag.
    m_pager.requestFailed(identifier);
}

void ProfileFamilyViewController::connectionFinished(const QString& identifier)
{
    // A page that finished without delivering records (nothing parsed) ends the loading too.
    m_pager.connectionFinished(identifier);
}

bool ProfileFamilyViewController::listPage(const QVariantList& records, const QString& identifier,
                                           const std::function<void()>& before)
{
    const ListPager::Page page = m_pager.receive(identifier, records, [&](ListPager::Page page) {
        if (before)
            before();
        if (page == ListPager::Page::First)
            mItems.clear();
        if (mItems.isEmpty() && records.size() == kPageSize)
            m_tableView->setTableFooterView(
                std::make_shared<LoadingMoreFooterView>(QRectF(0, 0, view()->frame().width(), 50)));
        if (records.isEmpty())
            m_tableView->setTableFooterView(nullptr);
        mItems.append(records);
        m_tableView->reloadData();
    });
    return page != ListPager::Page::None;
}

QVariantMap& ProfileFamilyViewController::recordAt(int row)
{
    QVariant& item = mItems[row];
    if (item.typeId() != QMetaType::QVariantMap)
        item = item.toMap();
    return *static_cast<QVariantMap*>(item.data());
}

int ProfileFamilyViewController::numberOfRowsInSection(kit::TableView&, int) { return int(mItems.size()); }

kit::TableViewCellPtr ProfileFamilyViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                         const kit::IndexPath& indexPath)
{
    return itemCellForRow(*this, tableView, indexPath);
}

void ProfileFamilyViewController::didSelectRowAtIndexPath(kit::TableView& tableView, const kit::IndexPath& indexPath)
{
    const int row = indexPath.row;
    bool ignored = row < 0 || row >= mItems.size();
    if (!ignored && row == mActiveRowIndex) {
        auto stack = AppVars::standardVars()->stackScrollViewController();
        ignored =
            !retapNeedsSeveralPanels() || (stack && stack->slideViews() && stack->slideViews()->subviews().size() > 1);
    }
    if (!ignored) {
        mActiveRowIndex = row;
        openRow(row);
    }
    tableView.deselectRowAtIndexPath(indexPath, true);
}

void ProfileFamilyViewController::scrollViewDidScroll(kit::ScrollView& scrollView)
{
    if (&scrollView != m_tableView.get() || m_pager.isLoading() || !ListPager::reachedBottom(scrollView))
        return;
    onLoadMore();
}

void ProfileFamilyViewController::scrollViewDidEndDragging(kit::ScrollView& scrollView, bool)
{
    if (&scrollView == m_tableView.get())
        retryFailedLoad();
}

void ProfileFamilyViewController::retryFailedLoad()
{
    if (m_pager.lastPageFailed())
        onLoadMore();
}

void ProfileFamilyViewController::onLoadMore()
{
    if (m_userInfo.isEmpty())
        return;
    switch (m_pager.pageToAsk(hasNextPageCursor())) {
    case ListPager::Page::None: break;
    case ListPager::Page::First:
        // Nothing listed yet (the first page failed), or nothing listed to page from: the first
        // page is what comes next, and it replaces the list.
        m_pager.firstPageSent(requestFirstPage());
        break;
    case ListPager::Page::Next: m_pager.nextPageSent(requestNextPage()); break;
    }
}
