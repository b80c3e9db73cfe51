#include "common/ListPager.h"

#include "lists/ScrollView.h"

bool ListPager::reachedBottom(const kit::ScrollView& scrollView)
{
    const double y = scrollView.contentOffset().y();
    return y > 100 && y >= scrollView.contentSize().height() - scrollView.frame().height();
}

ListPager::Page ListPager::pageToAsk() const
{
    if (isLoading() || m_atEnd)
        return Page::None;
    return m_firstPageIn ? Page::Next : Page::First;
}

void ListPager::sent(Page page, const QString& identifier)
{
    if (identifier.isEmpty())
        return;
    m_request = identifier;
    m_inFlight = page;
}

void ListPager::firstPageSent(const QString& identifier) { sent(Page::First, identifier); }

void ListPager::nextPageSent(const QString& identifier)
{
    // A next page never replaces a first page in flight.
    if (m_inFlight == Page::First)
        return;
    sent(Page::Next, identifier);
}

ListPager::Page ListPager::pageArrived(const QString& identifier, int count, bool refused)
{
    if (m_inFlight == Page::None || identifier != m_request)
        return Page::None;
    if (refused) {
        requestEnded(identifier);
        return Page::None;
    }
    const Page page = m_inFlight;
    if (page == Page::First) {
        m_received = 0;
        m_firstPageIn = true;
    }
    m_received += count;
    m_atEnd = count == 0;
    m_inFlight = Page::None;
    m_request.clear();
    return page;
}

void ListPager::requestEnded(const QString& identifier)
{
    if (m_inFlight == Page::None || identifier != m_request)
        return;
    m_inFlight = Page::None;
    m_request.clear();
}
