#include "MicroblogApi.h"

#include "ErrorCodes.h"
#include "Pictures.h"

#include <cmath>
#include <limits>

namespace service {

namespace {

// A refusal of the request, turned into the error document by handle().
struct ApiFailure {
    int status;
    // One of the errors:: constants. It tells refusals apart that share an HTTP status, as most
    // kinds here answer 400.
    int code;
    QString message;
};

[[noreturn]] void fail(int status, int code, const QString& message) { throw ApiFailure{status, code, message}; }

// For a value that is present but malformed or out of range; requiredId() reports an absent one as
// ParameterMissing instead.
[[noreturn]] void failInvalid(const char* name)
{
    fail(400, errors::ParameterInvalid, QStringLiteral("parameter %1 is invalid").arg(QLatin1String(name)));
}

constexpr int kDefaultCount = 20;
constexpr int kLargestCount = 200;
// Both limits are in the units of postUnits(), not in QChars: 140 units hold 140 Chinese
// characters or 280 ASCII ones.
constexpr int kPostUnits = 140;
constexpr int kCommentUnits = 300;

// A decimal id. Ids beyond the signed 64-bit range (the client's "largest value" for a next
// page of an empty list) stand for the largest id there can be.
qint64 readId(const QString& text, const char* name)
{
    if (text.isEmpty() || text.size() > 20)
        failInvalid(name);
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            failInvalid(name);
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    if (!ok)
        failInvalid(name);
    return value > quint64(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max() : qint64(value);
}

// 0 stands for "not given", so a parameter sent as "0" counts as absent as well. A malformed value
// is still an error and does not fall back to 0.
qint64 optionalId(const ServiceRequest& r, const char* name)
{
    const QString text = r.param(QLatin1String(name));
    return text.isEmpty() ? 0 : readId(text, name);
}

qint64 requiredId(const ServiceRequest& r, const char* name)
{
    const QString text = r.param(QLatin1String(name));
    if (text.isEmpty())
        fail(400, errors::ParameterMissing, QStringLiteral("parameter %1 is missing").arg(QLatin1String(name)));
    return readId(text, name);
}

// Only text that is no int is refused; a number outside the range is moved to the nearer bound.
// With bounds 1 and 200, "500" gives 200, "0" gives 1 and "abc" fails. The fallback is returned as
// it is, without clamping.
int readInt(const ServiceRequest& r, const char* name, int fallback, int low, int high)
{
    const QString text = r.param(QLatin1String(name));
    if (text.isEmpty())
        return fallback;
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok)
        failInvalid(name);
    return std::clamp(value, low, high);
}

// A page of a cursored list: `cursor` is the offset of its first entry.
struct CursorPage {
    int cursor;
    int count;

