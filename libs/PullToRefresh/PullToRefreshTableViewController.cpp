#include "PullToRefreshTableViewController.h"

#include "Folders.h"
#include "Log.h"

namespace {

constexpr double kTitleBarHeight = 35;
// How far the list must be pulled down to refresh, and how far it is held while loading.
constexpr double kPullThreshold = 65;
constexpr double kLoadingInset = 60;
// The bottom rule needs the list scrolled at least this far.
constexpr double kBottomMinimumOffset = 100;

} // namespace

PullToRefreshTableViewController::PullToRefreshTableViewController() = default;

PullToRefreshTableViewController::~PullToRefreshTableViewController()
{
    // The table may outlive the controller in someone's hands; it must not call back here.
    if (const kit::TableViewPtr table = tableView()) {
        table->setDelegate(nullptr);
        table->setDataSource(nullptr);
    }
}

void PullToRefreshTableViewController::initPullToRreshTableView()
{
    initTableViewControl();

    const double height = view()->bounds().height();
    m_refreshHeaderView = std::make_shared<PTRRefreshTableHeaderView>(QRectF(0, -height, 320, height));
    tableView()->addSubview(m_refreshHeaderView);

    psst1Sound = SoundEffect::soundEffectWithContentsOfFile(
        kit::Folders::pathForResource(QStringLiteral("psst1"), QStringLiteral("wav")));
    psst2Sound = SoundEffect::soundEffectWithContentsOfFile(
        kit::Folders::pathForResource(QStringLiteral("psst2"), QStringLiteral("wav")));
    popSound = SoundEffect::soundEffectWithContentsOfFile(
        kit::Folders::pathForResource(QStringLiteral("pop"), QStringLiteral("wav")));
}

void PullToRefreshTableViewController::initTableViewControl()
{
    const QRectF frame = view()->frame();
    // A 320 by 460 view gives a table at y 35 that is 425 points high.
    auto table = std::make_shared<kit::TableView>(
        QRectF(0, kTitleBarHeight, frame.width(), frame.height() - kTitleBarHeight), kit::TableViewStyle::Plain);
    table->setAutoresizingMask(kit::AutoresizingFlexibleHeight);
    table->setSeparatorStyle(kit::TableViewCellSeparatorStyle::None);
    table->setDelegate(this);
    table->setDataSource(this);
    table->setBackgroundColor(kit::Color::colorWithRed(0.961, 0.961, 0.961, 1));
    table->setScrollsToTop(true);
    view()->addSubview(table);
    setTableView(table);
}

void PullToRefreshTableViewController::showReloadAnimationAnimated(bool animated)
{
    // Set before the inset changes, so a scroll callback caused by that change returns at once.
    reloading = true;
    m_refreshHeaderView->toggleActivityView(true);
    // Editing a copy of the current inset keeps the other three edges as they were.
    kit::EdgeInsets inset = tableView()->contentInset();
    inset.top = kLoadingInset;
    if (animated) {
        kit::View::beginAnimations();
        kit::View::setAnimationDuration(0.2);
        tableView()->setContentInset(inset);
        kit::View::commitAnimations();
    } else {
        tableView()->setContentInset(inset);
    }
}

void PullToRefreshTableViewController::ptrReloadTableViewDataSource()
{
    kit::log(QStringLiteral("Please override ptrReloadTableViewDataSource"));
}

void PullToRefreshTableViewController::ptrLoadMore()
{
    kit::log(QStringLiteral("Please override ptrLoadMore"));
    m_noNextPage = true;
}

void PullToRefreshTableViewController::ptrOnDataSourceDidFinishLoadingNewData()
{
    // However the loading began, the arrow ends at rest.
    if (m_refreshHeaderView->isFlipped())
        m_refreshHeaderView->flipImageAnimated(false);

    kit::View::beginAnimations();
    kit::View::setAnimationDuration(0.3);
    kit::EdgeInsets inset = tableView()->contentInset();
    inset.top = 0;
    tableView()->setContentInset(inset);
    // Needed because switching the spinner off does not replace the loading text.
    m_refreshHeaderView->setStatus(PTRRefreshTableHeaderView::PullToRefresh);
    m_refreshHeaderView->toggleActivityView(false);
    kit::View::commitAnimations();

    play(popSound);
    // Cleared last, so scroll callbacks raised while the inset shrinks cannot start another load.
    reloading = false;
}

