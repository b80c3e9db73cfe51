#include "ReplyWriter.h"

#include <QDateTime>
#include <QLocale>
#include <QTimeZone>
#include <QXmlStreamWriter>

namespace service {

namespace {

// formatDate also holds +0800 as literal text, so the two must change together.
constexpr int kServiceUtcOffset = 8 * 3600; // the service writes its times in China time

QString number(qint64 n) { return QString::number(n); }

QString flag(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

} // namespace

// The seed base URL is read once, here, and rebased works with that value. A viewer id of 0 stands
// for no viewer.
ReplyWriter::ReplyWriter(Store& store, QString baseUrl, qint64 viewerId)
    : m_store(store), m_baseUrl(std::move(baseUrl)), m_viewerId(viewerId), m_seedBaseUrl(store.seedBaseUrl())
{
}

QString ReplyWriter::rebased(const QString& text) const
{
    // An empty seed base must stop here: the search below would then be for a bare slash and would
    // hit every slash in the text.
    if (m_seedBaseUrl.isEmpty() || m_seedBaseUrl == m_baseUrl || !text.contains(m_seedBaseUrl))
        return text;
    // The slash is part of the search, so a base ending in port 80 does not match the start of one
    // ending in port 8080.
    return QString(text).replace(m_seedBaseUrl + QLatin1Char('/'), m_baseUrl + QLatin1Char('/'));
}

// The body runs before this method returns, which is why the callers' lambdas may capture their
// arguments by reference. The writer appends straight to bytes, so the array is complete once
// writeEndDocument has run.
QByteArray ReplyWriter::document(const std::function<void(QXmlStreamWriter&)>& body)
{
    QByteArray bytes;
    QXmlStreamWriter w(&bytes);
    w.setAutoFormatting(true);
    w.setAutoFormattingIndent(2);
    w.writeStartDocument();
    body(w);
    w.writeEndDocument();
    return bytes;
}

namespace {

// Walks the text by code point; `keep` is told whether each one may stand in XML.
template <typename Visit> void forEachCodePoint(const QString& text, Visit&& visit)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            visit(i, 2, true);
            ++i;
            continue;
        }
        const char16_t u = c.unicode();
        const bool allowed =
            !c.isSurrogate() && u != 0xFFFE && u != 0xFFFF && (u >= 0x20 || u == 0x09 || u == 0x0A || u == 0x0D);
        visit(i, 1, allowed);
    }
}

} // namespace

bool ReplyWriter::hasCharactersXmlCannotCarry(const QString& text)
{
    bool found = false;
    forEachCodePoint(text, [&](qsizetype, int, bool allowed) { found = found || !allowed; });
    return found;
}

QString ReplyWriter::withoutCharactersXmlCannotCarry(const QString& text)
{
    if (!hasCharactersXmlCannotCarry(text))
        return text;
    QString out;
    forEachCodePoint(text, [&](qsizetype at, int length, bool allowed) {
        if (allowed)
            out += text.mid(at, length);
    });
    return out;
}

// The C locale keeps day and month names English whatever the system language. Second 0 gives Thu
// Jan 01 08:00:00 +0800 1970.
QString ReplyWriter::formatDate(qint64 secondsSinceEpoch)
{
    const QDateTime local = QDateTime::fromSecsSinceEpoch(secondsSinceEpoch, QTimeZone(kServiceUtcOffset));
    return QLocale::c().toString(local, QStringLiteral("ddd MMM dd HH:mm:ss +0800 yyyy"));
}

void ReplyWriter::writeSource(QXmlStreamWriter& w, const QString& name, const QString& url)
{
    w.writeStartElement(QStringLiteral("source"));
    w.writeStartElement(QStringLiteral("a"));
    w.writeAttribute(QStringLiteral("href"), rebased(url));
    w.writeCharacters(name);
    w.writeEndElement();
    w.writeEndElement();
}

