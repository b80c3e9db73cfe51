#pragma once
// The paging state of every list filled a page at a time: which request's reply fills the list,
// where the next page starts, whether the end has been reached, and when the list's loading ends.
// - Only the reply to the page in flight fills the list: records count only after their request's
//   success, and a page superseded by a reload, or one already in, is dropped.
// - A first page supersedes any page in flight; a next page waits until the first page is in.
// - The cursors move by what arrived: an offset (records listed) and a page number (pages that
//   held records); a list paged below its last post asks for the first page while it has no post
//   to page from.
// - A failed page (the transfer failed, the service refused the read, or the reply is no document)
//   keeps the list, shows the failure note, and is asked again from the same cursor.
// - After an empty page nothing more is asked until the next first page.
// - Every page asked ends once, through the end handler: listed, failed, or without records; a page
//   whose request never went out ends in the next turn, not inside the rule that asked.
#include <Timer.h>

#include <QString>
#include <QVariantList>
#include <functional>
#include <memory>

class QXTwitterEngine;

namespace kit {
class ScrollView;
class TableView;
class View;
} // namespace kit

class ListPager {
public:
    enum class Page { None, First, Next };
    // How a page ended: its records listed, failed, or no records came (nothing sent, or a reply
    // that delivers none).
    enum class End { Listed, Failed, Nothing };
    using EndHandler = std::function<void(Page page, End end)>;
    // Whether the complete reply of `identifier` is a failed read.
    using FailedRead = std::function<bool(const QString& identifier)>;
    // Lists the records of `page` (First: they replace the list, Next: they are appended).
    using Fill = std::function<void(Page page)>;

    ListPager() = default;
    ListPager(const ListPager&) = delete;
    ListPager& operator=(const ListPager&) = delete;

    // The bottom rule of the lists: dragged more than 100 points and at the end of the content.
    static bool reachedBottom(const kit::ScrollView& scrollView);
    // The footer of the list-base panels: a first page hangs the loading footer under `table`, an
    // empty page takes it away.
    static void updateLoadingFooter(kit::TableView& table, Page page, bool emptyPage);

    void setEndHandler(EndHandler handler) { m_onEnd = std::move(handler); }
    void setFailedRead(FailedRead failedRead) { m_failedRead = std::move(failedRead); }
    // Failed reads are those `engine` calls failed: the panel's engine as it is at each reply
    // (none once it has gone).
    void setFailedReadsOf(const std::unique_ptr<QXTwitterEngine>& engine);
    // Shown while the last page failed, hidden once a page is listed.
    void setFailureNote(std::shared_ptr<kit::View> note);
    const std::shared_ptr<kit::View>& failureNote() const { return m_note; }

    // What the list should ask for now: nothing while a page is in flight or after an empty page,
    // the first page until one has arrived or while nothing listed gives a cursor (`hasCursor`
    // false), else the next page.
    Page pageToAsk(bool hasCursor = true) const;
    bool isLoading() const { return m_inFlight != Page::None; }
    Page pageInFlight() const { return m_inFlight; }
    const QString& pageRequest() const { return m_request; }
    // The request whose reply completed last (the callbacks that carry no identifier follow it).
    const QString& lastSucceeded() const { return m_lastSucceeded; }
    bool isFirstPageIn() const { return m_firstPageIn; }
    bool isAtEnd() const { return m_atEnd; }
    bool lastPageFailed() const { return m_failed; }
    // The offset of the next page (records listed since the first page) and its number.
    int nextCursor() const { return m_received; }
    int nextPageNumber() const { return m_pages + 1; }

    // The request of `page` went out under `identifier` (empty: nothing went out).
    void firstPageSent(const QString& identifier) { sent(Page::First, identifier); }
    void nextPageSent(const QString& identifier) { sent(Page::Next, identifier); }

    // The engine's callbacks, handed on by the panel.
    void requestSucceeded(const QString& identifier) { m_lastSucceeded = identifier; }
    void requestFailed(const QString& identifier);
    void connectionFinished(const QString& identifier);

    // Records of `identifier` came. When they answer the page in flight, `fill` lists them and the
    // page ends; a failed read ends it as failed instead. Returns the page listed (None: dropped).
    Page receive(const QString& identifier, const QVariantList& records, const Fill& fill);
    // The same for the callbacks that carry no identifier.
    Page receive(const QVariantList& records, const Fill& fill) { return receive(m_lastSucceeded, records, fill); }

private:
    void sent(Page page, const QString& identifier);
    bool isPageInFlight(const QString& identifier) const;
    void end(End how);

    EndHandler m_onEnd;
    FailedRead m_failedRead;
    std::shared_ptr<kit::View> m_note;
    QString m_request;
    QString m_lastSucceeded;
    Page m_inFlight = Page::None;
    bool m_firstPageIn = false;
    bool m_atEnd = false;
    bool m_failed = false;
    int m_received = 0;
    int m_pages = 0;
    kit::Timer m_nothingSent;
};