    // The cursors of the next and the previous page (0: none), after `size` entries of `total`.
    int next(qsizetype size, qint64 total) const { return cursor + int(size) < total ? cursor + int(size) : 0; }
    // Steps back by the requested count, not by the entries shown, and stops at the start: cursor
    // 50 with count 20 gives 30, cursor 10 gives 0.
    int previous() const { return cursor > 0 ? std::max(cursor - count, 0) : 0; }
};

// A negative cursor such as -1 is clamped to 0 and so reads the first page. With cursor 20, 20
// entries shown and a total of 45, next() gives 40; the page at 40 shows 5 entries, reaches 45 and
// gives 0.
CursorPage readCursorPage(const ServiceRequest& r)
{
    return {readInt(r, "cursor", 0, 0, 1000000), readInt(r, "count", kDefaultCount, 1, kLargestCount)};
}

// sinceId and maxId are 0 when absent. `countName` exists because the follow group timeline sends
// its page size as "per_page".
Paging readPaging(const ServiceRequest& r, const char* countName = "count")
{
    Paging p;
    p.sinceId = optionalId(r, "since_id");
    p.maxId = optionalId(r, "max_id");
    p.page = readInt(r, "page", 1, 1, 100000);
    p.count = readInt(r, countName, kDefaultCount, 1, kLargestCount);
    return p;
}

// Post length in the service's units: a character of three UTF-8 bytes (Chinese) counts one,
// anything else half, rounded up; the compose panel counts the same way.
int postUnits(const QString& text)
{
    // Counting in halves keeps the sum in integers and rounds once at the end: two Chinese
    // characters and one letter make 2 + 2 + 1 = 5 halves, and (5 + 1) / 2 = 3 units.
    int halves = 0;
    for (const QChar c : text)
        halves += QString(c).toUtf8().size() == 3 ? 2 : 1;
    return (halves + 1) / 2;
}

// A text the service stores and shows again: within its length and free of characters that
// would make every later reply that carries it unreadable.
void checkText(const QString& text, int maxUnits)
{
    // 280 ASCII characters come to exactly 140 units and pass a limit of 140; 281 round up to 141
    // and fail.
    if (postUnits(text) > maxUnits)
        fail(400, errors::TextTooLong, QStringLiteral("text is longer than %1 units").arg(maxUnits));
    if (ReplyWriter::hasCharactersXmlCannotCarry(text))
        fail(400, errors::TextUnsafe, QStringLiteral("text holds control characters"));
}

// Text of blanks alone counts as empty, but the returned text is untrimmed, so blanks around the
// words are kept and count towards the length.
QString requiredText(const ServiceRequest& r, const char* name, int maxUnits)
{
    const QString text = r.param(QLatin1String(name));
    if (text.trimmed().isEmpty())
        fail(400, errors::TextEmpty, QStringLiteral("text is empty"));
    checkText(text, maxUnits);
    return text;
}

// Absence needs its own value here, since 0 is a valid latitude and longitude.
std::optional<double> readCoordinate(const ServiceRequest& r, const char* name, double bound)
{
    const QString text = r.param(QLatin1String(name));
    if (text.isEmpty())
        return std::nullopt;
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value) || value < -bound || value > bound)
        failInvalid(name);
    return value;
}

// Leaves the status at 200 and the content type at text/xml, the defaults of HttpReply. Refusals
// go through ReplyWriter::errorReply() instead.
HttpReply xml(QByteArray body)
{
    HttpReply reply;
    reply.body = std::move(body);
    return reply;
}

// `total` is the length of the whole list, not of this page; next() compares against it to tell
// whether entries remain.
HttpReply usersPage(ReplyWriter& writer, const QList<User>& users, const CursorPage& page, qint64 total)
{
    return xml(writer.users(users, page.next(users.size(), total), page.previous()));
}

} // namespace

MicroblogApi::MicroblogApi(Store& store, QString baseUrl, QString clientName)
    : m_store(store), m_baseUrl(std::move(baseUrl)), m_clientName(std::move(clientName))
{
    const auto route = [this](const char* method, const char* pattern, Handler handler, bool channel = false) {
        m_routes.append(
            {method, QRegularExpression(QStringLiteral("^%1$").arg(QLatin1String(pattern))), handler, channel});
    };
    // A channel shows its account's home timeline with the counts of its posts; its pair reads
    // only that.
    route("GET", R"(statuses/home_timeline\.xml)", &MicroblogApi::homeTimeline, true);
    route("GET", R"(statuses/mentions\.xml)", &MicroblogApi::mentions);
    route("GET", R"(statuses/comments_to_me\.xml)", &MicroblogApi::commentsToMe);
    route("GET", R"(statuses/user_timeline(?:/(\d+))?\.xml)", &MicroblogApi::userTimeline);
    route("GET", R"(favorites(?:/(\d+))?\.xml)", &MicroblogApi::favorites);
    route("GET", R"((\d+)/lists/(\d+)/statuses\.xml)", &MicroblogApi::groupStatuses);
    route("GET", R"(statuses/comments\.xml)", &MicroblogApi::comments);
    route("GET", R"(statuses/counts\.xml)", &MicroblogApi::counts, true);
    route("GET", R"(statuses/unread\.xml)", &MicroblogApi::unread);
    route("GET", R"(statuses/reset_count\.xml)", &MicroblogApi::resetCount);
    route("POST", R"(statuses/update\.xml)", &MicroblogApi::update);
    route("POST", R"(statuses/repost/(\d+)\.xml)", &MicroblogApi::repost);
    route("POST", R"(statuses/comment\.xml)", &MicroblogApi::comment);
    route("POST", R"(statuses/upload\.xml)", &MicroblogApi::upload);
    route("POST", R"(favorites/create/(\d+)\.xml)", &MicroblogApi::favoriteCreate);
    route("POST", R"(favorites/destroy/(\d+)\.xml)", &MicroblogApi::favoriteDestroy);
    route("POST", R"(statuses/destroy/(\d+)\.xml)", &MicroblogApi::destroy);
    route("GET", R"(statuses/friends(?:/(\d+))?\.xml)", &MicroblogApi::friends);
    route("GET", R"(statuses/followers(?:/(\d+))?\.xml)", &MicroblogApi::followers);
    route("GET", R"((\d+)/lists\.xml)", &MicroblogApi::groups);
    route("GET", R"((\d+)/(\d+)/members\.xml)", &MicroblogApi::groupMembers);
    route("GET", R"(direct_messages/userlist\.xml)", &MicroblogApi::correspondents);
    route("GET", R"(account/verify_credentials\.xml)", &MicroblogApi::verifyCredentials);
    route("GET", R"(users/show\.xml)", &MicroblogApi::showUser);
    route("GET", R"(friendships/show\.xml)", &MicroblogApi::showFriendship);
    route("POST", R"(friendships/create\.xml)", &MicroblogApi::createFriendship);
    route("POST", R"(friendships/destroy\.xml)", &MicroblogApi::destroyFriendship);
    route("GET", R"(2/search/statuses\.(?:json|xml))", &MicroblogApi::search);
}