void ReplyWriter::writeStatus(QXmlStreamWriter& w, const Status& s, const char* element, bool withUser)
{
    w.writeStartElement(QString::fromLatin1(element));
    w.writeTextElement(QStringLiteral("created_at"), formatDate(s.createdAt));
    w.writeTextElement(QStringLiteral("id"), number(s.id));
    if (s.deleted) {
        // A quoted post that its author removed keeps only its id and this notice.
        w.writeTextElement(QStringLiteral("text"), QStringLiteral("抱歉，此微博已被作者删除。"));
        w.writeTextElement(QStringLiteral("deleted"), QStringLiteral("1"));
        w.writeEndElement();
        return;
    }
    // Post and comment texts carry &, <, > and " as HTML entities, as the service's texts do.
    w.writeTextElement(QStringLiteral("text"), rebased(s.text).toHtmlEscaped());
    writeSource(w, s.sourceName, s.sourceUrl);
    w.writeTextElement(QStringLiteral("favorited"), flag(m_viewerId && m_store.isFavorite(m_viewerId, s.id)));
    w.writeTextElement(QStringLiteral("truncated"), flag(false));
    std::optional<Status> repliedTo;
    std::optional<User> repliedUser;
    if (s.inReplyToStatusId) {
        repliedTo = m_store.status(s.inReplyToStatusId, true);
        if (repliedTo)
            repliedUser = m_store.user(repliedTo->userId);
    }
    w.writeTextElement(QStringLiteral("in_reply_to_status_id"),
                       s.inReplyToStatusId ? number(s.inReplyToStatusId) : QString());
    w.writeTextElement(QStringLiteral("in_reply_to_user_id"), repliedUser ? number(repliedUser->id) : QString());
    w.writeTextElement(QStringLiteral("in_reply_to_screen_name"), repliedUser ? repliedUser->screenName : QString());
    if (!s.pictureId.isEmpty()) {
        const QString pic = m_baseUrl + QStringLiteral("/pic/%1/") + s.pictureId + QStringLiteral(".jpg");
        w.writeTextElement(QStringLiteral("thumbnail_pic"), pic.arg(QStringLiteral("thumbnail")));
        w.writeTextElement(QStringLiteral("bmiddle_pic"), pic.arg(QStringLiteral("bmiddle")));
        w.writeTextElement(QStringLiteral("original_pic"), pic.arg(QStringLiteral("large")));
    }
    if (s.latitude && s.longitude) {
        w.writeStartElement(QStringLiteral("geo"));
        w.writeNamespace(QStringLiteral("http://www.georss.org/georss"), QStringLiteral("georss"));
        w.writeTextElement(QStringLiteral("http://www.georss.org/georss"), QStringLiteral("point"),
                           QStringLiteral("%1 %2").arg(*s.latitude, 0, 'f', 6).arg(*s.longitude, 0, 'f', 6));
        w.writeEndElement();
    }
    if (withUser) {
        if (const std::optional<User> author = m_store.user(s.userId))
            writeUser(w, *author, false);
    }
    if (s.retweetedId) {
        if (const std::optional<Status> quoted = m_store.status(s.retweetedId, true))
            writeStatus(w, *quoted, "retweeted_status", true);
    }
    w.writeEndElement();
}

// withStatus adds the user's latest post, which is written without its author. Posts, comments and
// groups write their users with withStatus false, which breaks the circle between this method and
// writeStatus. Each user costs four count calls to the store, plus isFollowing when there is a
// viewer.
void ReplyWriter::writeUser(QXmlStreamWriter& w, const User& u, bool withStatus, const char* element)
{
    w.writeStartElement(QString::fromLatin1(element));
    w.writeTextElement(QStringLiteral("id"), number(u.id));
    w.writeTextElement(QStringLiteral("screen_name"), u.screenName);
    w.writeTextElement(QStringLiteral("name"), u.screenName);
    w.writeTextElement(QStringLiteral("location"), u.location);
    w.writeTextElement(QStringLiteral("description"), u.description);
    w.writeTextElement(QStringLiteral("url"), u.url);
    w.writeTextElement(QStringLiteral("profile_image_url"), m_baseUrl + QStringLiteral("/avatar/%1/50.jpg").arg(u.id));
    w.writeTextElement(QStringLiteral("gender"), u.gender);
    w.writeTextElement(QStringLiteral("followers_count"), number(m_store.followersCount(u.id)));
    w.writeTextElement(QStringLiteral("friends_count"), number(m_store.friendsCount(u.id)));
    w.writeTextElement(QStringLiteral("statuses_count"), number(m_store.statusesCount(u.id)));
    w.writeTextElement(QStringLiteral("favourites_count"), number(m_store.favouritesCount(u.id)));
    w.writeTextElement(QStringLiteral("created_at"), formatDate(u.createdAt));
    w.writeTextElement(QStringLiteral("following"), flag(m_viewerId && m_store.isFollowing(m_viewerId, u.id)));
    w.writeTextElement(QStringLiteral("verified"), flag(u.verified));
    if (withStatus) {
        if (const std::optional<Status> latest = m_store.latestStatus(u.id))
            writeStatus(w, *latest, "status", false);
    }
    w.writeEndElement();
}

