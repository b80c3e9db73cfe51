#include "common/ListPager.h"

#include "LoadingMoreFooterView.h"
#include "QXTwitterEngine.h"

#include "lists/TableView.h"
#include "views/View.h"

bool ListPager::reachedBottom(const kit::ScrollView& scrollView)
{
    const double y = scrollView.contentOffset().y();
    return y > 100 && y >= scrollView.contentSize().height() - scrollView.frame().height();
}

void ListPager::updateLoadingFooter(kit::TableView& table, Page page, bool emptyPage)
{
    if (page == Page::First)
        table.setTableFooterView(std::make_shared<LoadingMoreFooterView>(QRectF(0, 0, table.frame().width(), 50)));
    if (emptyPage)
        table.setTableFooterView(nullptr);
}

void ListPager::setFailedReadsOf(const std::unique_ptr<QXTwitterEngine>& engine)
{
    m_failedRead = [&engine](const QString& identifier) { return engine && engine->isFailedRead(identifier); };
}

void ListPager::setFailureNote(std::shared_ptr<kit::View> note)
{
    m_note = std::move(note);
    if (m_note)
        m_note->setHidden(!m_failed);
}

ListPager::Page ListPager::pageToAsk(bool hasCursor) const
{
    if (isLoading() || m_atEnd)
        return Page::None;
    return m_firstPageIn && hasCursor ? Page::Next : Page::First;
}

void ListPager::sent(Page page, const QString& identifier)
{
    // A next page never replaces a first page in flight.
    if (page == Page::Next && m_inFlight == Page::First)
        return;
    m_nothingSent.invalidate();
    m_inFlight = page;
    m_request = identifier;
    // Nothing went out: the page ends in the next turn (not inside the bottom rule that asked,
    // which would ask again at once).
    if (identifier.isEmpty())
        m_nothingSent = kit::Timer::once(0, [this] { end(End::Nothing); });
}

bool ListPager::isPageInFlight(const QString& identifier) const
{
    return m_inFlight != Page::None && !identifier.isEmpty() && identifier == m_request;
}

void ListPager::requestFailed(const QString& identifier)
{
    if (isPageInFlight(identifier))
        end(End::Failed);
}

void ListPager::connectionFinished(const QString& identifier)
{
    // A page that ended without delivering its records (after they came, nothing is in flight).
    if (isPageInFlight(identifier))
        end(End::Nothing);
}

ListPager::Page ListPager::receive(const QString& identifier, const QVariantList& records, const Fill& fill)
{
    if (!isPageInFlight(identifier))
        return Page::None;
    // A refused or unreadable reply holds no records, and it is no empty last page (a reply with
    // records was read, so only an empty one is looked at).
    if (records.isEmpty() && m_failedRead && m_failedRead(identifier)) {
        end(End::Failed);
        return Page::None;
    }
    // The state first: what the fill changes scrolls the list, and the bottom rule must see
    // this page as in.
    const Page page = m_inFlight;
    if (page == Page::First) {
        m_received = 0;
        m_pages = 0;
        m_firstPageIn = true;
    }
    m_received += int(records.size());
    if (!records.isEmpty())
        ++m_pages;
    m_atEnd = records.isEmpty();
    m_failed = false;
    m_inFlight = Page::None;
    m_request.clear();
    if (m_note)
        m_note->setHidden(true);
    if (fill)
        fill(page);
    if (m_onEnd)
        m_onEnd(page, End::Listed);
    return page;
}

void ListPager::end(End how)
{
    const Page page = m_inFlight;
    m_nothingSent.invalidate();
    m_inFlight = Page::None;
    m_request.clear();
    if (how == End::Failed) {
        m_failed = true;
        if (m_note)
            m_note->setHidden(false);
    }
    if (m_onEnd)
        m_onEnd(page, how);
}