bool MicroblogApi::readableByChannel(const QByteArray& method, const QString& path) const
{
    for (const Route& r : m_routes)
        if (r.channel && r.method == method && r.pattern.match(path).hasMatch())
            return true;
    return false;
}

// The method is compared exactly, so it must arrive in upper case like the names in the table.
MicroblogApi::Match MicroblogApi::match(const QByteArray& method, const QString& path) const
{
    bool pathKnown = false;
    for (const Route& r : m_routes) {
        if (r.pattern.match(path).hasMatch()) {
            if (r.method == method)
                return Match::Found;
            // The search goes on after a route with the wrong method, because a later route could
            // accept the same path with the right one. WrongMethod is decided only after the whole
            // table.
            pathKnown = true;
        }
    }
    return pathKnown ? Match::WrongMethod : Match::NotFound;
}

// Does not check the account itself; `userId` must already be established by the caller. Only
// ApiFailure is turned into a reply, and other exceptions pass through to the caller.
HttpReply MicroblogApi::handle(const ServiceRequest& request, const QString& path, qint64 userId)
{
    try {
        for (const Route& r : m_routes) {
            if (r.method != request.method)
                continue;
            const QRegularExpressionMatch m = r.pattern.match(path);
            if (!m.hasMatch())
                continue;
            // capturedTexts() starts with the whole match; mid(1) drops it, so captures.at(0) is
            // the pattern's first group. The Call refers to the request without copying it and
            // lives only for this one dispatch.
            Call call{request, m.capturedTexts().mid(1), userId, ReplyWriter(m_store, m_baseUrl, userId)};
            // Every write of one request lands whole or not at all.
            HttpReply reply;
            // A handler's fail() leaves through the transaction call before it reaches the catch
            // below, so a refusal may come even after a handler's first write.
            m_store.db().transaction([&] { reply = (this->*r.handler)(call); });
            return reply;
        }
        // Reached for an unknown path and also for a known path with another method; match() is
        // what tells the two apart.
        fail(404, errors::NoSuchOperation, QStringLiteral("no such operation"));
    } catch (const ApiFailure& f) {
        return ReplyWriter::errorReply(f.status, path, f.code, f.message);
    }
}

// ---- shared steps ---------------------------------------------------------------------------

Status MicroblogApi::postableStatus(qint64 id)
{
    // The lookup turns a missing post into a refusal, so handlers get a Status they can use
    // without a test of their own.
    const std::optional<Status> s = m_store.status(id);
    if (!s)
        fail(400, errors::PostNotFound, QStringLiteral("post does not exist"));
    return *s;
}

// `capture` is the index of an optional id in the path. A negative index asks for the calling
// account outright, as verifyCredentials() does.
User MicroblogApi::userFromPath(const Call& call, int capture)
{
    // An optional group that took no part in the match may be missing from the list or be empty;
    // the bounds test and the isEmpty() below cover both.
    const QString text = capture >= 0 && capture < call.captures.size() ? call.captures.at(capture) : QString();
    const qint64 id = text.isEmpty() ? call.userId : readId(text, "user_id");
    const std::optional<User> u = m_store.user(id);
    if (!u)
        fail(400, errors::UserNotFound, QStringLiteral("user does not exist"));
    return *u;
}