// Authors and posts that the store does not return are left out rather than written as empty
// elements.
void ReplyWriter::writeComment(QXmlStreamWriter& w, const Comment& c)
{
    w.writeStartElement(QStringLiteral("comment"));
    w.writeTextElement(QStringLiteral("created_at"), formatDate(c.createdAt));
    w.writeTextElement(QStringLiteral("id"), number(c.id));
    // The text is escaped twice in effect: toHtmlEscaped turns an ampersand into an entity, and
    // the XML writer escapes that entity's own ampersand. After XML parsing the client therefore
    // still holds HTML-escaped text.
    w.writeTextElement(QStringLiteral("text"), c.text.toHtmlEscaped());
    writeSource(w, c.sourceName, c.sourceUrl);
    if (const std::optional<User> author = m_store.user(c.userId))
        writeUser(w, *author, false);
    if (const std::optional<Status> commented = m_store.status(c.statusId, true))
        writeStatus(w, *commented, "status", true);
    if (c.replyCommentId) {
        // The answered comment is written out here instead of by a recursive call, so it has no
        // source, post or answered comment of its own and a long chain of answers stays one level
        // deep.
        if (const std::optional<Comment> answered = m_store.comment(c.replyCommentId)) {
            w.writeStartElement(QStringLiteral("reply_comment"));
            w.writeTextElement(QStringLiteral("created_at"), formatDate(answered->createdAt));
            w.writeTextElement(QStringLiteral("id"), number(answered->id));
            w.writeTextElement(QStringLiteral("text"), answered->text.toHtmlEscaped());
            if (const std::optional<User> author = m_store.user(answered->userId))
                writeUser(w, *author, false);
            w.writeEndElement();
        }
    }
    w.writeEndElement();
}

// The mode is the same fixed text for each group; the member count and the owner are looked up in
// the store.
void ReplyWriter::writeGroup(QXmlStreamWriter& w, const Group& g)
{
    w.writeStartElement(QStringLiteral("list"));
    w.writeTextElement(QStringLiteral("id"), number(g.id));
    w.writeTextElement(QStringLiteral("name"), g.name);
    w.writeTextElement(QStringLiteral("mode"), QStringLiteral("private"));
    w.writeTextElement(QStringLiteral("description"), g.description);
    w.writeTextElement(QStringLiteral("member_count"), number(m_store.groupMembersCount(g.id)));
    w.writeTextElement(QStringLiteral("created_at"), formatDate(g.createdAt));
    if (const std::optional<User> owner = m_store.user(g.ownerId))
        writeUser(w, *owner, false);
    w.writeEndElement();
}

// An empty list still gives a document, with an empty statuses element.
QByteArray ReplyWriter::statuses(const QList<Status>& list)
{
    return document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("statuses"));
        for (const Status& s : list)
            writeStatus(w, s, "status", true);
        w.writeEndElement();
    });
}

QByteArray ReplyWriter::status(const Status& s)
{
    return document([&](QXmlStreamWriter& w) { writeStatus(w, s, "status", true); });
}

QByteArray ReplyWriter::searchResult(const QList<Status>& list)
{
    return document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("searchResult"));
        w.writeStartElement(QStringLiteral("statuses"));
        for (const Status& s : list)
            writeStatus(w, s, "status", true);
        w.writeEndElement();
        w.writeEndElement();
    });
}

QByteArray ReplyWriter::comments(const QList<Comment>& list)
{
    return document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("comments"));
        for (const Comment& c : list)
            writeComment(w, c);
        w.writeEndElement();
    });
}

QByteArray ReplyWriter::comment(const Comment& c)
{
    return document([&](QXmlStreamWriter& w) { writeComment(w, c); });
}

QByteArray ReplyWriter::user(const User& u)
{
    return document([&](QXmlStreamWriter& w) { writeUser(w, u, true); });
}

