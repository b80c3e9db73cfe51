#pragma once
// The paging of a list filled a page at a time (by offset cursor, or by posts older than the last
// one): which request's reply fills the list, where the next page starts, whether the end has been
// reached. Only the reply to the page in flight counts; a first page supersedes a next page in
// flight; a next page waits until the first page is in; the cursor moves by what arrived; a page
// that failed is asked again at the next drag; after an empty page nothing more is asked until the
// next first page.
#include <QString>

namespace kit {
class ScrollView;
}

class ListPager {
public:
    enum class Page { None, First, Next };

    // The bottom rule of the user lists: dragged more than 100 points and at the end of the content.
    static bool reachedBottom(const kit::ScrollView& scrollView);

    // What the bottom of the list should ask for now: nothing while a page is in flight or after an
    // empty page, the first page until one has arrived, else the next page.
    Page pageToAsk() const;
    // A page is in flight (the bottom rule's guard).
    bool isLoading() const { return m_inFlight != Page::None; }
    Page pageInFlight() const { return m_inFlight; }
    const QString& pageRequest() const { return m_request; }
    bool isFirstPageIn() const { return m_firstPageIn; }
    bool isAtEnd() const { return m_atEnd; }
    // The offset cursor of the next page: how many records the arrived pages held.
    int nextCursor() const { return m_received; }

    // A page request went out under `identifier` (empty when nothing was sent: no change).
    void firstPageSent(const QString& identifier);
    void nextPageSent(const QString& identifier);

    // `count` records of `identifier` arrived. Returns the page they are (First: they replace the
    // list, Next: they are appended), or None when they answer no page in flight (drop them). A
    // reply the service `refused` is a failed page (asked again), not an empty last one.
    Page pageArrived(const QString& identifier, int count, bool refused = false);
    // `identifier` ended (failed, or finished without records): if it was the page in flight, the
    // loading ends and the cursor stays, so the same page is asked again.
    void requestEnded(const QString& identifier);

private:
    void sent(Page page, const QString& identifier);

    QString m_request;
    Page m_inFlight = Page::None;
    bool m_firstPageIn = false;
    bool m_atEnd = false;
    int m_received = 0;
};