// Stores the repost and returns its id. The length and characters of `text` are not checked here,
// so callers run checkText() first. A retweetedId of 0 marks an original: reposting post 9, itself
// a repost of post 5, quotes post 5.
qint64 MicroblogApi::repostOf(const Status& status, const QString& text, qint64 userId)
{
    // A repost always quotes the original post, also when it reposts a repost.
    const qint64 rootId = status.retweetedId ? status.retweetedId : status.id;
    // The post in hand exists, but when it is a repost, the original it quotes may not, so the
    // root is looked up separately.
    if (!m_store.status(rootId))
        fail(400, errors::PostNotFound, QStringLiteral("post does not exist"));
    Status repost;
    repost.userId = userId;
    repost.text = text.trimmed().isEmpty() ? QStringLiteral("转发微博") : text;
    repost.sourceName = m_clientName;
    repost.sourceUrl = m_baseUrl + QStringLiteral("/client");
    repost.retweetedId = rootId;
    return m_store.addStatus(repost);
}

// Needs a route with two captures, owner id then group id. The path's owner and the stored owner
// must both be the asking account. A group that does not exist and one owned by somebody else get
// the same answer, so the reply does not reveal which it was.
Group MicroblogApi::ownGroup(const Call& call)
{
    const qint64 ownerId = readId(call.captures.at(0), "user_id");
    const std::optional<Group> g = m_store.group(readId(call.captures.at(1), "list_id"));
    // Follow groups are private: only their owner reads them.
    if (ownerId != call.userId || !g || g->ownerId != call.userId)
        fail(400, errors::GroupNotFound, QStringLiteral("follow group does not exist"));
    return *g;
}

// ---- timelines ------------------------------------------------------------------------------

HttpReply MicroblogApi::homeTimeline(Call& call)
{
    return xml(call.writer.statuses(m_store.homeTimeline(call.userId, readPaging(call.request))));
}

HttpReply MicroblogApi::mentions(Call& call)
{
    return xml(call.writer.statuses(m_store.mentions(call.userId, readPaging(call.request))));
}

HttpReply MicroblogApi::commentsToMe(Call& call)
{
    return xml(call.writer.comments(m_store.commentsToMe(call.userId, readPaging(call.request))));
}

HttpReply MicroblogApi::userTimeline(Call& call)
{
    const User owner = userFromPath(call, 0);
    return xml(call.writer.statuses(m_store.userTimeline(owner.id, readPaging(call.request))));
}

HttpReply MicroblogApi::favorites(Call& call)
{
    const User owner = userFromPath(call, 0);
    // since_id and max_id are read and must be well formed, but only the page number and count
    // reach the store.
    const Paging p = readPaging(call.request);
    return xml(call.writer.statuses(m_store.favorites(owner.id, p.page, p.count)));
}

HttpReply MicroblogApi::groupStatuses(Call& call)
{
    const Group g = ownGroup(call);
    const Paging p = readPaging(call.request, "per_page");
    const int feature = readInt(call.request, "feature", 0, -1, 1000);
    // clang-format off
    const GroupFeature f = feature == 1 ? GroupFeature::Originals
        : feature == 2                  ? GroupFeature::Pictures
                                        : GroupFeature::All;
    // clang-format on
    return xml(call.writer.statuses(m_store.groupTimeline(g.id, p, f)));
}

HttpReply MicroblogApi::search(Call& call)
{
    // A blank search is not an error: it answers an empty result without asking the store.
    // Malformed paging values are refused even then.
    const QString query = call.request.param(QStringLiteral("q")).trimmed();
    const Paging p = readPaging(call.request);
    return xml(call.writer.searchResult(query.isEmpty() ? QList<Status>() : m_store.search(query, p.page, p.count)));
}

// ---- comments and counts --------------------------------------------------------------------

HttpReply MicroblogApi::comments(Call& call)
{
    const Status s = postableStatus(requiredId(call.request, "id"));
    const Paging p = readPaging(call.request);
    return xml(call.writer.comments(m_store.comments(s.id, p.page, p.count)));
}