// The cursors follow the list inside the same root and are written as given; working out the pages
// is left to the caller.
QByteArray ReplyWriter::users(const QList<User>& list, int nextCursor, int previousCursor)
{
    return document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("users_list"));
        w.writeStartElement(QStringLiteral("users"));
        for (const User& u : list)
            writeUser(w, u, true);
        w.writeEndElement();
        w.writeTextElement(QStringLiteral("next_cursor"), number(nextCursor));
        w.writeTextElement(QStringLiteral("previous_cursor"), number(previousCursor));
        w.writeEndElement();
    });
}

// The root is named direct_messages, yet its children are plain user elements without a latest
// post.
QByteArray ReplyWriter::correspondents(const QList<User>& list)
{
    return document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("direct_messages"));
        for (const User& u : list)
            writeUser(w, u, false);
        w.writeEndElement();
    });
}

// Writes one count element per id in the order given, repeated ids included.
QByteArray ReplyWriter::counts(const QList<qint64>& statusIds)
{
    return document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("counts"));
        for (const qint64 id : statusIds) {
            w.writeStartElement(QStringLiteral("count"));
            w.writeTextElement(QStringLiteral("id"), number(id));
            w.writeTextElement(QStringLiteral("comments"), number(m_store.commentCount(id)));
            w.writeTextElement(QStringLiteral("rt"), number(m_store.repostCount(id)));
            w.writeEndElement();
        }
        w.writeEndElement();
    });
}

QByteArray ReplyWriter::unread(const UnreadCounts& counts)
{
    return document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("count"));
        w.writeTextElement(QStringLiteral("comments"), number(counts.comments));
        w.writeTextElement(QStringLiteral("mentions"), number(counts.mentions));
        w.writeTextElement(QStringLiteral("dm"), number(counts.directMessages));
        w.writeTextElement(QStringLiteral("followers"), number(counts.followers));
        w.writeEndElement();
    });
}

// Both directions are looked up once and handed to side crosswise. If only the source follows the
// target, source gets following true and followed_by false, and target gets the reverse.
QByteArray ReplyWriter::relationship(const User& source, const User& target)
{
    const bool sourceFollowsTarget = m_store.isFollowing(source.id, target.id);
    const bool targetFollowsSource = m_store.isFollowing(target.id, source.id);
    return document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("relationship"));
        auto side = [&](const char* element, const User& u, bool following, bool followedBy) {
            w.writeStartElement(QString::fromLatin1(element));
            w.writeTextElement(QStringLiteral("id"), number(u.id));
            w.writeTextElement(QStringLiteral("screen_name"), u.screenName);
            w.writeTextElement(QStringLiteral("following"), flag(following));
            w.writeTextElement(QStringLiteral("followed_by"), flag(followedBy));
            w.writeTextElement(QStringLiteral("notifications_enabled"), flag(false));
            w.writeEndElement();
        };
        side("source", source, sourceFollowsTarget, targetFollowsSource);
        side("target", target, targetFollowsSource, sourceFollowsTarget);
        w.writeEndElement();
    });
}

QByteArray ReplyWriter::lists(const QList<Group>& list, int nextCursor, int previousCursor)
{
    return document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("lists_list"));
        w.writeStartElement(QStringLiteral("lists"));
        for (const Group& g : list)
            writeGroup(w, g);
        w.writeEndElement();
        w.writeTextElement(QStringLiteral("next_cursor"), number(nextCursor));
        w.writeTextElement(QStringLiteral("previous_cursor"), number(previousCursor));
        w.writeEndElement();
    });
}

QByteArray ReplyWriter::result(bool value)
{
    return document([&](QXmlStreamWriter& w) { w.writeTextElement(QStringLiteral("result"), flag(value)); });
}

// status is the HTTP status, while errorCode goes into the body. A slash is put in front of path,
// so it is expected without one.
HttpReply ReplyWriter::errorReply(int status, const QString& path, int errorCode, const QString& message)
{
    HttpReply reply;
    reply.status = status;
    reply.body = document([&](QXmlStreamWriter& w) {
        w.writeStartElement(QStringLiteral("hash"));
        // Path and message are filtered because a single forbidden character would leave the
        // document malformed, and an XML parser would then reject the whole error reply.
        w.writeTextElement(QStringLiteral("request"), withoutCharactersXmlCannotCarry(QLatin1Char('/') + path));
        w.writeTextElement(QStringLiteral("error_code"), number(errorCode));
        w.writeTextElement(QStringLiteral("error"), withoutCharactersXmlCannotCarry(message));
        w.writeEndElement();
    });
    return reply;
}

} // namespace service