void PullToRefreshTableViewController::scrollViewWillBeginDragging(kit::ScrollView&)
{
    // A drag that begins during a load does not arm the arrow rule.
    if (!reloading)
        checkForRefresh = true;
}

void PullToRefreshTableViewController::scrollViewDidScroll(kit::ScrollView&)
{
    if (reloading)
        return;
    const kit::TableViewPtr table = tableView();
    const double y = table->contentOffset().y();

    if (checkForRefresh) {
        // The flipped flag makes each crossing act once: moving from -60 to -70 turns the arrow
        // and plays one sound, -80 changes nothing more, and going back to -50 turns it back. At
        // exactly -65 neither branch runs.
        if (m_refreshHeaderView->isFlipped() && y > -kPullThreshold && y < 0) {
            m_refreshHeaderView->flipImageAnimated(true);
            m_refreshHeaderView->setStatus(PTRRefreshTableHeaderView::PullToRefresh);
            play(popSound);
        } else if (!m_refreshHeaderView->isFlipped() && y < -kPullThreshold) {
            m_refreshHeaderView->flipImageAnimated(true);
            m_refreshHeaderView->setStatus(PTRRefreshTableHeaderView::ReleaseToRefresh);
            play(psst1Sound);
        }
    }

    // Dragging or not: one next page at a time, and none for a panel that has no next page.
    if (m_noNextPage)
        return;
    // With 1000 points of content in a 425-point table the bottom is reached at y = 575. For 300
    // points of content the second test gives -125 and would hold even at rest, so the minimum
    // offset is what keeps a short list from asking for pages.
    if (y > kBottomMinimumOffset && y >= table->contentSize().height() - table->frame().height()) {
        // Set before the hook, so that a panel finishing inside ptrLoadMore can clear it and have
        // that stand.
        reloading = true;
        ptrLoadMore();
        // The base hook starts no request that would end the loading state, so it is ended here.
        if (m_noNextPage)
            reloading = false;
    }
}

void PullToRefreshTableViewController::scrollViewDidEndDragging(kit::ScrollView&, bool)
{
    if (reloading)
        return;
    // The offset at release decides, not the arrow, and exactly -65 counts. The loading state is
    // entered before the hook, so a reload that finishes inside the hook still undoes it properly.
    if (tableView()->contentOffset().y() <= -kPullThreshold) {
        showReloadAnimationAnimated(true);
        play(psst2Sound);
        ptrReloadTableViewDataSource();
    }
    // Cleared whether or not a reload began, so the list gliding on after the release no longer
    // turns the arrow; the bottom rule still applies.
    checkForRefresh = false;
}

int PullToRefreshTableViewController::numberOfSectionsInTableView(kit::TableView&) { return 1; }

int PullToRefreshTableViewController::numberOfRowsInSection(kit::TableView&, int) { return 0; }

kit::TableViewCellPtr PullToRefreshTableViewController::cellForRowAtIndexPath(kit::TableView& tableView,
                                                                              const kit::IndexPath&)
{
    const QString identifier = QStringLiteral("Cell");
    kit::TableViewCellPtr cell = tableView.dequeueReusableCellWithIdentifier(identifier);
    // A new cell carries the same identifier, which lets later dequeue calls find it for reuse.
    if (!cell)
        cell = std::make_shared<kit::TableViewCell>(kit::TableViewCellStyle::Default, identifier);
    return cell;
}

void PullToRefreshTableViewController::didSelectRowAtIndexPath(kit::TableView&, const kit::IndexPath&) {}

void PullToRefreshTableViewController::play(const std::unique_ptr<SoundEffect>& sound)
{
    // An empty pointer, as before initPullToRreshTableView has run, is passed over, so the
    // gestures work without sound.
    if (sound)
        sound->play();
}