HttpReply MicroblogApi::counts(Call& call)
{
    const QString ids = call.request.param(QStringLiteral("ids"));
    if (ids.trimmed().isEmpty())
        fail(400, errors::ParameterMissing, QStringLiteral("parameter ids is missing"));
    // Collects each existing post once, in the order first asked. With posts 5 and 7 stored,
    // "7,,5,7,9" gives 7, 5: the empty piece, the repeat and the unknown 9 drop out silently.
    QList<qint64> known;
    const QStringList parts = ids.split(QLatin1Char(','), Qt::SkipEmptyParts);
    // The limit counts the ids as sent, repeats and unknown ones included, and is tested before
    // any lookup.
    if (parts.size() > 100)
        fail(400, errors::ParameterInvalid, QStringLiteral("at most 100 ids"));
    for (const QString& part : parts) {
        // One malformed id refuses the whole request, unlike an unknown one, which is skipped.
        const qint64 id = readId(part.trimmed(), "ids");
        if (m_store.status(id) && !known.contains(id))
            known.append(id);
    }
    return xml(call.writer.counts(known));
}

HttpReply MicroblogApi::unread(Call& call) { return xml(call.writer.unread(m_store.unread(call.userId))); }

HttpReply MicroblogApi::resetCount(Call& call)
{
    const int type = readInt(call.request, "type", 0, 0, 1000);
    // Must come before the cast to UnreadKind. Testing only the two ends relies on the kinds
    // between Comments and Followers having consecutive values.
    if (type < int(UnreadKind::Comments) || type > int(UnreadKind::Followers))
        fail(400, errors::ParameterInvalid, QStringLiteral("parameter type is invalid"));
    m_store.resetUnread(call.userId, UnreadKind(type));
    return xml(call.writer.result(true));
}

// ---- writing --------------------------------------------------------------------------------

HttpReply MicroblogApi::update(Call& call)
{
    Status s;
    s.userId = call.userId;
    s.text = requiredText(call.request, "status", kPostUnits);
    s.sourceName = m_clientName;
    s.sourceUrl = m_baseUrl + QStringLiteral("/client");
    // 0 means the post answers nothing; any other id must name an existing post.
    s.inReplyToStatusId = optionalId(call.request, "in_reply_to_status_id");
    if (s.inReplyToStatusId && !m_store.status(s.inReplyToStatusId))
        fail(400, errors::PostNotFound, QStringLiteral("post does not exist"));
    s.latitude = readCoordinate(call.request, "lat", 90);
    s.longitude = readCoordinate(call.request, "long", 180);
    // A position needs both numbers, so one coordinate without the other is refused.
    if (s.latitude.has_value() != s.longitude.has_value())
        fail(400, errors::ParameterInvalid, QStringLiteral("lat and long go together"));
    // Everything has been checked by now, so the only write comes last. The post is read back by
    // its new id, so the reply shows it as stored.
    return xml(call.writer.status(*m_store.status(m_store.addStatus(s))));
}

HttpReply MicroblogApi::upload(Call& call)
{
    const MultipartPart* pic = call.request.part(QStringLiteral("pic"));
    if (!pic || pic->fileName.isEmpty())
        fail(400, errors::ParameterMissing, QStringLiteral("parameter pic is missing"));
    const std::optional<PictureSet> pictures = picturesFromUpload(pic->data);
    if (!pictures)
        fail(400, errors::NotAPicture, QStringLiteral("pic is not a picture"));
    Status s;
    s.userId = call.userId;
    // A picture without words gets the service's own caption.
    s.text = call.request.param(QStringLiteral("status")).trimmed().isEmpty()
                 ? QStringLiteral("分享图片")
                 : requiredText(call.request, "status", kPostUnits);
    s.sourceName = m_clientName;
    s.sourceUrl = m_baseUrl + QStringLiteral("/client");
    s.pictureId = m_store.addPicture(pictures->large, pictures->middle, pictures->thumbnail);
    return xml(call.writer.status(*m_store.status(m_store.addStatus(s))));
}

HttpReply MicroblogApi::repost(Call& call)
{
    const Status original = postableStatus(readId(call.captures.at(0), "id"));
    const QString reason = call.request.param(QStringLiteral("status"));
    // An empty reason is allowed, so checkText() is used directly and not requiredText().
    checkText(reason, kPostUnits);
    const int alsoComment = readInt(call.request, "is_comment", 0, 0, 3);
    // `original` is the post named in the path and may itself be a repost; repostOf() finds the
    // post to quote.
    const qint64 id = repostOf(original, reason, call.userId);
    // 1: comment on the reposted post, 2: on the original, 3: on both.
    const QString commentText = reason.trimmed().isEmpty() ? QStringLiteral("转发微博") : reason;
    // If post 9 reposts post 5, choice 1 comments on 9, choice 2 on 5 and choice 3 on both. If
    // post 5 is an original, each of the three choices gives a single comment on 5, as the third
    // test covers choice 2 and the second adds nothing.
    QList<qint64> commented;
    if (alsoComment == 1 || alsoComment == 3)
        commented.append(original.id);
    if ((alsoComment == 2 || alsoComment == 3) && original.retweetedId)
        commented.append(original.retweetedId);
    if (alsoComment == 2 && !original.retweetedId)
        commented.append(original.id);
    for (const qint64 target : commented) {
        Comment c;
        c.statusId = target;
        c.userId = call.userId;
        // Needs no check against the comment limit: the reason has passed the stricter limit of
        // 140 units.
        c.text = commentText;
        c.sourceName = m_clientName;
        c.sourceUrl = m_baseUrl + QStringLiteral("/client");
        m_store.addComment(c);
    }
    return xml(call.writer.status(*m_store.status(id)));
}

HttpReply MicroblogApi::comment(Call& call)
{
    const Status s = postableStatus(requiredId(call.request, "id"));
    Comment c;
    c.statusId = s.id;
    c.userId = call.userId;
    c.text = requiredText(call.request, "comment", kCommentUnits);
    c.sourceName = m_clientName;
    c.sourceUrl = m_baseUrl + QStringLiteral("/client");
    c.replyCommentId = optionalId(call.request, "cid");
    if (c.replyCommentId) {
        const std::optional<Comment> answered = m_store.comment(c.replyCommentId);
        // The answered comment must belong to the same post; otherwise a reply would point into
        // another post's discussion.
        if (!answered || answered->statusId != s.id)
            fail(400, errors::CommentNotFound, QStringLiteral("target comment does not exist"));
    }
    if (readInt(call.request, "is_repost", 0, 0, 1000) > 0) {
        // A comment may have 300 units but a repost only 140, so a comment of 200 units is
        // accepted alone and refused with is_repost. The check runs before either of the two is
        // stored.
        checkText(c.text, kPostUnits);
        repostOf(s, c.text, call.userId);
    }
    return xml(call.writer.comment(*m_store.comment(m_store.addComment(c))));
}

HttpReply MicroblogApi::favoriteCreate(Call& call)
{
    const Status s = postableStatus(readId(call.captures.at(0), "id"));
    // The store's answer decides: false means nothing was added, so a repeated request is refused
    // and not quietly accepted.
    if (!m_store.addFavorite(call.userId, s.id))
        fail(400, errors::AlreadyFavorite, QStringLiteral("post is a favourite already"));
    return xml(call.writer.status(s));
}

HttpReply MicroblogApi::favoriteDestroy(Call& call)
{
    const Status s = postableStatus(readId(call.captures.at(0), "id"));
    if (!m_store.removeFavorite(call.userId, s.id))
        fail(400, errors::NotFavorite, QStringLiteral("post is not a favourite"));
    return xml(call.writer.status(s));
}

HttpReply MicroblogApi::destroy(Call& call)
{
    const Status s = postableStatus(readId(call.captures.at(0), "id"));
    // Existence is tested first, so an unknown id gets PostNotFound and only a stored post of
    // another account gets this 403.
    if (s.userId != call.userId)
        fail(403, errors::NotYourPost, QStringLiteral("only its author deletes a post"));
    // The reply shows the deleted post, so it is rendered while the store, which the writer also
    // uses, still holds it. Keep this ahead of deleteStatus().
    QByteArray body = call.writer.status(s);
    m_store.deleteStatus(s.id);
    return xml(std::move(body));
}

// ---- people ---------------------------------------------------------------------------------

HttpReply MicroblogApi::friends(Call& call)
{
    const User owner = userFromPath(call, 0);
    const CursorPage page = readCursorPage(call.request);
    // The page of entries and the total come from two separate store calls; both must describe the
    // same list for the next cursor to be right.
    return usersPage(call.writer, m_store.friends(owner.id, page.cursor, page.count), page,
                     m_store.friendsCount(owner.id));
}

HttpReply MicroblogApi::followers(Call& call)
{
    const User owner = userFromPath(call, 0);
    const CursorPage page = readCursorPage(call.request);
    return usersPage(call.writer, m_store.followers(owner.id, page.cursor, page.count), page,
                     m_store.followersCount(owner.id));
}

HttpReply MicroblogApi::groups(Call& call)
{
    // The id in the path must be the account asking; here the refusal is a 403, while ownGroup()
    // answers 400 for a single group.
    if (readId(call.captures.at(0), "user_id") != call.userId)
        fail(403, errors::GroupsPrivate, QStringLiteral("only the owner reads the follow groups"));
    const CursorPage page = readCursorPage(call.request);
    const QList<Group> groups = m_store.groups(call.userId, page.cursor, page.count);
    return xml(call.writer.lists(groups, page.next(groups.size(), m_store.groupsCount(call.userId)), page.previous()));
}

HttpReply MicroblogApi::groupMembers(Call& call)
{
    const Group g = ownGroup(call);
    const CursorPage page = readCursorPage(call.request);
    return usersPage(call.writer, m_store.groupMembers(g.id, page.cursor, page.count), page,
                     m_store.groupMembersCount(g.id));
}

HttpReply MicroblogApi::correspondents(Call& call)
{
    const CursorPage page = readCursorPage(call.request);
    // Takes the cursor and count, but the writer gets no next or previous cursor for this list.
    return xml(call.writer.correspondents(m_store.correspondents(call.userId, page.cursor, page.count)));
}

HttpReply MicroblogApi::verifyCredentials(Call& call) { return xml(call.writer.user(userFromPath(call, -1))); }

HttpReply MicroblogApi::showUser(Call& call)
{
    std::optional<User> u;
    // screen_name wins when both are sent, and then user_id is not even parsed.
    if (call.request.has(QStringLiteral("screen_name")))
        u = m_store.userByScreenName(call.request.param(QStringLiteral("screen_name")));
    else if (call.request.has(QStringLiteral("user_id")))
        u = m_store.user(requiredId(call.request, "user_id"));
    else
        fail(400, errors::ParameterMissing, QStringLiteral("parameter screen_name is missing"));
    if (!u)
        fail(400, errors::UserNotFound, QStringLiteral("user does not exist"));
    return xml(call.writer.user(*u));
}

HttpReply MicroblogApi::showFriendship(Call& call)
{
    const std::optional<User> source = m_store.user(
        call.request.has(QStringLiteral("source_id")) ? requiredId(call.request, "source_id") : call.userId);
    const std::optional<User> target = m_store.user(requiredId(call.request, "target_id"));
    if (!source || !target)
        fail(400, errors::UserNotFound, QStringLiteral("user does not exist"));
    return xml(call.writer.relationship(*source, *target));
}

HttpReply MicroblogApi::createFriendship(Call& call)
{
    const std::optional<User> target = m_store.user(requiredId(call.request, "user_id"));
    if (!target)
        fail(400, errors::UserNotFound, QStringLiteral("user does not exist"));
    // Tested before follow(), so an account never gets itself into its own list by this operation.
    if (target->id == call.userId)
        fail(400, errors::FollowSelf, QStringLiteral("an account cannot follow itself"));
    if (!m_store.follow(call.userId, target->id))
        fail(400, errors::AlreadyFollowing, QStringLiteral("already following"));
    return xml(call.writer.user(*target));
}

HttpReply MicroblogApi::destroyFriendship(Call& call)
{
    const std::optional<User> target = m_store.user(requiredId(call.request, "user_id"));
    if (!target)
        fail(400, errors::UserNotFound, QStringLiteral("user does not exist"));
    // false from the store means there was no such follow to end, which is reported as an error.
    if (!m_store.unfollow(call.userId, target->id))
        fail(400, errors::NotFollowing, QStringLiteral("not following"));
    return xml(call.writer.user(*target));
}

} // namespace service
